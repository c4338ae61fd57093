# Installs the build into a fresh prefix and checks that the program lands in bin/ and its data
# (tool.ini, the tool data with font and 19 pictures, the help data) in share/tarnov/.
#   cmake -DBUILD_DIR=<build tree> -DPREFIX=<empty directory> -P install_layout.cmake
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
foreach(file IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
