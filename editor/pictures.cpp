#include "editor/pictures.h"

namespace krz {

void load_editor_pictures(PictureSet& pictures, int episode) { load_pictures(pictures, episode, Picture::title2); }

const ImageStorage* cell_picture(const PictureSet& pictures, int code) {
    const std::optional<Picture> picture = cell_picture(code);
    return picture ? &pictures[*picture] : nullptr;
}

}  // namespace krz
