// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/window_picture.h"

#include <algorithm>
#include <cstring>

namespace krz {
namespace {

constexpr int area_width = 640;
constexpr int area_height = 480;
// Runs of changed rows this close are sent as one rectangle: a few rows more
// cost less than another rectangle to update.
constexpr int rows_joined = 8;
constexpr int cursor_rows = 2;  // the two bottom rows of its cell, like a VGA text cursor

// The first window pixel (from the area's edge) whose picture pixel is at or
// beyond picture_position, along an axis of picture_length pixels shown in
// area_length window pixels.
int first_window_pixel(int picture_position, int picture_length, int area_length) {
    const long long scaled = static_cast<long long>(picture_position) * area_length;
    return static_cast<int>((scaled + picture_length - 1) / picture_length);
}

}  // namespace

void window_picture(const Screen& screen, std::vector<std::uint8_t>& picture) {
    picture_indices(screen, picture);
    if (screen.mode->graphics) return;
    const int row = screen.cursor_row;
    const int column = screen.cursor_column;
    if (row < 1 || row > screen.mode->rows || column < 1 || column > screen.mode->columns) return;
    const auto line = static_cast<std::size_t>(screen.mode->columns) * console_cell_width;
    const auto ink = static_cast<std::uint8_t>(static_cast<unsigned>(screen.text_colour) & 15u);
    for (int y = console_cell_height - cursor_rows; y < console_cell_height; ++y) {
        const auto start = static_cast<std::size_t>((row - 1) * console_cell_height + y) * line +
                           static_cast<std::size_t>(column - 1) * console_cell_width;
        std::fill_n(picture.begin() + static_cast<std::ptrdiff_t>(start), console_cell_width, ink);
    }
}

std::vector<PixelRect> changed_rects(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                                     PictureSize size) {
    const auto width = static_cast<std::size_t>(std::max(size.width, 0));
    const auto count = width * static_cast<std::size_t>(std::max(size.height, 0));
    if (before.size() != count || after.size() != count) return {{0, 0, size.width, size.height}};
    std::vector<PixelRect> rects;
    int left = 0;
    int right = 0;   // one past the last changed column of the run
    int top = -1;    // first row of the run; -1 when there is none
    int bottom = 0;  // one past its last changed row
    const auto end_run = [&] {
        if (top >= 0) rects.push_back({left, top, right - left, bottom - top});
        top = -1;
    };
    for (int y = 0; y < size.height; ++y) {
        const std::uint8_t* old_row = before.data() + static_cast<std::size_t>(y) * width;
        const std::uint8_t* new_row = after.data() + static_cast<std::size_t>(y) * width;
        if (std::memcmp(old_row, new_row, width) == 0) continue;
        const auto first = std::mismatch(old_row, old_row + width, new_row).first - old_row;
        std::size_t last = width;
        while (last > 0 && old_row[last - 1] == new_row[last - 1]) --last;
        if (top >= 0 && y - bottom >= rows_joined) end_run();
        if (top < 0) {
            top = y;
            left = static_cast<int>(first);
            right = static_cast<int>(last);
        } else {
            left = std::min(left, static_cast<int>(first));
            right = std::max(right, static_cast<int>(last));
        }
        bottom = y + 1;
    }
    end_run();
    return rects;
}

PixelRect letterbox(int window_width, int window_height) {
    if (window_width <= 0 || window_height <= 0) return {};
    const int scale = std::min(window_width / area_width, window_height / area_height);
    int width = scale * area_width;
    int height = scale * area_height;
    if (scale == 0) {
        // Too small for one whole multiple: the largest 4:3 area.
        width = std::min(window_width, window_height * 4 / 3);
        height = width * 3 / 4;
    }
    return {(window_width - width) / 2, (window_height - height) / 2, width, height};
}

PixelRect full_screen_area(int screen_width, int screen_height) {
    const PixelRect whole = letterbox(screen_width, screen_height);
    if (whole.height * 4 >= screen_height * 3) return whole;
    const int width = std::min(screen_width, screen_height * 4 / 3);
    const int height = width * 3 / 4;
    return {(screen_width - width) / 2, (screen_height - height) / 2, width, height};
}

PixelRect draw_scaled(std::span<const std::uint8_t> picture, PictureSize size, PixelRect part,
                      const std::array<std::uint32_t, 16>& colours, PixelRect area, const WindowPixels& window) {
    if (size.width <= 0 || size.height <= 0 || area.width <= 0 || area.height <= 0 ||
        picture.size() < static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height))
        return {};
    // The part within the picture, then the window pixels that show it,
    // within the window.
    const int part_left = std::clamp(part.x, 0, size.width);
    const int part_right = std::clamp(part.x + part.width, part_left, size.width);
    const int part_top = std::clamp(part.y, 0, size.height);
    const int part_bottom = std::clamp(part.y + part.height, part_top, size.height);
    const int left = std::clamp(area.x + first_window_pixel(part_left, size.width, area.width), 0, window.width);
    const int right = std::clamp(area.x + first_window_pixel(part_right, size.width, area.width), left, window.width);
    const int top = std::clamp(area.y + first_window_pixel(part_top, size.height, area.height), 0, window.height);
    const int bottom =
        std::clamp(area.y + first_window_pixel(part_bottom, size.height, area.height), top, window.height);
    if (left == right || top == bottom) return {};

    // The picture column of every window column drawn.
    std::vector<int> source_column(static_cast<std::size_t>(right - left));
    for (int x = left; x < right; ++x)
        source_column[static_cast<std::size_t>(x - left)] =
            static_cast<int>(static_cast<long long>(x - area.x) * size.width / area.width);

    int previous_source_row = -1;
    const std::uint32_t* previous_line = nullptr;
    for (int y = top; y < bottom; ++y) {
        const int source_row = static_cast<int>(static_cast<long long>(y - area.y) * size.height / area.height);
        std::uint32_t* line = window.pixels + static_cast<std::ptrdiff_t>(y) * window.pitch + left;
        if (source_row == previous_source_row) {
            // A picture row shown on several window rows is converted once.
            std::memcpy(line, previous_line, source_column.size() * sizeof(std::uint32_t));
            continue;
        }
        const std::uint8_t* source = picture.data() + static_cast<std::size_t>(source_row) * size.width;
        for (std::size_t i = 0; i < source_column.size(); ++i) line[i] = colours[source[source_column[i]] & 15u];
        previous_source_row = source_row;
        previous_line = line;
    }
    return {left, top, right - left, bottom - top};
}

}  // namespace krz
