// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pictures.h"

namespace krz::editor {

void load_editor_pictures(PictureSet& pictures, int episode) { load_pictures(pictures, episode, Picture::title2); }

const ImageStorage* cell_picture(const PictureSet& pictures, int code) {
    const std::optional<Picture> picture = krz::cell_picture(code);  // the catalogue's, which this name hides
    return picture ? &pictures[*picture] : nullptr;
}

}  // namespace krz::editor
