# The install test: installs the build into a fresh prefix, runs the probe program from the
# installed tree with a fresh per-user folder, and checks that the installed files hold no path
# of the build tree. Arguments: -DBUILD_DIR= -DPROBE= -DWORK_DIR=
file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()
foreach(required bin lib/zyl/plugins share/KvoPLM/config/download/zylres.xml)
  if(NOT EXISTS "${prefix}/${required}")
    message(FATAL_ERROR "the installed tree has no ${required}")
  endif()
endforeach()

# The probe runs from the installed bin/ folder: libraries, plugins and data found from there.
file(COPY "${PROBE}" DESTINATION "${prefix}/bin")
get_filename_component(probe_name "${PROBE}" NAME)
set(ENV{APPDATA} "${WORK_DIR}/appdata")
unset(ENV{ALLUSERSPROFILE})
unset(ENV{ZYL_PLUGIN_PATH})
unset(ENV{LD_LIBRARY_PATH})
set(ENV{XDG_DATA_DIRS} "${WORK_DIR}/nowhere")
execute_process(COMMAND "${prefix}/bin/${probe_name}" RESULT_VARIABLE rc
  OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "probe: ${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the probe failed in the installed tree (${rc}): ${out}${err}")
endif()
if(NOT out MATCHES "LBL_APP_NAME=ZYL Client")
  message(FATAL_ERROR "the resource component of the installed tree did not read the data tree: ${out}")
endif()
if(NOT out MATCHES "MACHINE=${prefix}/share\n")
  message(FATAL_ERROR "the machine-wide data tree was not found in the installed tree: ${out}")
endif()

# No file of the installed tree names the build tree.
file(GLOB_RECURSE installed LIST_DIRECTORIES false "${prefix}/*")
foreach(f ${installed})
  if(f MATCHES "/share/KvoPLM/")
    continue()
  endif()
  # Debug information (a developer's RelWithDebInfo build) names the folder it was compiled in:
  # it is not read at run time, so it is stripped from a copy before the copy is read.
  set(scanned "${f}")
  if(OBJCOPY)
    file(READ "${f}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
      set(scanned "${WORK_DIR}/scan.bin")
      execute_process(COMMAND "${OBJCOPY}" --strip-debug "${f}" "${scanned}" RESULT_VARIABLE rc)
      if(NOT rc EQUAL 0)
        set(scanned "${f}")
      endif()
    endif()
  endif()
  file(STRINGS "${scanned}" hits REGEX "${BUILD_DIR}")
  # Source file names in sanitizer reports are diagnostics, not places the program looks in.
  list(FILTER hits EXCLUDE REGEX "\\.(cpp|cxx|h|hxx|moc)$")
  if(hits)
    message(FATAL_ERROR "${f} holds a path of the build tree: ${hits}")
  endif()
endforeach()
message(STATUS "installed tree at ${prefix} works on its own")
