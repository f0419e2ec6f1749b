# Every example of the README and the manual pages (a "$ " command and what it
# prints) is run on a copy of examples/ by the programs just built; a page whose
# example prints something else fails as documentation.<page>.
# The commands are POSIX shell: the Windows build leaves them out.
if(WIN32)
  return()
endif()

find_package(Python3 REQUIRED COMPONENTS Interpreter)
# By its path, not its target: a cross build would run an imported program
# under the emulator.
set(python ${Python3_EXECUTABLE})
set(page_checker ${CMAKE_CURRENT_SOURCE_DIR}/check_page_examples.py)

# varnolux_check_page_examples(PAGE PROGRAMS...): left out when one of the
# programs is not built here (the sanitizer build has no window).
function(varnolux_check_page_examples page)
  set(programs "")
  foreach(program IN LISTS ARGN)
    if(NOT TARGET ${program})
      return()
    endif()
    varnolux_started_program(${program} started)
    list(APPEND programs --program ${started})
  endforeach()
  get_filename_component(name ${page} NAME)
  string(REGEX REPLACE "\\.(scd|md)$" "" name ${name})
  add_test(NAME documentation.${name}
           COMMAND ${python} ${page_checker} --examples ${PROJECT_SOURCE_DIR}/examples
                   ${programs} --name ${page} ${PROJECT_SOURCE_DIR}/${page})
endfunction()

varnolux_check_page_examples(README.md varnolux-convert varnolux-frames)
varnolux_check_page_examples(man/varnolux-convert.1.scd varnolux-convert varnolux-frames)
varnolux_check_page_examples(man/varnolux-converter.1.scd varnolux-convert varnolux-converter)
varnolux_check_page_examples(man/varnolux-frames.1.scd varnolux-convert varnolux-frames)
varnolux_check_page_examples(man/varnolux-frame-file.5.scd varnolux-convert varnolux-frames)
# The pages of docs/ show mostly commands that are not run here (make targets,
# wine); a page that shows an example (a line that begins with "$ ") is
# checked like the others.
file(GLOB documentation_pages CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/docs/*.md)
foreach(page IN LISTS documentation_pages)
  file(STRINGS ${PROJECT_SOURCE_DIR}/${page} prompt_lines REGEX "^\\$ ")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${page})
  if(prompt_lines)
    varnolux_check_page_examples(${page} varnolux-convert varnolux-frames)
  endif()
endforeach()

# The checker itself: a page whose example shows a wrong line must fail, and
# the failure must name the page, the line and the command.
add_test(NAME documentation.checker_sees_drift
         COMMAND ${python} ${page_checker} --examples ${PROJECT_SOURCE_DIR}/examples
                 --program ${started_convert} --name drift.md
                 ${CMAKE_CURRENT_SOURCE_DIR}/page_examples_drift.md)
set_tests_properties(documentation.checker_sees_drift PROPERTIES
  PASS_REGULAR_EXPRESSION "drift\\.md:5: \\$ varnolux-convert input/ again.bin\n.*\\+README\\.txt.*drift\\.md: 1 example\\(s\\) fail")
