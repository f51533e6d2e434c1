# Shared helpers for the project's targets.

# Code compiled into a deliverable (shared/core, shared/ui) is hidden, so each
# deliverable keeps its own copy of module-level state.
function(zyl_hidden target)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    POSITION_INDEPENDENT_CODE ON)
endfunction()

# Precompiled headers: one per kind of target, built once and reused (REUSE_FROM) by every
# target of that kind, since they all compile with the same flags.
#   zyl_pch_lib   code compiled into a deliverable (hidden symbols, position-independent)
#   zyl_pch_test  test programs
# The platform's shared libraries (flags of their own, one or two unity compilations each) use none.
set(ZYL_PCH_HEADERS <QString> <QVariant> <QObject> <QStringList> <QList> <QHash>)
function(zyl_use_pch target kind)
  if(ZYL_NO_PCH)
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM zyl_pch_${kind})
endfunction()

# zyl_test_code(<target>)
# A test program's own code, and the precompiled header test programs share: compiled with
# ZYL_CI_TEST_FLAGS in the CI build type (see the top-level CMakeLists.txt), and in a sanitizer
# build whatever its build type: there the journeys' one unity compilation at -O2 under
# AddressSanitizer took over 40 minutes and 6.7 GB, while the code under test keeps its
# optimisation and its instrumentation either way. A target that reuses zyl_pch_test must be
# marked too, since a precompiled header is used only with the flags it was made with.
function(zyl_test_code target)
  separate_arguments(flags UNIX_COMMAND "${ZYL_CI_TEST_FLAGS}")
  if(flags AND ZYL_SANITIZE)
    target_compile_options(${target} PRIVATE ${flags})
  elseif(flags)
    target_compile_options(${target} PRIVATE "$<$<CONFIG:CI>:${flags}>")
  endif()
endfunction()

# zyl_test(<name> SOURCES ... LIBS ... [GUI] [TIMEOUT <seconds>])
# One test program per folder or topic. Its sources are compiled as one unity build. CTest
# runs the program in a few shards (GoogleTest's own sharding), each shard running its share
# of the tests in one process, in shuffled order. The test main stops the program when a
# single test runs longer than the time-out (default ZYL_TEST_TIMEOUT, 120 s), naming the
# test; CTest's own time-out for a shard is a backstop above that.
function(zyl_test name)
  cmake_parse_arguments(ZT "GUI" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ZT_TIMEOUT)
    set(ZT_TIMEOUT ${ZYL_TEST_TIMEOUT})
  endif()
  add_executable(${name} ${ZT_SOURCES})
  target_link_libraries(${name} PRIVATE zyl_testmain ${ZT_LIBS})
  target_compile_definitions(${name} PRIVATE
    ZYL_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  zyl_use_pch(${name} test)
  zyl_test_code(${name})
  # Test programs live apart from the programs: the registry of a test finds no plugin beside
  # it (tests register the components they use), and no data tree is found beside it.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/bin)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${ZYL_UNITY_TESTS} UNITY_BUILD_BATCH_SIZE 0)
  if(ZYL_UNITY_TESTS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # In a unity source the test files are no longer the main file, so GCC warns about every
    # fixture class that lives in an anonymous namespace; that is harmless in a program.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()

  # Shards: about one per four source files, at most the machine's cores.
  set(cpp_count 0)
  foreach(src ${ZT_SOURCES})
    if(src MATCHES "\\.cpp$")
      math(EXPR cpp_count "${cpp_count} + 1")
    endif()
  endforeach()
  math(EXPR shards "(${cpp_count} + 3) / 4")
  if(shards LESS 1)
    set(shards 1)
  endif()
  if(shards GREATER ${ZYL_TEST_MAX_SHARDS})
    set(shards ${ZYL_TEST_MAX_SHARDS})
  endif()
  # The backstop: the whole shard may take a few test time-outs.
  math(EXPR shard_timeout "${ZT_TIMEOUT} * 3")
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    if(shards EQUAL 1)
      set(test_name ${name})
    else()
      set(test_name ${name}/${i})
    endif()
    add_test(NAME ${test_name} COMMAND ${name} --gtest_shuffle)
    set_tests_properties(${test_name} PROPERTIES
      TIMEOUT ${shard_timeout}
      SKIP_RETURN_CODE 77
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i};ZYL_TEST_TIMEOUT=${ZT_TIMEOUT};ZYL_TEST_REPORT_DIR=${PROJECT_BINARY_DIR}/test-report")
  endforeach()
endfunction()

find_package(GTest REQUIRED)
include(GoogleTest)

# zyl_runtime(<targets...>)
# Marks targets as part of what the programs need at run time: the target zyl_run (what
# scripts/run builds) depends on every target so marked and on nothing else, so a first run
# compiles no test program, benchmark, fuzzer or demo. zyl_component and zyl_library mark their
# plugins; the programs (zyl, the task list, the update tool, the sample server) and the copies
# of the data, help and picture files mark themselves where they are declared. The libraries
# they link are built as their dependencies.
# zyl_rpath_as_installed(<target> <runpath>)
# A target that is installed is built with the library search path it has installed (relative
# to its own file, the same in both trees, which share their shape). Left to itself CMake pads a
# build path to the installed one's length with empty entries, which the loader reads as the
# current folder: a library of that name in whatever folder the program was started from would
# be loaded in place of ours.
function(zyl_rpath_as_installed target runpath)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "${runpath}" BUILD_WITH_INSTALL_RPATH ON)
endfunction()

function(zyl_runtime)
  set_property(GLOBAL APPEND PROPERTY ZYL_RUNTIME_TARGETS ${ARGN})
endfunction()

# zyl_plugin_index(<plugin target> <metadata files...>)
# Adds the plugin's line to the index of the plugin folder ("zylplugins.index", written by
# zyl_add_run_target): its file name and the identifiers its metadata file lists, tab-separated.
# The registry offers those identifiers without opening the file (platform/Automation.cpp).
function(zyl_plugin_index target)
  set(ids)
  foreach(meta ${ARGN})
    if(meta MATCHES "\\.json$")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${meta})
      file(READ ${meta} text)
      string(JSON count ERROR_VARIABLE failed LENGTH "${text}" progIds)
      if(NOT failed AND count GREATER 0)
        math(EXPR last "${count} - 1")
        foreach(i RANGE ${last})
          string(JSON id GET "${text}" progIds ${i})
          list(APPEND ids ${id})
        endforeach()
      endif()
    endif()
  endforeach()
  if(ids)
    string(REPLACE ";" "\t" fields "${ids}")
    set_property(GLOBAL APPEND PROPERTY ZYL_PLUGIN_INDEX "${target}${CMAKE_SHARED_MODULE_SUFFIX}\t${fields}")
  endif()
endfunction()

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
  zyl_use_pch(${lib} lib)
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
  zyl_use_pch(${name} lib)
  target_link_libraries(${name} PRIVATE ${lib})
  set_target_properties(${name} PROPERTIES PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${ZYL_PLUGIN_SUBDIR})
  install(TARGETS ${name} LIBRARY DESTINATION ${ZYL_PLUGIN_SUBDIR})
  zyl_rpath_as_installed(${name} "$ORIGIN/../..")
  zyl_runtime(${name})
  zyl_plugin_index(${name} ${plugin_srcs})

  if(BUILD_TESTING)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(tests)
      zyl_test(${name}_tests SOURCES ${tests} LIBS ${lib} ${ZC_TEST_LIBS})
    endif()
  endif()
endfunction()

# zyl_library(<name> [TITLE <text>] [LIBS <libs...>] [PLUGINS <plugin targets...>] [TEST_LIBS <libs...>])
# One library deliverable of the system in its folder (library/src/zylfind holds zylFind):
#   zyllib_<name>   a static library of the folder's sources, hidden symbols, linking its own
#                   copy of the core and user-interface libraries (zyl_core, zyl_ui), so its
#                   module state exists once per deliverable; tests may link it to reach the
#                   deliverable's internals
#   <name>          its plugin, from plugin/ (the provider of its programmatic identifiers,
#                   named in the plugin's metadata file as {"progIds": [...]}), in the build's
#                   plugin folder (lib/zyl/plugins) and installed there. Callers create the
#                   deliverable's classes by identifier only and never link it. The plugin's
#                   provider calls ModGeneral::SetAppTitle(TITLE) when the plugin is loaded:
#                   TITLE reaches its code as the definition ZYL_LIBRARY_TITLE
#   <folder>_tests  its tests from tests/ as one program named after the folder
#                   (zylfind_tests), built after the deliverable's plugin and the PLUGINS its
#                   tests load (components such as zylres, zylrequest, zylcomm2), linked with
#                   the static library and TEST_LIBS (zyl_libhost: the shared host of
#                   testsupport/host, which finds the plugins in the build's plugin folder)
# Every library and control library of the client is built with it.
function(zyl_library name)
  cmake_parse_arguments(ZL "" "TITLE" "LIBS;PLUGINS;TEST_LIBS" ${ARGN})
  if(NOT ZL_TITLE)
    set(ZL_TITLE ${name})
  endif()
  set(lib zyllib_${name})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${lib} STATIC ${srcs})
  zyl_hidden(${lib})
  zyl_use_pch(${lib} lib)
  target_include_directories(${lib} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${lib} PUBLIC zyl_ui zyl_core zyl_interfaces zyl_platform ${ZL_LIBS})

  file(GLOB plugin_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/plugin/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/plugin/*.json)
  add_library(${name} MODULE ${plugin_srcs})
  zyl_hidden(${name})
  zyl_use_pch(${name} lib)
  target_link_libraries(${name} PRIVATE ${lib})
  target_compile_definitions(${name} PRIVATE ZYL_LIBRARY_TITLE="${ZL_TITLE}")
  set_target_properties(${name} PROPERTIES PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${ZYL_PLUGIN_SUBDIR})
  install(TARGETS ${name} LIBRARY DESTINATION ${ZYL_PLUGIN_SUBDIR})
  zyl_rpath_as_installed(${name} "$ORIGIN/../..")
  set_property(GLOBAL APPEND PROPERTY ZYL_LIBRARY_PLUGINS ${name})
  zyl_runtime(${name})
  zyl_plugin_index(${name} ${plugin_srcs})

  if(BUILD_TESTING)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
    if(tests)
      get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
      zyl_test(${folder}_tests SOURCES ${tests} LIBS ${lib} ${ZL_TEST_LIBS})
      add_dependencies(${folder}_tests ${name} ${ZL_PLUGINS})
    endif()
  endif()
endfunction()

# The target zyl_run over every target marked with zyl_runtime. Called once, after every
# folder is added. A plugin written into the plugin folder that is not part of it would be
# missing when scripts/run starts the program (the registry's error 429), so configuring fails.
function(zyl_add_run_target)
  get_property(runtime GLOBAL PROPERTY ZYL_RUNTIME_TARGETS)
  list(REMOVE_DUPLICATES runtime)
  add_custom_target(zyl_run)
  add_dependencies(zyl_run ${runtime})
  set(dirs ${PROJECT_SOURCE_DIR})
  set(missing)
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "MODULE_LIBRARY")
        get_target_property(out ${target} LIBRARY_OUTPUT_DIRECTORY)
        if(out STREQUAL "${PROJECT_BINARY_DIR}/${ZYL_PLUGIN_SUBDIR}" AND NOT target IN_LIST runtime)
          list(APPEND missing ${target})
        endif()
      endif()
    endforeach()
  endwhile()
  if(missing)
    message(FATAL_ERROR "Plugins outside the run target zyl_run (declare them with zyl_component or "
                        "zyl_library, or mark them with zyl_runtime): ${missing}")
  endif()
  # The plugin folder's index (zyl_plugin_index), rewritten only when it changes.
  get_property(lines GLOBAL PROPERTY ZYL_PLUGIN_INDEX)
  list(SORT lines)
  string(REPLACE ";" "\n" text "${lines}")
  set(index ${PROJECT_BINARY_DIR}/${ZYL_PLUGIN_SUBDIR}/zylplugins.index)
  file(CONFIGURE OUTPUT ${index} CONTENT "${text}\n" @ONLY)
  install(FILES ${index} DESTINATION ${ZYL_PLUGIN_SUBDIR})
endfunction()
