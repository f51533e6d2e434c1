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
