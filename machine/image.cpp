// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/image.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "machine/failure.h"

namespace krz {

// Eight pixels are handled at once as one 64-bit word whose byte i is the
// pixel i of the group (the memory order on this little-endian platform).
static_assert(std::endian::native == std::endian::little, "pixel groups assume little-endian words");

namespace {

constexpr std::uint64_t low_bits = 0x0101010101010101ull;

std::size_t plane_row_bytes(int width) { return (static_cast<std::size_t>(width) + 7) / 8; }

int read_word(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return bytes[offset] | (bytes[offset + 1] << 8);
}

void write_word(std::span<std::uint8_t> bytes, std::size_t offset, int value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// One plane byte spread over a pixel group: bit 7 (the leftmost pixel)
// becomes bit 0 of byte 0, bit 0 becomes bit 0 of byte 7.
constexpr std::array<std::uint64_t, 256> spread = [] {
    std::array<std::uint64_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        std::uint64_t word = 0;
        for (unsigned i = 0; i < 8; ++i) word |= std::uint64_t{(b >> (7 - i)) & 1u} << (8 * i);
        table[b] = word;
    }
    return table;
}();

// Gathers bit k of each pixel of a group into one plane byte, the leftmost
// pixel in bit 7. The multiplication moves bit 0 of byte i to bit 63 - i of
// the product without carries (every partial product is a distinct power of two).
std::uint8_t gather_plane(std::uint64_t group, int plane) {
    const std::uint64_t bits = (group >> plane) & low_bits;
    return static_cast<std::uint8_t>((bits * 0x8040201008040201ull) >> 56);
}

template <Action action>
std::uint64_t combine(std::uint64_t screen, std::uint64_t block) {
    if constexpr (action == Action::Or) return screen | block;
    if constexpr (action == Action::And) return screen & block;
    if constexpr (action == Action::Preset) return ~block & (low_bits * 0x0F);
    if constexpr (action == Action::Pset) return block;
    if constexpr (action == Action::Xor) return screen ^ block;
}

// The first n (below 8) pixels of a line as a group, the others 0, and back.
std::uint64_t load_part(const std::uint8_t* line, std::size_t n) {
    std::uint64_t group = 0;
    for (std::size_t i = 0; i < n; ++i) group |= std::uint64_t{line[i]} << (8 * i);
    return group;
}
void store_part(std::uint8_t* line, std::uint64_t group, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) line[i] = static_cast<std::uint8_t>(group >> (8 * i));
}

struct BlockRows {
    const std::uint8_t* data;  // the first plane row of the first row
    std::size_t plane_bytes;
    int width;
    int height;
};

// The pixel group j of a row: its four plane bytes spread and merged.
std::uint64_t row_group(const std::uint8_t* row, std::size_t plane_bytes, std::size_t j) {
    return spread[row[j]] | spread[row[plane_bytes + j]] << 1 | spread[row[2 * plane_bytes + j]] << 2 |
           spread[row[3 * plane_bytes + j]] << 3;
}

template <Action action>
void put_rows(Screen& screen, int x, int y, const BlockRows& block) {
    const std::size_t whole_groups = static_cast<std::size_t>(block.width) / 8;
    const std::size_t tail = static_cast<std::size_t>(block.width) % 8;
    const std::uint8_t* row = block.data;
    for (int r = 0; r < block.height; ++r, row += 4 * block.plane_bytes) {
        std::uint8_t* line = &screen.pixel(x, y + r);
        for (std::size_t j = 0; j < whole_groups; ++j, line += 8) {
            std::uint64_t under;
            std::memcpy(&under, line, 8);
            const std::uint64_t result = combine<action>(under, row_group(row, block.plane_bytes, j));
            std::memcpy(line, &result, 8);
        }
        if (tail != 0) {
            // The last group reaches past the block: only its first pixels change.
            const std::uint64_t under = load_part(line, tail);
            store_part(line, combine<action>(under, row_group(row, block.plane_bytes, whole_groups)), tail);
        }
    }
}

}  // namespace

std::size_t block_size(int width, int height) {
    return 4 + 4 * plane_row_bytes(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0));
}

int ImageStorage::width() const { return bytes_.size() < 2 ? 0 : read_word(bytes_, 0); }

int ImageStorage::height() const { return bytes_.size() < 4 ? 0 : read_word(bytes_, 2); }

bool ImageStorage::holds_whole_block() const {
    return bytes_.size() >= 4 && block_size(width(), height()) <= bytes_.size();
}

void put_image(Screen& screen, Point top_left, std::span<const std::uint8_t> block, Action action) {
    const ModeInfo& mode = *screen.mode;
    if (!mode.graphics || block.size() < 4) fail(failure_text::illegal_function_call, "put_image");
    const int width = read_word(block, 0);
    const int height = read_word(block, 2);
    // Only the block's own bytes may be read: a block claiming more than it has is refused.
    if (block_size(width, height) > block.size()) fail(failure_text::illegal_function_call, "put_image");
    move_pen(screen, top_left);
    const int x = screen.pen_x;
    const int y = screen.pen_y;
    if (x < 0 || y < 0 || std::int64_t{x} + width > mode.width || std::int64_t{y} + height > mode.height) {
        fail(failure_text::illegal_function_call, "put_image");
    }
    ++screen.generation;

    const BlockRows rows{block.data() + 4, plane_row_bytes(width), width, height};
    switch (action) {
    case Action::Or: put_rows<Action::Or>(screen, x, y, rows); break;
    case Action::And: put_rows<Action::And>(screen, x, y, rows); break;
    case Action::Preset: put_rows<Action::Preset>(screen, x, y, rows); break;
    case Action::Pset: put_rows<Action::Pset>(screen, x, y, rows); break;
    case Action::Xor: put_rows<Action::Xor>(screen, x, y, rows); break;
    }
}

void get_image(Screen& screen, Point corner1, Point corner2, std::span<std::uint8_t> storage) {
    const ModeInfo& mode = *screen.mode;
    if (!mode.graphics) fail(failure_text::illegal_function_call, "get_image");
    move_pen(screen, corner1);
    const Point first = pen(screen);
    move_pen(screen, corner2);
    const Point second = pen(screen);
    const int left = std::min(first.x, second.x), right = std::max(first.x, second.x);
    const int top = std::min(first.y, second.y), bottom = std::max(first.y, second.y);
    // Only rectangles on the screen have a picture to capture.
    if (left < 0 || top < 0 || right >= mode.width || bottom >= mode.height) {
        fail(failure_text::illegal_function_call, "get_image");
    }
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    if (block_size(width, height) > storage.size()) fail(failure_text::illegal_function_call, "get_image");

    write_word(storage, 0, width);
    write_word(storage, 2, height);
    const std::size_t plane_bytes = plane_row_bytes(width);
    const std::size_t whole_groups = static_cast<std::size_t>(width) / 8;
    const std::size_t tail = static_cast<std::size_t>(width) % 8;
    std::uint8_t* row = storage.data() + 4;
    auto store_group = [&](std::uint64_t group, std::size_t j) {
        for (int plane = 0; plane < 4; ++plane) {
            row[static_cast<std::size_t>(plane) * plane_bytes + j] = gather_plane(group, plane);
        }
    };
    for (int r = 0; r < height; ++r, row += 4 * plane_bytes) {
        const std::uint8_t* line = &screen.pixel(left, top + r);
        for (std::size_t j = 0; j < whole_groups; ++j, line += 8) {
            std::uint64_t group;
            std::memcpy(&group, line, 8);
            store_group(group, j);
        }
        if (tail != 0) {
            // Pixels past the right edge read as 0, so the unused low bits are clear.
            store_group(load_part(line, tail), whole_groups);
        }
    }
}

}  // namespace krz
