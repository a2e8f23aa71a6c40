# SPDX-License-Identifier: GPL-3.0-or-later
# Lays out a plan that cannot be won: make_maze must fail, leave OUT as it
# was (here: not there at all) and keep the failed layout in the build's
# leftover folder.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(REMOVE ${LEFTOVER})
execute_process(COMMAND ${MAKE_MAZE} ${PLAN} ${WORK}/episode9.txt RESULT_VARIABLE status ERROR_VARIABLE errors)
if(status EQUAL 0)
  message(FATAL_ERROR "make_maze succeeded on a plan without a way to the exit")
endif()
if(EXISTS ${WORK}/episode9.txt)
  message(FATAL_ERROR "make_maze wrote the failed layout as the source")
endif()
if(NOT EXISTS ${LEFTOVER})
  message(FATAL_ERROR "no failed layout in ${LEFTOVER}: ${errors}")
endif()
file(GLOB beside ${WORK}/*)
if(beside)
  message(FATAL_ERROR "leftovers beside the output: ${beside}")
endif()
file(REMOVE_RECURSE ${WORK})
file(REMOVE ${LEFTOVER})
