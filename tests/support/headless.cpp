#include "tests/support/headless.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "common/driver/headless_driver.h"

namespace krz::test {

ScratchDir::ScratchDir() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "krz-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
    std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

HeadlessRun run_headless(krz::Program program, std::string_view script) {
    HeadlessRun run;
    std::string error;
    auto lines = krz::parse_script(script, error);
    if (!lines) {
        ADD_FAILURE() << "bad script: " << error;
        run.status = krz::exit_no_driver;
        return run;
    }
    krz::HeadlessDriver driver(std::move(*lines));
    krz::RunOutcome outcome = krz::run_on_driver(program, driver, &run.screen);
    run.status = outcome.status;
    run.hand_over_path = outcome.hand_over_path;
    run.rest_of_script = driver.hand_over_script();
    run.beeps = driver.beeps();
    return run;
}

std::string text_row(const krz::Screen& screen, int row) {
    std::string text;
    for (int column = 1; column <= screen.mode->columns; ++column) {
        const krz::TextCell& cell = screen.cell(row, column);
        text += cell.printed ? static_cast<char>(cell.glyph) : ' ';
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

void write_file(const std::string& name, std::span<const std::uint8_t> bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) ADD_FAILURE() << "cannot write " << name;
}

void write_file(const std::string& name, std::string_view text) {
    write_file(name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::vector<std::uint8_t> read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string read_text(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_block_file(const std::string& name, int width, int height, int colour,
                      std::size_t storage_elements) {
    const std::size_t plane_row = static_cast<std::size_t>(width + 7) / 8;
    std::vector<std::uint8_t> block{static_cast<std::uint8_t>(width & 0xFF), static_cast<std::uint8_t>(width >> 8),
                                    static_cast<std::uint8_t>(height & 0xFF), static_cast<std::uint8_t>(height >> 8)};
    for (int row = 0; row < height; ++row) {
        for (int plane = 0; plane < 4; ++plane) {
            const bool set = (colour >> plane) & 1;
            for (std::size_t byte = 0; byte < plane_row; ++byte) {
                // Only the bits of pixels inside the picture are set.
                const int pixels_here = std::min(8, width - static_cast<int>(byte) * 8);
                const auto bits = static_cast<std::uint8_t>(0xFF00 >> pixels_here);
                block.push_back(set ? bits : 0);
            }
        }
    }
    const std::size_t length = std::max(block.size(), storage_elements * 2);
    if (length > 0xFFFF) {
        ADD_FAILURE() << name << ": " << length << " data bytes do not fit an image file";
        return;
    }
    block.resize(length, 0);
    std::vector<std::uint8_t> file{0xFD, 0, 0, 0, 0, static_cast<std::uint8_t>(length & 0xFF),
                                   static_cast<std::uint8_t>(length >> 8)};
    file.insert(file.end(), block.begin(), block.end());
    write_file(name, file);
}

}  // namespace krz::test
