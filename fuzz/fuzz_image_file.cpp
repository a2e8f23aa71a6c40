// SPDX-License-Identifier: GPL-3.0-or-later
// Image files loaded into a fixed storage and put on the screen, as the game
// and the editor load and draw their pictures.
//
// Input: a byte choosing the storage capacity and the screen mode, a byte
// choosing the action, x and y as signed 16-bit words, then the file.
// Oracle: a block put with PSET and captured again comes back the same.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "episode/picture.h"
#include "fuzz/fuzz_support.h"
#include "machine/files.h"
#include "machine/image.h"

namespace {

using namespace krz;

constexpr std::array<std::size_t, 8> capacities = {1, 2, 4, 10, 705, 1300, 8000, 32000};
constexpr std::array<int, 4> modes = {12, 9, 7, 12};

int signed_word(const std::uint8_t* bytes) { return static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8)); }

// The block's bytes with the bits beyond its width cleared, as a capture writes them.
std::vector<std::uint8_t> as_captured(std::span<const std::uint8_t> block, int width, int height) {
    const std::size_t size = block_size(width, height);
    std::vector<std::uint8_t> bytes(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(size));
    const std::size_t plane_row = (static_cast<std::size_t>(width) + 7) / 8;
    const auto kept = static_cast<std::uint8_t>(0xFF << ((8 - width % 8) % 8));
    for (std::size_t end = 4 + plane_row; end <= size; end += plane_row) bytes[end - 1] &= kept;
    return bytes;
}

void put_and_capture(Screen& screen, const ImageStorage& picture, Point top_left, Action action) {
    put_image(screen, top_left, picture, action);
    const int width = picture.width();
    const int height = picture.height();
    if (action != Action::Pset || width == 0 || height == 0) return;
    ImageStorage captured(picture.elements());
    get_image(screen, top_left, at(top_left.x + width - 1, top_left.y + height - 1), captured);
    const std::vector<std::uint8_t> expected = as_captured(picture.bytes(), width, height);
    fuzz::check(std::equal(expected.begin(), expected.end(), captured.bytes().begin()),
                "a block put with PSET is captured differently");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) return 0;
    fuzz::enter_scratch_folder();
    const std::size_t capacity = capacities[data[0] % capacities.size()];
    const int mode = modes[(data[0] >> 3) % modes.size()];
    const auto action = static_cast<Action>(data[1] % 5);
    const Point top_left = at(signed_word(data + 2), signed_word(data + 4));
    fuzz::write_file("picture.001", {data + 6, size - 6});

    Screen screen;
    set_screen_mode(screen, mode);
    fill_box(screen, at(0, 0), at(screen.mode->width - 1, screen.mode->height - 1), data[1] >> 4);
    // As the programs load their pictures: refused when the block overflows the storage.
    ImageStorage picture(capacity);
    if (fuzz::run_guarded([&] { load_picture("picture.001", picture); })) {
        fuzz::run_guarded([&] { put_and_capture(screen, picture, top_left, action); });
    }
    // Loaded without that check, the put itself must refuse a block its bytes cannot hold.
    ImageStorage unchecked(capacity);
    if (fuzz::run_guarded([&] { load_image_file("picture.001", unchecked.bytes()); })) {
        fuzz::run_guarded([&] { put_image(screen, top_left, unchecked, action); });
    }
    return 0;
}
