cmake_minimum_required(VERSION 3.25)
# Runs one handheld script in a fresh device root. A script line starting
# with "#!" gives extra handheld options; [fixtures] in it names the test
# fixture folder. Screenshots land in the work folder.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(STRINGS ${SCRIPT} option_lines REGEX "^#!")
set(extra "")
foreach(line ${option_lines})
  string(SUBSTRING "${line}" 2 -1 line)
  string(REPLACE "[fixtures]" "${FIXTURES}" line "${line}")
  separate_arguments(words UNIX_COMMAND "${line}")
  list(APPEND extra ${words})
endforeach()
execute_process(
  COMMAND ${HANDHELD} --headless --root ${WORK}/root --build ${BUILD} --data ${DATA} ${extra} --script ${SCRIPT}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} failed with ${result}")
endif()
