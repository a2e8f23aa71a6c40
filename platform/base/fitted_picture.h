// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture fitted to an area of any size in two steps, as the web page
// fits it: nearest neighbour to the largest whole multiple of 640 x 480 that
// fits in the area (at least one), then one smooth (bilinear) step from that
// to the area's exact size. Blocks of one colour stay that colour; only the
// window pixels across an edge between two picture pixels are blended, so
// edges stay sharp. An area that is itself a whole multiple is the first
// step alone: every picture pixel a square, nothing blended.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/screen_picture.h"
#include "platform/base/window_picture.h"

namespace krz {

// The whole multiple of 640 x 480 the first step enlarges to: the largest
// that fits in area, at least one.
int fit_multiple(PixelRect area);

// A picture of one size fitted to one area, made once for every part drawn
// while neither changes.
class PictureFit {
public:
    PictureFit() = default;
    PictureFit(PictureSize size, PixelRect area);
    // Made for a picture of this size in this area.
    bool made_for(PictureSize size, PixelRect area) const { return size == size_ && area == area_; }

    // Draws part of the picture (in picture pixels) into the area of the
    // window. colours are 32-bit pixels of eight bits a channel (any order),
    // blended channel by channel. Every window pixel whose value depends on
    // the part is drawn, from the whole picture, so drawing parts one by one
    // gives the same window as drawing the whole. Returns the window pixels
    // it drew, clipped to the window.
    PixelRect draw(std::span<const std::uint8_t> picture, PixelRect part, const std::array<std::uint32_t, 16>& colours,
                   const WindowPixels& window) const;

    // What one window pixel along an axis is made of: the two picture pixels
    // beneath its centre after the first step, and the weight (of 256) of
    // the second. Across a block of one picture pixel both are that pixel.
    struct Tap {
        int first = 0;
        int second = 0;
        std::uint32_t weight = 0;
        bool operator==(const Tap&) const = default;
    };

private:
    PictureSize size_{};
    PixelRect area_{};
    bool whole_ = false;  // the area is the whole multiple itself: nearest neighbour alone
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
};

// PictureFit(size, area).draw(picture, part, colours, window).
PixelRect draw_fitted(std::span<const std::uint8_t> picture, PictureSize size, PixelRect part,
                      const std::array<std::uint32_t, 16>& colours, PixelRect area, const WindowPixels& window);

}  // namespace krz
