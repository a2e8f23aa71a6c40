// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/fitted_picture.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace krz {
namespace {

constexpr int base_width = 640;
constexpr int base_height = 480;
constexpr std::uint32_t whole_weight = 256;

// What one window pixel along an axis is made of: the two picture pixels
// beneath its centre after the first step, and the weight (of 256) of the
// second. Across a block of one picture pixel both are that pixel.
struct Tap {
    int first = 0;
    int second = 0;
    std::uint32_t weight = 0;
    bool operator==(const Tap&) const = default;
};

// The taps of the area_length window pixels along an axis, where
// picture_length picture pixels are first enlarged, nearest neighbour, to
// step_length pixels, then stretched smoothly to area_length.
std::vector<Tap> taps(int picture_length, int step_length, int area_length) {
    std::vector<Tap> result(static_cast<std::size_t>(area_length));
    const long long span = 2LL * area_length;
    for (int x = 0; x < area_length; ++x) {
        // The window pixel's centre in the enlarged picture, less half a
        // pixel: the enlarged pixel at or before it and how far past.
        const long long position = (2LL * x + 1) * step_length - area_length;
        long long before = position < 0 ? 0 : position / span;
        long long past = position < 0 ? 0 : position % span;
        if (before >= step_length - 1) {
            before = step_length - 1;
            past = 0;
        }
        Tap& tap = result[static_cast<std::size_t>(x)];
        tap.first = static_cast<int>(before * picture_length / step_length);
        tap.second = static_cast<int>((before + (past > 0 ? 1 : 0)) * picture_length / step_length);
        tap.weight = tap.second == tap.first ? 0u : static_cast<std::uint32_t>(past * whole_weight / span);
        if (tap.weight == 0) tap.second = tap.first;
    }
    return result;
}

// The window pixels (from the area's edge) whose taps reach picture pixels
// from..to-1: taps only ever grow along an axis, so they are one run.
std::pair<int, int> reaching(const std::vector<Tap>& axis, int from, int to) {
    const auto begin = std::partition_point(axis.begin(), axis.end(), [from](const Tap& t) { return t.second < from; });
    const auto end = std::partition_point(begin, axis.end(), [to](const Tap& t) { return t.first < to; });
    return {static_cast<int>(begin - axis.begin()), static_cast<int>(end - axis.begin())};
}

// a and b mixed, b by weight of 256, the four bytes each on their own.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    if (weight == 0 || a == b) return a;
    const std::uint32_t keep = whole_weight - weight;
    const std::uint32_t even = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
    const std::uint32_t odd = (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight) & 0xFF00FF00u;
    return even | odd;
}

}  // namespace

int fit_multiple(PixelRect area) { return std::max(1, std::min(area.width / base_width, area.height / base_height)); }

PixelRect draw_fitted(std::span<const std::uint8_t> picture, PictureSize size, PixelRect part,
                      const std::array<std::uint32_t, 16>& colours, PixelRect area, const WindowPixels& window) {
    const int multiple = fit_multiple(area);
    const int step_width = base_width * multiple;
    const int step_height = base_height * multiple;
    // A whole multiple needs no second step.
    if (area.width == step_width && area.height == step_height)
        return draw_scaled(picture, size, part, colours, area, window);
    if (size.width <= 0 || size.height <= 0 || area.width <= 0 || area.height <= 0 ||
        picture.size() < static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height))
        return {};

    const std::vector<Tap> columns = taps(size.width, step_width, area.width);
    const std::vector<Tap> rows = taps(size.height, step_height, area.height);
    const int part_left = std::clamp(part.x, 0, size.width);
    const int part_right = std::clamp(part.x + part.width, part_left, size.width);
    const int part_top = std::clamp(part.y, 0, size.height);
    const int part_bottom = std::clamp(part.y + part.height, part_top, size.height);
    if (part_left == part_right || part_top == part_bottom) return {};
    const auto [first_column, end_column] = reaching(columns, part_left, part_right);
    const auto [first_row, end_row] = reaching(rows, part_top, part_bottom);
    const int left = std::clamp(area.x + first_column, 0, window.width);
    const int right = std::clamp(area.x + end_column, left, window.width);
    const int top = std::clamp(area.y + first_row, 0, window.height);
    const int bottom = std::clamp(area.y + end_row, top, window.height);
    if (left == right || top == bottom) return {};

    const auto colour_at = [&](int row, int column) {
        return colours[picture[static_cast<std::size_t>(row) * static_cast<std::size_t>(size.width) +
                               static_cast<std::size_t>(column)] &
                       15u];
    };
    const auto width = static_cast<std::size_t>(right - left);
    Tap previous_row{-1, -1, 0};
    const std::uint32_t* previous_line = nullptr;
    for (int y = top; y < bottom; ++y) {
        const Tap row = rows[static_cast<std::size_t>(y - area.y)];
        std::uint32_t* line = window.pixels + static_cast<std::ptrdiff_t>(y) * window.pitch + left;
        if (row == previous_row) {
            // Window rows made of the same picture rows, alike, are made once.
            std::memcpy(line, previous_line, width * sizeof(std::uint32_t));
            continue;
        }
        for (std::size_t i = 0; i < width; ++i) {
            const Tap column = columns[static_cast<std::size_t>(left - area.x) + i];
            const std::uint32_t upper =
                mix(colour_at(row.first, column.first), colour_at(row.first, column.second), column.weight);
            if (row.weight == 0) {
                line[i] = upper;
                continue;
            }
            const std::uint32_t lower =
                mix(colour_at(row.second, column.first), colour_at(row.second, column.second), column.weight);
            line[i] = mix(upper, lower, row.weight);
        }
        previous_row = row;
        previous_line = line;
    }
    return {left, top, right - left, bottom - top};
}

}  // namespace krz
