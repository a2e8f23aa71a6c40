// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Image blocks in the planar layout, their fixed-capacity storages, and the
// two operations that move them between storage and screen.
//
// Block layout: width (u16 LE), height (u16 LE), then for every row from the
// top the four plane rows 0..3 of (width + 7) / 8 bytes each, leftmost pixel
// in bit 7.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "machine/screen.h"

namespace krz {

enum class Action { Or = 0, And = 1, Preset = 2, Pset = 3, Xor = 4 };

// S(w, h) = 4 + 4 * ((w + 7) / 8) * h.
std::size_t block_size(int width, int height);

// A storage of C 16-bit elements (2C bytes), all zero when created. The
// block, when there is one, lies at its start.
class ImageStorage {
public:
    explicit ImageStorage(std::size_t elements) : bytes_(elements * 2, 0) {}
    std::span<std::uint8_t> bytes() { return bytes_; }
    std::span<const std::uint8_t> bytes() const { return bytes_; }
    std::size_t elements() const { return bytes_.size() / 2; }
    // The block's own width and height, from its first four bytes.
    int width() const;
    int height() const;
    // True when S(width, height) fits in the storage.
    bool holds_whole_block() const;

private:
    std::vector<std::uint8_t> bytes_;
};

// Combines the block at the start of the bytes with the screen, its top-left
// pixel at the point. Fails with "Illegal function call" when the block would
// reach off the screen, in mode 0, or when the bytes are shorter than the
// block their own width and height describe.
void put_image(Screen& screen, Point top_left, std::span<const std::uint8_t> block, Action action);
inline void put_image(Screen& screen, Point top_left, const ImageStorage& storage, Action action) {
    put_image(screen, top_left, storage.bytes(), action);
}

// Captures the rectangle between two corners (in either order) as a block.
// Fails with "Illegal function call", leaving the storage unchanged, when the
// block does not fit, in mode 0, or when the rectangle reaches off the screen.
void get_image(Screen& screen, Point corner1, Point corner2, std::span<std::uint8_t> storage);
inline void get_image(Screen& screen, Point corner1, Point corner2, ImageStorage& storage) {
    get_image(screen, corner1, corner2, storage.bytes());
}

}  // namespace krz
