#pragma once
// Loading a picture of the game or the editor into its fixed storage.

#include <string>

#include "machine/image.h"

namespace krz {

// load_image_file, then a check that the block's own width and height fit the
// storage: a block that would need more bytes than the storage holds is
// refused with "Bad file mode", naming the file, so it can never be drawn from
// beyond its storage.
void load_picture(const std::string& file, ImageStorage& storage);

}  // namespace krz
