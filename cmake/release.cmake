# What every Windows executable carries and how the release is made: the
# version, the resources (icon, manifest, version information), the flags that
# make a build small and the same in any folder, and the package a user takes.
#
# The version is 1.33.<commits>.0, <commits> being the number of commits up to
# HEAD, read once when CMake configures (no git: 0). The release time is the
# commit's time (no git: 1980-01-01, the first date a zip file can hold).
# Both can be given on the command line (-DTAVLO_VERSION_BUILD=...,
# -DTAVLO_SOURCE_DATE_EPOCH=...), for a copy of the sources without git.

if(NOT DEFINED TAVLO_VERSION_BUILD OR NOT DEFINED TAVLO_SOURCE_DATE_EPOCH)
  set(commits 0)
  set(commit_time 315532800)
  find_package(Git QUIET)
  if(GIT_FOUND AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
    execute_process(COMMAND "${GIT_EXECUTABLE}" rev-list --count HEAD
      WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" RESULT_VARIABLE failed
      OUTPUT_VARIABLE out OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT failed AND out MATCHES "^[0-9]+$")
      set(commits ${out})
    endif()
    execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
      WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" RESULT_VARIABLE failed
      OUTPUT_VARIABLE out OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT failed AND out MATCHES "^[0-9]+$" AND out GREATER 315532800)
      set(commit_time ${out})
    endif()
  endif()
  if(NOT DEFINED TAVLO_VERSION_BUILD)
    set(TAVLO_VERSION_BUILD ${commits})
  endif()
  if(NOT DEFINED TAVLO_SOURCE_DATE_EPOCH)
    set(TAVLO_SOURCE_DATE_EPOCH ${commit_time})
  endif()
endif()
if(TAVLO_VERSION_BUILD GREATER 65535)
  message(FATAL_ERROR "TAVLO_VERSION_BUILD ${TAVLO_VERSION_BUILD} does not fit a version field")
endif()
set(TAVLO_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${TAVLO_VERSION_BUILD}.0")
set(TAVLO_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${TAVLO_VERSION_BUILD},0")

if(MINGW)
  # The same bytes from any folder at any time: no source or build path in the
  # objects, no link time in the headers, and no symbols. No date either: the
  # compiler refuses __DATE__, __TIME__ and __TIMESTAMP__ rather than take one
  # from SOURCE_DATE_EPOCH, which would make every new commit rebuild
  # everything; the release time goes only into the zip.
  add_compile_options(
    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>"
    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_BINARY_DIR}/=>"
    "$<$<COMPILE_LANGUAGE:C,CXX>:-Werror=date-time>")
  add_link_options(-Wl,--no-insert-timestamp "$<$<CONFIG:Release,MinSizeRel>:-s>")
endif()

# tavlo_add_resources(<target> <description>): the icon, the manifest and the
# version information, from the one template src/app/resources/tavlo.rc.in.
function(tavlo_add_resources target description)
  set(resources "${PROJECT_SOURCE_DIR}/src/app/resources")
  set(out "${PROJECT_BINARY_DIR}/resources/${target}")
  set(TAVLO_RC_NAME "${target}")
  set(TAVLO_RC_FILE "${target}.exe")
  set(TAVLO_RC_DESCRIPTION "${description}")
  set(TAVLO_RC_ICON "${resources}/tavlo.ico")
  set(TAVLO_RC_MANIFEST "${out}/${target}.manifest")
  configure_file("${resources}/tavlo.manifest.in" "${TAVLO_RC_MANIFEST}" @ONLY)
  configure_file("${resources}/tavlo.rc.in" "${out}/${target}.rc" @ONLY)
  target_sources(${target} PRIVATE "${out}/${target}.rc")
  if(MSVC)
    target_link_options(${target} PRIVATE /MANIFEST:NO)  # the .rc brings its own
  endif()
  # windres reads the icon and the manifest itself: tell the build about them.
  set_source_files_properties("${out}/${target}.rc" TARGET_DIRECTORY ${target}
    PROPERTIES OBJECT_DEPENDS "${TAVLO_RC_ICON};${TAVLO_RC_MANIFEST}")
endfunction()

if(WIN32)
  find_package(Python3 COMPONENTS Interpreter)  # packs the zip
endif()

# The package a user takes: the three programs and the guide in Japanese,
# zipped the same way every time (scripts/package.py), made with every build.
function(tavlo_add_package)
  if(NOT Python3_Interpreter_FOUND)
    message(STATUS "No Python 3: no package_zip (the programs build all the same)")
    return()
  endif()
  set(zip "${PROJECT_BINARY_DIR}/tavlo-${TAVLO_VERSION}-win64.zip")
  set(guide "${PROJECT_SOURCE_DIR}/docs/user-guide-ja.txt")
  add_custom_command(OUTPUT "${zip}"
    COMMAND "${CMAKE_COMMAND}" -E env SOURCE_DATE_EPOCH=${TAVLO_SOURCE_DATE_EPOCH}
      "${Python3_EXECUTABLE}" "${PROJECT_SOURCE_DIR}/scripts/package.py"
      --output "${zip}" --guide "${guide}"
      "$<TARGET_FILE:tavlo>" "$<TARGET_FILE:tavlo-cmd>" "$<TARGET_FILE:tavlo-notes>"
    DEPENDS tavlo tavlo-cmd tavlo-notes "${guide}" "${PROJECT_SOURCE_DIR}/scripts/package.py"
    COMMENT "Packing tavlo-${TAVLO_VERSION}-win64.zip"
    VERBATIM)
  add_custom_target(package_zip ALL DEPENDS "${zip}")
  set(TAVLO_PACKAGE "${zip}" PARENT_SCOPE)
endfunction()
