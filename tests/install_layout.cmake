# Installs the build into a fresh prefix and checks that it holds the one program in bin/ and
# its data (tool.ini, the tool data with font and 19 pictures, the help data) in share/tarnov/,
# the manual page in share/man/man1/;
# the installed program then converts a PNG picture.
#   cmake -DBUILD_DIR=<build tree> -DPREFIX=<empty directory> -DPNG_PICTURE=<png file> -P install_layout.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(expected bin/tarnov share/tarnov/tool.ini share/tarnov/tool.dat/default.fnt share/tarnov/help.dat/tarnov.txt)
foreach(picture screen reboot config read write ok not_ok up down left right dup ddown close hide move exit help game)
  list(APPEND expected share/tarnov/tool.dat/${picture}.pcx)
endforeach()
# The cartridge command and the display program it assembles.
list(APPEND expected bin/tarnov-cart share/tarnov/examples/display.asm)
list(APPEND expected share/man/man1/tarnov.1)
foreach(file IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# One program and its cartridge script in bin/, no helper programs in libexec/.
file(GLOB programs RELATIVE "${PREFIX}" "${PREFIX}/bin/*")
if(NOT programs STREQUAL "bin/tarnov;bin/tarnov-cart" OR EXISTS "${PREFIX}/libexec")
  message(FATAL_ERROR "installed programs: ${programs}")
endif()
# Run in a directory of its own, away from the build tree.
set(run_dir "${PREFIX}/run")
file(MAKE_DIRECTORY "${run_dir}")
execute_process(COMMAND "${PREFIX}/bin/tarnov" "${PNG_PICTURE}" out.asm WORKING_DIRECTORY "${run_dir}"
                RESULT_VARIABLE result OUTPUT_VARIABLE console)
if(NOT result EQUAL 0 OR NOT console MATCHES "Picture size: 40x6" OR NOT EXISTS "${run_dir}/out.asm")
  message(FATAL_ERROR "the installed tarnov did not convert a PNG picture: ${result}\n${console}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
