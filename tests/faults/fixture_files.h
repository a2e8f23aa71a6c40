#pragma once
// Files the fault tests start from, beyond the programs' own fixtures.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace krz::test {

// A whole level file (10800 records of 128 bytes) in which every byte
// differs from its neighbours, so that any byte a program should not have
// written shows.
std::vector<std::uint8_t> patterned_level_file();

// A 64 x 48, 16-colour GIF87a picture.
std::vector<std::uint8_t> small_gif();

// What can become of a file between two runs.
enum class FileChange { vanished, emptied, halved, folder_in_its_place };
const char* change_name(FileChange change);
void apply_change(const std::string& file, FileChange change);

// A case of a file changed between runs and what the next run must meet:
// the failure text naming the file (or the place given), or nullptr when the
// program goes on.
struct ChangedFile {
    const char* file;
    FileChange change;
    const char* failure;
    const char* where = nullptr;
    const char* place() const { return where != nullptr ? where : file; }
};
void PrintTo(const ChangedFile& changed, std::ostream* out);
// For test names: the file and the change, in letters and digits.
std::string changed_file_name(const ChangedFile& changed);

}  // namespace krz::test
