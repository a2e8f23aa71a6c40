#include "common/image.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "common/failure.h"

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
const std::array<std::uint64_t, 256>& spread_table() {
    static const auto table = [] {
        std::array<std::uint64_t, 256> spread{};
        for (unsigned b = 0; b < 256; ++b) {
            std::uint64_t word = 0;
            for (unsigned i = 0; i < 8; ++i) word |= std::uint64_t{(b >> (7 - i)) & 1u} << (8 * i);
            spread[b] = word;
        }
        return spread;
    }();
    return table;
}

// Gathers bit k of each pixel of a group into one plane byte, the leftmost
// pixel in bit 7. The multiplication moves bit 0 of byte i to bit 63 - i of
// the product without carries (every partial product is a distinct power of two).
std::uint8_t gather_plane(std::uint64_t group, int plane) {
    const std::uint64_t bits = (group >> plane) & low_bits;
    return static_cast<std::uint8_t>((bits * 0x8040201008040201ull) >> 56);
}

std::uint64_t combine(std::uint64_t screen, std::uint64_t block, Action action) {
    switch (action) {
        case Action::Or: return screen | block;
        case Action::And: return screen & block;
        case Action::Preset: return ~block & (low_bits * 0x0F);
        case Action::Pset: return block;
        case Action::Xor: return screen ^ block;
    }
    return screen;
}

// A word with 0xFF in its first n bytes.
std::uint64_t first_bytes_mask(std::size_t n) { return n >= 8 ? ~0ull : (std::uint64_t{1} << (8 * n)) - 1; }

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

    const auto& spread = spread_table();
    const std::size_t plane_bytes = plane_row_bytes(width);
    const std::uint8_t* row_data = block.data() + 4;
    for (int r = 0; r < height; ++r, row_data += 4 * plane_bytes) {
        std::uint8_t* line = &screen.pixel(x, y + r);
        for (std::size_t j = 0; j < plane_bytes; ++j) {
            const std::uint64_t pixels = spread[row_data[j]] | spread[row_data[plane_bytes + j]] << 1 |
                                         spread[row_data[2 * plane_bytes + j]] << 2 |
                                         spread[row_data[3 * plane_bytes + j]] << 3;
            const std::size_t count = std::min<std::size_t>(8, static_cast<std::size_t>(width) - 8 * j);
            std::uint8_t* target = line + 8 * j;
            std::uint64_t under = 0;
            std::memcpy(&under, target, count);
            const std::uint64_t mask = first_bytes_mask(count);
            const std::uint64_t result = (under & ~mask) | (combine(under, pixels, action) & mask);
            std::memcpy(target, &result, count);
        }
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
    std::uint8_t* row_data = storage.data() + 4;
    for (int r = 0; r < height; ++r, row_data += 4 * plane_bytes) {
        const std::uint8_t* line = &screen.pixel(left, top + r);
        for (std::size_t j = 0; j < plane_bytes; ++j) {
            // Pixels past the right edge stay 0, so the unused low bits are clear.
            const std::size_t count = std::min<std::size_t>(8, static_cast<std::size_t>(width) - 8 * j);
            std::uint64_t group = 0;
            std::memcpy(&group, line + 8 * j, count);
            for (int plane = 0; plane < 4; ++plane) {
                row_data[static_cast<std::size_t>(plane) * plane_bytes + j] = gather_plane(group, plane);
            }
        }
    }
}

}  // namespace krz
