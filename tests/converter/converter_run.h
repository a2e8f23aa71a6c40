// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Running grfconv whole on the headless driver: scripts that type the names,
// start the drawing and type the crop, and readers for what it leaves behind.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/screen.h"
#include "tests/support/headless.h"

namespace krz::test {

// Polls enough for decoding any file the reader accepts (one poll a code)
// and the idle polls of the crop prompts that follow.
inline constexpr int decoding_polls = 120000;

struct ConverterScript {
    std::string input_name = "tank";
    std::string output_name = "tankn";
    std::array<std::string, 4> crop{"0", "49", "0", "49"};  // left, right, top, bottom
    std::array<std::vector<std::string>, 4> refused{};      // lines typed and refused before each value
    std::string text_before_view;                           // a text grid file written at " created."
    std::string text_after_view;                            // and at "Array Size:"
    bool finish = true;                                     // false: the script ends at the first crop prompt
};
std::string converter_script(const ConverterScript& script);

HeadlessRun run_converter_script(const ConverterScript& script);

// True when some row of the grid holds the text.
bool screen_shows(const Screen& screen, const std::string& text);

// A block in the planar layout read back pixel by pixel.
struct Block {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // colour indices, rows top to bottom
};
// The block at the start of an image file's data; empty when the file is
// too short for its header or block.
Block block_of_image_file(const std::vector<std::uint8_t>& file);

}  // namespace krz::test
