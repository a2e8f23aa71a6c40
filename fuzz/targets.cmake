# SPDX-License-Identifier: GPL-3.0-or-later
# The fuzz targets and what each links, shared by the libFuzzer build
# (fuzz/CMakeLists.txt) and the replay of the kept corpora (tests/fuzz/).
# Each target is fuzz_<name>.cpp with its corpus in corpus/<name>/.
set(KRZ_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(KRZ_FUZZ_TARGETS gif_decoder grfconv image_file level_file saved_game input_line draw_path script)

set(KRZ_FUZZ_LIBS_gif_decoder krz_gif_decoder)
set(KRZ_FUZZ_LIBS_grfconv krz_converter)
set(KRZ_FUZZ_LIBS_image_file krz_episode krz_platform)
set(KRZ_FUZZ_LIBS_level_file krz_episode krz_platform)
set(KRZ_FUZZ_LIBS_saved_game krz_game_fixture krz_game)
set(KRZ_FUZZ_LIBS_input_line krz_episode krz_platform)
set(KRZ_FUZZ_LIBS_draw_path krz_episode krz_platform)
set(KRZ_FUZZ_LIBS_script krz_episode krz_platform)

if(NOT TARGET krz_fuzz_support)
  add_library(krz_fuzz_support STATIC ${KRZ_FUZZ_DIR}/fuzz_support.cpp)
  target_link_libraries(krz_fuzz_support PUBLIC krz_episode krz_platform krz_test_support)
endif()

# An executable of the target's LLVMFuzzerTestOneInput and the given main sources.
function(krz_add_fuzz_executable executable name)
  add_executable(${executable} ${KRZ_FUZZ_DIR}/fuzz_${name}.cpp ${ARGN})
  target_link_libraries(${executable} PRIVATE ${KRZ_FUZZ_LIBS_${name}} krz_fuzz_support)
endfunction()
