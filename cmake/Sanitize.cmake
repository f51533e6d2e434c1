# ZYL_SANITIZE: every target of the tree built with AddressSanitizer and
# UndefinedBehaviorSanitizer (scripts/test --sanitize builds this into build-sanitize/).
# An undefined-behaviour report stops the program, so a test cannot pass over one.
# The run-time options and the suppressions of reports from Qt and the system's own
# libraries are set by scripts/test (cmake/sanitize/).
option(ZYL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(ZYL_SANITIZE)
  set(ZYL_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${ZYL_SANITIZE_FLAGS})
  add_link_options(${ZYL_SANITIZE_FLAGS})
endif()
