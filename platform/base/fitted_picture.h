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

#include "platform/base/screen_picture.h"
#include "platform/base/window_picture.h"

namespace krz {

// The whole multiple of 640 x 480 the first step enlarges to: the largest
// that fits in area, at least one.
int fit_multiple(PixelRect area);

// Draws part of the picture (in picture pixels) into area of the window, the
// whole picture fitted to area. colours are 32-bit pixels of eight bits a
// channel (any order), blended channel by channel. Every window pixel whose
// value depends on the part is drawn, from the whole picture, so drawing
// parts one by one gives the same window as drawing the whole. Returns the
// window pixels it drew, clipped to the window.
PixelRect draw_fitted(std::span<const std::uint8_t> picture, PictureSize size, PixelRect part,
                      const std::array<std::uint32_t, 16>& colours, PixelRect area, const WindowPixels& window);

}  // namespace krz
