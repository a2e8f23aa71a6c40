/*
 * Ties each picture to its image file and storage size, then fills the storages from those files.
 * One table, indexed by the numeric value of Picture, gives the constructor its capacities and the
 * loader its file names, so table, enumeration and storages must keep the same order.
 */
#include "game/pictures.h"

#include <utility>

#include "episode/level_file.h"
#include "episode/picture.h"

namespace krz::game {

namespace {

// A row out of place would pair a picture with another one's file and capacity. One row too few
// still compiles and leaves the last entry with an empty name and capacity 0.
constexpr std::array<PictureFile, picture_count> picture_files = {{
    {"key01", 1521, false},    {"key02", 1521, false},    {"key03", 1521, false},
    {"key04", 1521, false},    {"door_y", 1521, false},   {"door_m", 1521, false},
    {"door_g", 1521, false},   {"door_p", 1521, false},   {"tankn", 1400, false},
    {"tanke", 1400, false},    {"tanks", 1400, false},    {"tankw", 1400, false},
    {"tbot02", 1400, false},   {"hwall01", 1521, false},  {"vwall01", 1521, false},
    {"hwall02", 1521, false},  {"vwall02", 1521, false},  {"sqwall01", 1521, false},
    {"sqwall02", 1521, false}, {"sqwall03", 1521, false}, {"sqwall04", 1521, false},
    {"border01", 1056, false}, {"krzkeys1", 4982, false}, {"energy01", 1739, false},
    {"exit01", 1521, false},   {"title1", 11606, true},   {"title2", 12443, true},
    {"menu01", 10657, true},
}};

template <std::size_t... I>
std::array<ImageStorage, picture_count> reserve_storages(std::index_sequence<I...>) {
    // Expands to one constructor call per index, in table order, so that each storage gets its own
    // capacity.
    return {ImageStorage(picture_files[I].capacity)...};
}

}  // namespace

const PictureFile& picture_file(Picture picture) { return picture_files[static_cast<std::size_t>(picture)]; }

std::string picture_file_name(Picture picture, int episode) {
    const PictureFile& file = picture_file(picture);
    return std::string(file.base_name) + (file.shared ? std::string(".123") : episode_suffix(episode));
}

Pictures::Pictures() : storages_(reserve_storages(std::make_index_sequence<picture_count>{})) {}

void load_pictures(Pictures& pictures, int episode) {
    for (std::size_t i = 0; i < picture_count; ++i) {
        const auto picture = static_cast<Picture>(i);
        load_picture(picture_file_name(picture, episode), pictures[picture]);
    }
}

}  // namespace krz::game
