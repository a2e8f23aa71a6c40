#include "episode/picture.h"

#include "machine/failure.h"
#include "machine/files.h"

namespace krz {

void load_picture(const std::string& file, ImageStorage& storage) {
    load_image_file(file, storage.bytes());
    if (!storage.holds_whole_block()) fail(failure_text::bad_file_mode, file);
}

}  // namespace krz
