// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/converter/converter_run.h"

#include "converter/converter.h"

namespace krz::test {

// Turns a ConverterScript into key presses and waits, runs the converter on them without a
// display, and reads back what it left on the screen or in the image file. The script keeps to the
// order of the converter's prompts: both names, a key to start drawing, the four crop values, then
// the keys that move past the report and the view. Each optional text grid is written before the
// key that leaves its screen.
std::string converter_script(const ConverterScript& s) {
    std::string script = "type " + s.input_name + "\nkey enter\ntype " + s.output_name + "\nkey enter\n";
    script += "# the key after the report starts the drawing\nkey space\nwait " + std::to_string(decoding_polls) + "\n";
    if (!s.finish) return script;
    std::size_t keys = 0;  // every key typed takes a poll of its own
    auto answer = [&script, &keys](const std::string& line) {
        // An empty line is answered with Enter alone, and the 1 added below counts that Enter.
        script += (line.empty() ? "" : "type " + line + "\n") + "key enter\n";
        keys += line.size() + 1;
    };
    for (std::size_t prompt = 0; prompt < s.crop.size(); ++prompt) {
        for (const std::string& line : s.refused[prompt]) answer(line);
        answer(s.crop[prompt]);
    }
    // The default answers 0, 49, 0 and 49 take 6 characters and 4 Enters, so the wait is 110
    // polls.
    script += "wait " + std::to_string(100 + keys) + "\n";
    if (!s.text_before_view.empty()) script += "text " + s.text_before_view + "\n";
    script += "key space\nwait 100\n";
    if (!s.text_after_view.empty()) script += "text " + s.text_after_view + "\n";
    script += "key space\nwait 100\n";
    return script;
}

HeadlessRun run_converter_script(const ConverterScript& script) {
    return run_headless(converter::run_converter, converter_script(script));
}

bool screen_shows(const Screen& screen, const std::string& text) {
    // Rows count from 1, and text broken across two rows is not found.
    for (int row = 1; row <= screen.mode->rows; ++row) {
        if (text_row(screen, row).find(text) != std::string::npos) return true;
    }
    return false;
}

Block block_of_image_file(const std::vector<std::uint8_t>& file) {
    Block block;
    if (file.size() < 11) return block;
    const int width = file[7] + 256 * file[8];
    const int height = file[9] + 256 * file[10];
    const std::size_t plane_row = static_cast<std::size_t>(width + 7) / 8;
    // Checked before the sizes are stored, so a short file gives a wholly empty block and the
    // loops below stay inside the data. A 50 x 50 block needs 7 bytes per plane row, so 11 + 4 * 7
    // * 50 = 1411 bytes.
    if (file.size() < 11 + 4 * plane_row * static_cast<std::size_t>(height)) return block;
    block.width = width;
    block.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int colour = 0;
            for (int plane = 0; plane < 4; ++plane) {
                // Each row holds its four planes one after another, leftmost pixel in the top bit.
                // At width 50, pixel 10,1 in plane 2 is bit 5 of byte 11 + 6 * 7 + 1 = 54, and
                // adds 4 to the colour.
                const std::size_t at = 11 + (4 * static_cast<std::size_t>(y) + plane) * plane_row + x / 8;
                colour |= ((file[at] >> (7 - x % 8)) & 1) << plane;
            }
            block.pixels.push_back(static_cast<std::uint8_t>(colour));
        }
    }
    return block;
}

}  // namespace krz::test
