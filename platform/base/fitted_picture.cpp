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

using Tap = PictureFit::Tap;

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

PictureFit::PictureFit(PictureSize size, PixelRect area) : size_(size), area_(area) {
    const int multiple = fit_multiple(area);
    const int step_width = base_width * multiple;
    const int step_height = base_height * multiple;
    whole_ = area.width == step_width && area.height == step_height;
    if (whole_ || size.width <= 0 || size.height <= 0 || area.width <= 0 || area.height <= 0) return;
    columns_ = taps(size.width, step_width, area.width);
    rows_ = taps(size.height, step_height, area.height);
}

PixelRect draw_fitted(std::span<const std::uint8_t> picture, PictureSize size, PixelRect part,
                      const std::array<std::uint32_t, 16>& colours, PixelRect area, const WindowPixels& window) {
    return PictureFit(size, area).draw(picture, part, colours, window);
}

PixelRect PictureFit::draw(std::span<const std::uint8_t> picture, PixelRect part,
                           const std::array<std::uint32_t, 16>& colours, const WindowPixels& window) const {
    const PictureSize size = size_;
    const PixelRect area = area_;
    // A whole multiple needs no second step.
    if (whole_) return draw_scaled(picture, size, part, colours, area, window);
    if (columns_.empty() || rows_.empty() ||
        picture.size() < static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height))
        return {};
    const std::vector<Tap>& columns = columns_;
    const std::vector<Tap>& rows = rows_;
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

    // Each picture row needed, blended across its columns once, then each
    // window row blended from two of those: the rows are met in order.
    const auto width = static_cast<std::size_t>(right - left);
    const Tap* const row_columns = columns.data() + (left - area.x);
    std::array<std::vector<std::uint32_t>, 2> lines{std::vector<std::uint32_t>(width),
                                                    std::vector<std::uint32_t>(width)};
    std::array<int, 2> line_rows{-1, -1};
    const auto line_of = [&](int row, int other) -> const std::uint32_t* {
        for (std::size_t slot = 0; slot < 2; ++slot)
            if (line_rows[slot] == row) return lines[slot].data();
        const std::size_t slot = line_rows[0] == other ? 1 : 0;
        const std::uint8_t* source =
            picture.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(size.width);
        std::uint32_t* line = lines[slot].data();
        for (std::size_t i = 0; i < width; ++i) {
            const Tap& column = row_columns[i];
            line[i] = mix(colours[source[column.first] & 15u], colours[source[column.second] & 15u], column.weight);
        }
        line_rows[slot] = row;
        return line;
    };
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
        const std::uint32_t* upper = line_of(row.first, row.second);
        if (row.weight == 0) {
            std::memcpy(line, upper, width * sizeof(std::uint32_t));
        } else {
            const std::uint32_t* lower = line_of(row.second, row.first);
            for (std::size_t i = 0; i < width; ++i) line[i] = mix(upper[i], lower[i], row.weight);
        }
        previous_row = row;
        previous_line = line;
    }
    return {left, top, right - left, bottom - top};
}

}  // namespace krz
