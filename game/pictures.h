#pragma once
// The game's 28 pictures: each in a storage of fixed capacity, filled once at
// start-up from its image file and kept until the program ends.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "machine/image.h"

namespace krz::game {

// In loading order.
enum class Picture {
    key01, key02, key03, key04,
    door_y, door_m, door_g, door_p,
    tankn, tanke, tanks, tankw,
    tbot02,
    hwall01, vwall01, hwall02, vwall02,
    sqwall01, sqwall02, sqwall03, sqwall04,
    border01, krzkeys1, energy01, exit01,
    title1, title2, menu01,
};
inline constexpr std::size_t picture_count = 28;

struct PictureFile {
    std::string_view base_name;
    std::size_t capacity;  // 16-bit elements
    bool shared;           // ".123" in every episode instead of the episode's suffix
};
const PictureFile& picture_file(Picture picture);

// "tankn.001", "title1.123".
std::string picture_file_name(Picture picture, int episode);

class Pictures {
public:
    Pictures();  // every storage reserved with its capacity, all zero
    const ImageStorage& operator[](Picture picture) const { return storages_[static_cast<std::size_t>(picture)]; }
    ImageStorage& operator[](Picture picture) { return storages_[static_cast<std::size_t>(picture)]; }

private:
    std::array<ImageStorage, picture_count> storages_;
};

// Loads all 28 files in order. A missing file stops the game with "File not
// found" naming it; a block larger than its storage with "Bad file mode".
void load_pictures(Pictures& pictures, int episode);

}  // namespace krz::game
