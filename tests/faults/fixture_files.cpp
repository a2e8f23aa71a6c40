// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/faults/fixture_files.h"

#include "episode/level_file.h"
#include "machine/files.h"
#include "tests/converter/gif_bytes.h"

namespace krz::test {

// Computes, the same on every call, the level file and picture that fault tests write to disk
// before a run.
std::vector<std::uint8_t> patterned_level_file() {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(level_records) * record_length);
    // Neighbours differ by 7, or by 8 where i / 251 goes up: bytes 250 and 251 are 214 and 222.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

std::vector<std::uint8_t> small_gif() {
    GifFile file = plain_gif(64, 48, 4);
    std::vector<int> pixels;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) pixels.push_back((x / 4 + y / 3) % 16);
    }
    file.raster = lzw_encode(4, pixels);
    return file.bytes();
}

}  // namespace krz::test
