// SPDX-License-Identifier: GPL-3.0-or-later
#include "episode/picture.h"

#include <utility>

#include "machine/failure.h"
#include "machine/files.h"

namespace krz {

namespace {

// Reserves one storage per catalogue entry at its listed capacity, then fills them from files in
// enum order, checking each block against its storage before the next.
template <std::size_t... I>
std::array<ImageStorage, picture_count> reserve_storages(std::index_sequence<I...>) {
    return {ImageStorage(picture_catalogue[I].capacity)...};
}

}  // namespace

void load_picture(const std::string& file, ImageStorage& storage) {
    load_image_file(file, storage.bytes());
    if (!storage.holds_whole_block()) fail(failure_text::bad_file_mode, file);
}

PictureSet::PictureSet() : storages_(reserve_storages(std::make_index_sequence<picture_count>{})) {}

void load_pictures(PictureSet& pictures, int episode, Picture last) {
    // The enum value doubles as the catalogue index: last = door_y runs i from 0 to 4, five files.
    for (std::size_t i = 0; i <= static_cast<std::size_t>(last); ++i) {
        const auto picture = static_cast<Picture>(i);
        load_picture(picture_file_name(picture, episode), pictures[picture]);
    }
}

}  // namespace krz
