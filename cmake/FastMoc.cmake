# Cheaper meta-object code for every target of the build, set once all targets exist.
#
# 1. moc without Qt's own include folders. moc reads every header a class's header includes,
#    and for a header of ours that is all of Qt Core, Gui and Widgets: about 1.5 s of CPU per
#    header, for output that does not depend on them (moc knows Qt's macros itself). AUTOMOC
#    runs a wrapper that leaves out the include folders under Qt's headers and mkspecs; our own
#    folders stay, so Q_DECLARE_INTERFACE and our macros are seen as before. The output was
#    compared for every header of the tree: identical, except for a Q_MOC_INCLUDE that a Qt
#    header itself declares (a property of a Qt type that needs a further Qt header); a class
#    of ours with such a property includes that header itself.
# 2. The meta-object code compiled in the target's unity compilation instead of on its own.
#    AUTOMOC writes one mocs_compilation.cpp per target, a compilation of its own that parses
#    the classes' headers (and Qt's) again and loads the precompiled header again: about 2.5 s
#    per target. It is left out of the build (HEADER_FILE_ONLY) and included by a source of the
#    target's unity build instead, where those headers were parsed already.
#
# ZYL_FAST_MOC=OFF leaves AUTOMOC as CMake sets it up.
option(ZYL_FAST_MOC "Run moc without Qt's include folders and compile its output in the unity compilation" ON)

function(zyl_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    zyl_collect_targets(${sub} sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(zyl_fast_moc)
  if(NOT ZYL_FAST_MOC)
    return()
  endif()
  get_target_property(real_moc Qt6::moc IMPORTED_LOCATION)
  if(NOT real_moc)
    return()
  endif()
  # The folders of Qt's headers and its mkspecs, as Qt's imported targets name them.
  get_target_property(qt_dirs Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
  if(TARGET Qt6::Platform)
    get_target_property(platform_dirs Qt6::Platform INTERFACE_INCLUDE_DIRECTORIES)
    list(APPEND qt_dirs ${platform_dirs})
    list(REMOVE_DUPLICATES qt_dirs)
  endif()
  set(qt_cases "")
  foreach(d ${qt_dirs})
    if(d MATCHES "\\$<")
      continue()
    endif()
    string(APPEND qt_cases "    -I${d}|-I${d}/*) continue ;;\n")
  endforeach()
  set(wrapper ${PROJECT_BINARY_DIR}/zyl_moc)
  file(WRITE ${wrapper}.in
"#!/bin/sh
# moc for AUTOMOC without Qt's own include folders (cmake/FastMoc.cmake).
for a do
  shift
  case \"$a\" in
${qt_cases}  esac
  set -- \"$@\" \"$a\"
done
exec \"${real_moc}\" \"$@\"
")
  file(COPY_FILE ${wrapper}.in ${wrapper} ONLY_IF_DIFFERENT)
  file(CHMOD ${wrapper} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

  zyl_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(automoc ${t} AUTOMOC)
    if(NOT automoc)
      continue()
    endif()
    set_target_properties(${t} PROPERTIES AUTOMOC_EXECUTABLE ${wrapper})
    get_target_property(unity ${t} UNITY_BUILD)
    if(NOT unity)
      continue()
    endif()
    get_target_property(bin ${t} BINARY_DIR)
    get_target_property(src_dir ${t} SOURCE_DIR)
    set(mocs ${bin}/${t}_autogen/mocs_compilation.cpp)
    set(include_source ${bin}/${t}_mocs_in_unity.cpp)
    file(CONFIGURE OUTPUT ${include_source}
         CONTENT "// The target's meta-object code, compiled in its unity build (cmake/FastMoc.cmake).\n#include \"${mocs}\"\n")
    set_source_files_properties(${mocs} DIRECTORY ${src_dir} PROPERTIES HEADER_FILE_ONLY ON GENERATED ON)
    set_source_files_properties(${include_source} DIRECTORY ${src_dir} PROPERTIES SKIP_AUTOGEN ON)
    target_sources(${t} PRIVATE ${include_source})
  endforeach()
endfunction()
