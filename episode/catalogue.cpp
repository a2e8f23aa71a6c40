// SPDX-License-Identifier: GPL-3.0-or-later
#include "episode/catalogue.h"

namespace krz {

// Joins the catalogue's base name to a suffix: for episode 2, key01 gives "key01.002", title1
// "title1.123".
std::string picture_file_name(Picture picture, int episode) {
    const PictureEntry& entry = catalogue_entry(picture);
    return std::string(entry.name) + (entry.shared ? std::string(".123") : episode_suffix(episode));
}

}  // namespace krz
