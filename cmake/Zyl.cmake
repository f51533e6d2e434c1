# Shared helpers for the project's targets.

# Code compiled into a deliverable (shared/core, shared/ui) is hidden, so each
# deliverable keeps its own copy of module-level state.
function(zyl_hidden target)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    POSITION_INDEPENDENT_CODE ON)
endfunction()

# zyl_test(<name> SOURCES ... LIBS ... [GUI])
# One test executable per folder or topic; every test runs on Qt's offscreen
# platform with the scripted dialogs service installed by the shared test main.
function(zyl_test name)
  cmake_parse_arguments(ZT "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ZT_SOURCES})
  target_link_libraries(${name} PRIVATE zyl_testmain ${ZT_LIBS})
  target_compile_definitions(${name} PRIVATE
    ZYL_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  # Test sources all pull in GoogleTest and QtCore: one precompiled header per executable.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <QString> <QVariant> <QObject> <QStringList>)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()

find_package(GTest REQUIRED)
include(GoogleTest)

# zyl_component(<name> [CORE] [LIBS <public libs...>] [TEST_LIBS <libs...>])
# One outside component in its folder: the static library zylcomp_<name> (tests link it and
# call its registration function), the plugin <name> from plugin/ (the program finds it in the
# plugin folder; in the build tree that is lib/zyl/plugins), and its tests from tests/.
# CORE: the component uses the core library (folders, XML wrapper) privately.
function(zyl_component name)
  cmake_parse_arguments(ZC "CORE" "" "LIBS;TEST_LIBS" ${ARGN})
  set(lib zylcomp_${name})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${lib} STATIC ${srcs})
  zyl_hidden(${lib})
  target_include_directories(${lib} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${lib} PUBLIC zyl_interfaces zyl_platform ${ZC_LIBS})
  if(ZC_CORE)
    target_link_libraries(${lib} PRIVATE zyl_core)
    set_property(GLOBAL APPEND PROPERTY ZYL_COMPONENT_LIBS ${lib} zyl_core)
  else()
    set_property(GLOBAL APPEND PROPERTY ZYL_COMPONENT_LIBS ${lib})
  endif()

  file(GLOB plugin_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/plugin/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/plugin/*.json)
  add_library(${name} MODULE ${plugin_srcs})
  zyl_hidden(${name})
  target_link_libraries(${name} PRIVATE ${lib})
  set_target_properties(${name} PROPERTIES PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib/zyl/plugins)
  install(TARGETS ${name} LIBRARY DESTINATION ${ZYL_PLUGIN_DIR})

  if(BUILD_TESTING)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(tests)
      zyl_test(${name}_tests SOURCES ${tests} LIBS ${lib} ${ZC_TEST_LIBS})
    endif()
  endif()
endfunction()
