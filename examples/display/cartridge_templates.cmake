# The build step of the cartridge templates, for every build that compiles the converter (the
# program's and the browser's): tarnov_cartridge_templates(VARIABLE) adds the command that
# assembles display.asm with DASM (Debian's dasm, found on the building machine) through
# make_templates.cmake, and sets VARIABLE to the generated source to compile with the converter.
function(tarnov_cartridge_templates variable)
  find_program(DASM_PROGRAM dasm REQUIRED)
  set(display_dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  set(output ${CMAKE_CURRENT_BINARY_DIR}/generated/cartridge_templates.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DDASM=${DASM_PROGRAM} -DDISPLAY=${display_dir}/display.asm
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/generated/cartridge_templates -DOUTPUT=${output}
            -P ${display_dir}/make_templates.cmake
    DEPENDS ${display_dir}/display.asm ${display_dir}/tarnov_equates.asm ${display_dir}/make_templates.cmake
    COMMENT "Assembling the display program's cartridge templates")
  set(${variable} ${output} PARENT_SCOPE)
endfunction()
