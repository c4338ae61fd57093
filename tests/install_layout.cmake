# Installs one build into two fresh prefixes, neither of them the configured one, and checks
# that each holds the one program in bin/ and its data (tool.ini, the tool data with font and 19
# pictures, the help data, the display program and its equates) in share/tarnov/, the manual
# pages in share/man/man1/. The installed program of each prefix, and of one moved elsewhere
# after installing, then converts a PNG picture in an empty directory as quietly as with a
# tool.ini there: it reads the tool.ini and falls back to the font of its own prefix.
#   cmake -DBUILD_DIR=<build tree> -DPREFIX=<empty directory> -DPNG_PICTURE=<png file> -P install_layout.cmake
file(REMOVE_RECURSE "${PREFIX}")
load_cache("${BUILD_DIR}" READ_WITH_PREFIX configured_ CMAKE_INSTALL_PREFIX)
set(prefixes "${PREFIX}/one" "${PREFIX}/two")
foreach(prefix IN LISTS prefixes)
  if(prefix STREQUAL configured_CMAKE_INSTALL_PREFIX)
    message(FATAL_ERROR "${prefix} is the configured prefix: the test needs another")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                  RESULT_VARIABLE result OUTPUT_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install --prefix ${prefix} failed: ${result}")
  endif()
endforeach()

set(expected bin/tarnov share/tarnov/tool.ini share/tarnov/tool.dat/default.fnt share/tarnov/help.dat/tarnov.txt)
foreach(picture screen reboot config read write ok not_ok up down left right dup ddown close hide move exit help game)
  list(APPEND expected share/tarnov/tool.dat/${picture}.pcx)
endforeach()
# The cartridge command and the display program it assembles, with the equates it includes.
list(APPEND expected bin/tarnov-cart share/tarnov/examples/display.asm share/tarnov/examples/tarnov_equates.asm)
list(APPEND expected share/man/man1/tarnov.1 share/man/man1/tarnov-cart.1)
foreach(file IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/one/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# One program and its cartridge script in bin/, no helper programs in libexec/.
file(GLOB programs RELATIVE "${PREFIX}/one" "${PREFIX}/one/bin/*")
if(NOT programs STREQUAL "bin/tarnov;bin/tarnov-cart" OR EXISTS "${PREFIX}/one/libexec")
  message(FATAL_ERROR "installed programs: ${programs}")
endif()

# convert(<prefix> <name>): runs <prefix>/bin/tarnov in the empty directory <prefix>/run-<name>
# and sets <name>_result and <name>_console.
function(convert prefix name)
  set(run_dir "${prefix}/run-${name}")
  file(REMOVE_RECURSE "${run_dir}")
  file(MAKE_DIRECTORY "${run_dir}")
  execute_process(COMMAND "${prefix}/bin/tarnov" "${PNG_PICTURE}" out.asm WORKING_DIRECTORY "${run_dir}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE console ERROR_VARIABLE console)
  set(${name}_result "${result}" PARENT_SCOPE)
  set(${name}_console "${console}" PARENT_SCOPE)
endfunction()

# quiet(<prefix>): the installed program converts without tool.ini in the current directory,
# printing what it prints with one there, and not the warning of a missing tool.ini.
function(quiet prefix)
  convert("${prefix}" bare)
  file(MAKE_DIRECTORY "${prefix}/run-own")
  file(COPY "${prefix}/share/tarnov/tool.ini" DESTINATION "${prefix}/run-own")
  execute_process(COMMAND "${prefix}/bin/tarnov" "${PNG_PICTURE}" out.asm WORKING_DIRECTORY "${prefix}/run-own"
                  RESULT_VARIABLE own_result OUTPUT_VARIABLE own_console ERROR_VARIABLE own_console)
  if(NOT bare_result EQUAL 0 OR NOT bare_console MATCHES "Picture size: 40x6" OR NOT EXISTS "${prefix}/run-bare/out.asm")
    message(FATAL_ERROR "${prefix}/bin/tarnov did not convert a PNG picture: ${bare_result}\n${bare_console}")
  endif()
  if(bare_console MATCHES "Something wrong|\n100\n" OR NOT bare_console STREQUAL own_console)
    message(FATAL_ERROR "${prefix}/bin/tarnov in an empty directory printed\n${bare_console}\n"
                        "and with tool.ini there (status ${own_result})\n${own_console}")
  endif()
endfunction()

quiet("${PREFIX}/one")
quiet("${PREFIX}/two")
# An installation moved after installing works where it is now.
file(RENAME "${PREFIX}/two" "${PREFIX}/moved")
quiet("${PREFIX}/moved")

# Each program reads the data of its own prefix: a tool.ini that sets verbosity -1 drops the
# display lines there, and a font with an empty glyph ends the run with status 9, while the
# other prefix converts as before.
file(READ "${PREFIX}/moved/share/tarnov/tool.ini" shipped)
string(REPLACE "\nVERBOSITY 3\n" "\nVERBOSITY -1\n" silent "${shipped}")
file(WRITE "${PREFIX}/moved/share/tarnov/tool.ini" "${silent}")
convert("${PREFIX}/moved" silent)
if(NOT silent_result EQUAL 0 OR silent_console MATCHES "VBE Version" OR NOT silent_console MATCHES "Picture size")
  message(FATAL_ERROR "the moved tarnov did not read its own tool.ini (VERBOSITY -1): ${silent_result}\n${silent_console}")
endif()
file(WRITE "${PREFIX}/moved/share/tarnov/tool.ini" "${shipped}")
# Background key 0, then a glyph 1 pixel wide and 0 high.
execute_process(COMMAND printf "\\000\\000\\001\\000\\000\\000\\000\\000"
                OUTPUT_FILE "${PREFIX}/moved/share/tarnov/tool.dat/default.fnt")
convert("${PREFIX}/moved" broken_font)
if(NOT broken_font_result EQUAL 9 OR NOT broken_font_console MATCHES "Error loading default font!")
  message(FATAL_ERROR "the moved tarnov did not fall back to its own font: ${broken_font_result}\n${broken_font_console}")
endif()
quiet("${PREFIX}/one")
file(REMOVE_RECURSE "${PREFIX}")
