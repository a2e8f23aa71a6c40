// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures a program loads: one into its fixed storage, and the set of
// storages for the whole catalogue.

#include <array>
#include <cstddef>
#include <string>

#include "episode/catalogue.h"
#include "machine/image.h"

namespace krz {

// load_image_file, then a check that the block's own width and height fit the
// storage: a block that would need more bytes than the storage holds is
// refused with "Bad file mode", naming the file, so it can never be drawn from
// beyond its storage.
void load_picture(const std::string& file, ImageStorage& storage);

// A storage for every picture of the catalogue, each reserved with its
// capacity and all zero until loaded; kept until the program ends.
class PictureSet {
public:
    PictureSet();
    const ImageStorage& operator[](Picture picture) const { return storages_[static_cast<std::size_t>(picture)]; }
    ImageStorage& operator[](Picture picture) { return storages_[static_cast<std::size_t>(picture)]; }

private:
    std::array<ImageStorage, picture_count> storages_;
};

// Loads the episode's pictures in the catalogue's order, from the first up to
// and including last. A missing file stops the program with "File not found"
// naming it; a block larger than its storage with "Bad file mode".
void load_pictures(PictureSet& pictures, int episode, Picture last = Picture::menu01);

}  // namespace krz
