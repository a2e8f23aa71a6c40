# SPDX-License-Identifier: GPL-3.0-or-later
# Plays an episode with its walkthrough under the headless driver, in a copy
# of its play folder, and passes when the last text grid shows the won screen.
# With FIRST_WAIT the script's first wait is that long instead: the clock, and
# with it every orb's rolls, then stands elsewhere when play begins.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(GLOB files ${PLAY}/*)
file(COPY ${files} DESTINATION ${WORK})
if(FIRST_WAIT)
  file(READ ${SCRIPT} text)
  string(REGEX REPLACE "\nwait 5\n" "\nwait ${FIRST_WAIT}\n" text "${text}")
  set(SCRIPT ${WORK}/walkthrough.script)
  file(WRITE ${SCRIPT} "${text}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env KRZ_SCRIPT=${SCRIPT} ${GAME}
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT EXISTS ${WORK}/walkthrough.txt)
  message(FATAL_ERROR "the walkthrough never reached its last leg (exit status ${status}) ${errors}")
endif()
file(READ ${WORK}/walkthrough.txt screen)
if(NOT screen MATCHES "YOU WIN!!!" OR NOT status EQUAL 0)
  message(FATAL_ERROR "no won screen (exit status ${status}):\n${screen}")
endif()
string(REGEX MATCH "GENERAL VEXOR[^\n]*" ending "${screen}")
message(STATUS "won: ${ending}")
file(REMOVE_RECURSE ${WORK})
