#include "tests/faults/fixture_files.h"

#include <cctype>
#include <filesystem>

#include "common/files.h"
#include "common/level_file.h"
#include "tests/converter/gif_bytes.h"

namespace krz::test {

std::vector<std::uint8_t> patterned_level_file() {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(level_records) * record_length);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

std::vector<std::uint8_t> small_gif() {
    GifFile file = plain_gif(64, 48, 4);
    std::vector<int> pixels;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) pixels.push_back((x / 4 + y / 3) % 16);
    }
    file.raster = lzw_encode(4, pixels);
    return file.bytes();
}

const char* change_name(FileChange change) {
    switch (change) {
        case FileChange::vanished: return "vanished";
        case FileChange::emptied: return "emptied";
        case FileChange::halved: return "halved";
        case FileChange::folder_in_its_place: return "folder";
    }
    return "";
}

void apply_change(const std::string& file, FileChange change) {
    namespace fs = std::filesystem;
    switch (change) {
        case FileChange::vanished:
            fs::remove(file);
            break;
        case FileChange::emptied:
            fs::resize_file(file, 0);
            break;
        case FileChange::halved:
            fs::resize_file(file, fs::file_size(file) / 2);
            break;
        case FileChange::folder_in_its_place:
            fs::remove(file);
            fs::create_directories(file + "/inside");
            break;
    }
}

void PrintTo(const ChangedFile& changed, std::ostream* out) {
    *out << changed.file << " " << change_name(changed.change) << " -> "
         << (changed.failure != nullptr ? changed.failure : "goes on");
}

std::string changed_file_name(const ChangedFile& changed) {
    std::string name = std::string(changed.file) + "_" + change_name(changed.change);
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

}  // namespace krz::test
