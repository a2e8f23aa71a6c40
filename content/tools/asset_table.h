#pragma once
// The pictures of an episode: their storage capacities in the game and the
// largest size each may have where the game draws it.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace krz::content {

struct Asset {
    std::string_view name;
    int capacity;    // 16-bit words of the game's storage
    int max_width;   // where it is drawn (a cell, the frame, the status row...)
    int max_height;
    bool shared;     // the title pictures carry .123 in every episode
};

// In the game's loading order.
inline constexpr std::array<Asset, 28> assets{{
    {"key01", 1521, 50, 50, false},    {"key02", 1521, 50, 50, false},    {"key03", 1521, 50, 50, false},
    {"key04", 1521, 50, 50, false},    {"door_y", 1521, 50, 50, false},   {"door_m", 1521, 50, 50, false},
    {"door_g", 1521, 50, 50, false},   {"door_p", 1521, 50, 50, false},   {"tankn", 1400, 41, 41, false},
    {"tanke", 1400, 41, 41, false},    {"tanks", 1400, 41, 41, false},    {"tankw", 1400, 41, 41, false},
    {"tbot02", 1400, 41, 41, false},   {"hwall01", 1521, 50, 50, false},  {"vwall01", 1521, 50, 50, false},
    {"hwall02", 1521, 50, 50, false},  {"vwall02", 1521, 50, 50, false},  {"sqwall01", 1521, 50, 50, false},
    {"sqwall02", 1521, 50, 50, false}, {"sqwall03", 1521, 50, 50, false}, {"sqwall04", 1521, 50, 50, false},
    // The frame tile, 20 x 15 at most so the tiles meet; the sign of the
    // start room fits its walled alcove; the gauge stays under the status row.
    {"border01", 1056, 20, 15, false}, {"krzkeys1", 4982, 200, 80, false}, {"energy01", 1739, 420, 17, false},
    {"exit01", 1521, 50, 50, false},
    // title1 sits between the frame and title2, title2 above the title line.
    {"title1", 11606, 487, 116, true}, {"title2", 12443, 487, 178, true}, {"menu01", 10657, 402, 322, true},
}};

inline std::optional<Asset> find_asset(std::string_view name) {
    for (const Asset& asset : assets)
        if (asset.name == name) return asset;
    return std::nullopt;
}

// S(w, h): the bytes of a block.
constexpr std::int64_t block_bytes(int w, int h) { return 4 + 4 * std::int64_t{(w + 7) / 8} * h; }

// The converter's storage count N for a crop of (0, 0) to (w - 1, h - 1).
constexpr std::int64_t converter_storage(int w, int h) {
    const std::int64_t numerator = (std::int64_t{0} - (w - 1) + 1) * 2 + 7;
    const std::int64_t width_term = numerator >= 0 ? numerator / 8 : -((-numerator + 7) / 8);
    return width_term * (std::int64_t{0} - (h - 1) + 1) + 1004;
}

}  // namespace krz::content
