# Assembles the display program (display.asm) with DASM once for every combination of the defines
# that change its code, and writes a C++ source with each one's code bytes and the addresses of
# the operands that the cartridge writer (converter/cartridge_writer.cpp) fills in. Called at
# build time:
#   cmake -DDASM=<dasm> -DDISPLAY=<display.asm> -DWORK=<directory> -DOUTPUT=<source.cpp> -P make_templates.cmake
#
# The numbers that change no code (rows, PAL timing and marker colour, frame count and time, the
# animation's table addresses) are operands with a label in display.asm (name_operand = . + 1);
# they are assembled here with placeholder values and patched by the writer. The tables are
# none of the template's bytes: a placeholder picture.asm names their labels only.
cmake_minimum_required(VERSION 3.25)

# The operand labels, in the order of cartridge_operands in converter/cartridge_writer.h (the
# generated initialisers name each field, so an order or name out of step does not compile).
set(operand_names top bottom mark_above mark_below first rows frames frametime frametime_again
    screen_pfbk_lo screen_pfbk_hi screen_pfcol_lo screen_pfcol_hi
    screen_pf0a_lo screen_pf0a_hi screen_pf1a_lo screen_pf1a_hi screen_pf2a_lo screen_pf2a_hi
    screen_pf0b_lo screen_pf0b_hi screen_pf1b_lo screen_pf1b_hi screen_pf2b_lo screen_pf2b_hi)
set(blocks bk col 0a 1a 2a 0b 1b 2b)

get_filename_component(display_dir "${DISPLAY}" DIRECTORY)
file(MAKE_DIRECTORY "${WORK}")
# Placeholder labels: the single picture's tables at their pages (tarnov -r: the right half of
# mode 2 in the order it is displayed, PF2 first), an animation's pointer tables at an address
# of two bytes (so that DASM assembles the same absolute loads as for real ones).
function(write_placeholder mode)
  set(page_of_bk f8)
  set(page_of_col f9)
  set(page_of_0a fa)
  set(page_of_1a fb)
  set(page_of_2a fc)
  if(mode EQUAL 2)
    set(page_of_2b fd)
    set(page_of_0b ff)
  else()
    set(page_of_0b fd)
    set(page_of_2b ff)
  endif()
  set(page_of_1b fe)
  set(placeholder "")
  foreach(block IN LISTS blocks)
    string(APPEND placeholder "screen_pf${block} = $${page_of_${block}}00\n"
                              "screen_pf${block}_lo = $f100\nscreen_pf${block}_hi = $f100\n")
  endforeach()
  file(WRITE "${WORK}/picture.asm" "${placeholder}")
endfunction()

set(templates "")
set(code "")
set(offset 0)
set(count 0)
foreach(animation none bytes words)
  foreach(mode 1 2 3)
    write_placeholder(${mode})
    foreach(colours 0 1)
      foreach(background 0 1)
        foreach(upside 0 1)
          foreach(rowlines RANGE 1 8)
            set(defines -DMODE=${mode} -DROWS=1 -DUPSIDE=${upside} -DPAL=0 -DCOLOURS=${colours}
                        -DROWLINES=${rowlines} -DBACKGROUND=${background})
            if(animation STREQUAL "bytes")
              list(APPEND defines -DFRAMES=1 -DFRAMETIME=1 -DWORDS=0)
            elseif(animation STREQUAL "words")
              list(APPEND defines -DFRAMES=1 -DFRAMETIME=1 -DWORDS=1)
            endif()
            execute_process(COMMAND "${DASM}" "${DISPLAY}" "-I${display_dir}" -f3 -otemplate.bin
                                    -stemplate.sym ${defines}
                            WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
            if(NOT status EQUAL 0)
              message(FATAL_ERROR "dasm refused the display program with ${defines}:\n${said}")
            endif()
            file(STRINGS "${WORK}/template.sym" symbols)
            set(code_end "")
            foreach(name IN LISTS operand_names)
              set(at_${name} 0)
            endforeach()
            foreach(line IN LISTS symbols)
              if(line MATCHES "^(code_end|tables) +([0-9a-f]+)")
                set(code_end ${CMAKE_MATCH_2})
              elseif(line MATCHES "^([a-z0-9_]+)_operand +([0-9a-f]+)")
                set(at_${CMAKE_MATCH_1} 0x${CMAKE_MATCH_2})
              endif()
            endforeach()
            if(code_end STREQUAL "")
              message(FATAL_ERROR "no code_end or tables in the symbols of ${defines}")
            endif()
            math(EXPR size "0x${code_end} - 0xf000")
            file(READ "${WORK}/template.bin" hex LIMIT ${size} HEX)
            string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
            string(APPEND code "    // ${animation} ${mode} ${colours} ${background} ${upside} ${rowlines}\n    ${bytes}\n")
            set(operands "")
            foreach(name IN LISTS operand_names)
              string(APPEND operands ".${name} = ${at_${name}}, ")
            endforeach()
            string(APPEND templates
              "    {.animation = cartridge_animation::${animation}, .mode = ${mode}, .colours = ${colours}, "
              ".background = ${background}, .upside = ${upside}, .rowlines = ${rowlines}, "
              ".code_offset = ${offset}, .code_size = ${size},\n     .operands = {${operands}}},\n")
            math(EXPR offset "${offset} + ${size}")
            math(EXPR count "${count} + 1")
          endforeach()
        endforeach()
      endforeach()
    endforeach()
  endforeach()
endforeach()

file(WRITE "${OUTPUT}.tmp"
"// Generated at build time from display.asm by examples/display/make_templates.cmake; do not edit.
#include \"converter/cartridge_writer.h\"

const std::uint8_t cartridge_template_code[] = {
${code}};
const cartridge_template cartridge_templates[] = {
${templates}};
const std::size_t cartridge_template_count = ${count};
const std::size_t cartridge_template_code_size = ${offset};
")
# Rewritten only when the bytes changed, so that nothing depending on it rebuilds needlessly.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
