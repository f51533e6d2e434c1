# ZYL_SANITIZE: every target of the tree built with AddressSanitizer and
# UndefinedBehaviorSanitizer (scripts/test --sanitize builds this into build-sanitize/).
# An undefined-behaviour report stops the program, so a test cannot pass over one: the checks
# are built recoverable and the run-time option halt_on_error=1 (scripts/test) ends the program
# at the first report that is not suppressed. They are not built with -fno-sanitize-recover,
# because the run time never consults the suppressions for a check built that way: a report
# from inside Qt's headers could then not be suppressed at all.
# The run-time options and the suppressions of reports from Qt and the system's own
# libraries are set by scripts/test (cmake/sanitize/).
option(ZYL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(ZYL_SANITIZE)
  set(ZYL_SANITIZE_FLAGS -fsanitize=address,undefined -fsanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${ZYL_SANITIZE_FLAGS})
  add_link_options(${ZYL_SANITIZE_FLAGS})
endif()
