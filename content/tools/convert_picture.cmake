# SPDX-License-Identifier: GPL-3.0-or-later
# Converts GIF into the image file OUTPUT with the real grfconv under the
# headless driver: SCRIPT types the names and the crop at its prompts. Runs in
# the scratch folder WORK, since grfconv reads and writes the current folder.
get_filename_component(name ${GIF} NAME_WE)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${GIF} DESTINATION ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -E env KRZ_SCRIPT=${SCRIPT} ${GRFCONV}
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT EXISTS ${WORK}/${name}.grf)
  message(FATAL_ERROR "grfconv did not convert ${name}.gif (exit status ${status}): ${errors}")
endif()
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
file(COPY_FILE ${WORK}/${name}.grf ${OUTPUT})
file(REMOVE_RECURSE ${WORK})
