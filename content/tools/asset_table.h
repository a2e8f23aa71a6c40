// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures of an episode: their storage capacities in the game and the
// largest size each may have where the game draws it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "episode/catalogue.h"

namespace krz::content {

struct Asset {
    std::string_view name;
    int capacity;   // 16-bit words of the game's storage
    int max_width;  // where it is drawn (a cell, the frame, the status row...)
    int max_height;
    bool shared;  // the title pictures carry .123 in every episode
};

namespace detail {

struct DrawnSize {
    int max_width;
    int max_height;
};

// The largest size of each picture of the catalogue, in its order.
// clang-format off
inline constexpr std::array<DrawnSize, picture_count> drawn_sizes{{
    {50, 50}, {50, 50}, {50, 50}, {50, 50},                        // the keys
    {50, 50}, {50, 50}, {50, 50}, {50, 50},                        // the doors
    {41, 41}, {41, 41}, {41, 41}, {41, 41}, {41, 41},              // the tank, the orb
    {50, 50}, {50, 50}, {50, 50}, {50, 50},                        // the wall pieces
    {50, 50}, {50, 50}, {50, 50}, {50, 50},                        // the wall blocks
    // The frame tile, 20 x 15 at most so the tiles meet; the sign of the
    // start room fits its walled alcove; the gauge stays under the status row.
    {20, 15}, {200, 80}, {420, 17},
    {50, 50},                                                      // the exit
    // title1 sits between the frame and title2, title2 above the title line.
    {487, 116}, {487, 178}, {402, 322},
}};
// clang-format on

constexpr std::array<Asset, picture_count> make_assets() {
    std::array<Asset, picture_count> out{};
    for (std::size_t i = 0; i < picture_count; ++i) {
        const PictureEntry& entry = picture_catalogue[i];
        out[i] = {entry.name, static_cast<int>(entry.capacity), drawn_sizes[i].max_width, drawn_sizes[i].max_height,
                  entry.shared};
    }
    return out;
}

}  // namespace detail

// In the game's loading order: the episode's catalogue and where each is drawn.
inline constexpr std::array<Asset, picture_count> assets = detail::make_assets();

inline std::optional<Asset> find_asset(std::string_view name) {
    const std::optional<Picture> picture = picture_named(name);
    if (!picture) return std::nullopt;
    return assets[static_cast<std::size_t>(*picture)];
}

// S(w, h): the bytes of a block.
constexpr std::int64_t block_bytes(int w, int h) { return 4 + 4 * std::int64_t{(w + 7) / 8} * h; }

// The converter's storage count N for a crop of (0, 0) to (w - 1, h - 1).
constexpr std::int64_t converter_storage(int w, int h) {
    const std::int64_t numerator = (std::int64_t{0} - (w - 1) + 1) * 2 + 7;
    const std::int64_t width_term = numerator >= 0 ? numerator / 8 : -((-numerator + 7) / 8);
    return width_term * (std::int64_t{0} - (h - 1) + 1) + 1004;
}

// Why a picture of w x h cannot be the asset: larger than where the game
// draws it, more than its storage, or more than grfconv can capture; nothing
// when it fits.
inline std::optional<std::string> misfit(const Asset& asset, int w, int h) {
    const std::string size = std::to_string(w) + " x " + std::to_string(h);
    if (w > asset.max_width || h > asset.max_height)
        return std::string(asset.name) + " is " + size + ", larger than " + std::to_string(asset.max_width) + " x " +
               std::to_string(asset.max_height);
    if (block_bytes(w, h) > 2 * std::int64_t{asset.capacity})
        return std::string(asset.name) + " (" + size + ") does not fit its storage";
    const std::int64_t n = converter_storage(w, h);
    if (2 * n < block_bytes(w, h) || n >= 16384)
        return std::string(asset.name) + " (" + size + ") cannot be captured by grfconv";
    return std::nullopt;
}

}  // namespace krz::content
