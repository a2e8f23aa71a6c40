// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File services: record files, number text files, binary input and image
// files, all by bare name in the current directory.
//
// Names are bare file names: one with a path, ".", "..", an empty one or one
// with a NUL inside is refused with "Bad file name" before anything is opened,
// and so is one the file system refuses as too long. Only regular files are
// read: a folder, a named pipe or a device is refused with "Bad file mode"
// at once, never waited on. A write that the disk cannot hold ends in "Disk
// full", one the system refuses (a read-only file or folder) in "Permission
// denied", one whose target is a folder or a special file in "Bad file
// mode"; every failure names the file the program asked for.
//
// Every write goes to a staged file (staged_files.h) that replaces its target
// only when complete, under the folder's lock, so a failed or interrupted
// write (a kill, a power loss) leaves the old file whole, two writers take
// turns, and nothing is ever written through a link: a link in the folder is
// read through, and a write replaces the link itself.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "machine/staged_files.h"

namespace krz {

inline constexpr std::size_t record_length = 128;

// An open file of 128-byte records (RAII). Opened to read, it reads the file
// as it is. Opened to change, it holds the folder's lock (staged_files.h)
// and works on a staged copy of the file, made under that lock, that
// replaces it at close_file: the records written between the open and the
// close land together or, when anything fails or the file is destroyed
// without close_file, not at all; and no other writer's change made in the
// meantime is lost.
class RecordFile {
public:
    RecordFile() = default;
    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&& other) noexcept;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile();

    bool is_open() const { return open_; }
    const std::string& name() const { return name_; }

private:
    friend RecordFile open_records(const std::string& name, std::uint64_t longest);
    friend RecordFile open_records_to_read(const std::string& name, std::uint64_t longest);
    friend std::int16_t read_record(RecordFile& file, std::int64_t record);
    friend void read_records(RecordFile& file, std::int64_t first, std::span<std::int16_t> values);
    friend void write_record(RecordFile& file, std::int64_t record, std::int16_t value);
    friend void write_record_single(RecordFile& file, std::int64_t record, float value);
    friend void close_file(RecordFile& file);
    FileDescriptor fd_;  // the file read, or the staged copy; none for a missing file read
    std::optional<StagedFile> staged_;
    bool open_ = false;
    std::string name_;
};

// Any length of a file.
inline constexpr std::uint64_t any_length = UINT64_MAX;

// Opens the file to change it; a missing file starts empty and is created by
// close_file. A file that may not be written: "Permission denied"; one
// longer than longest bytes: "Bad file mode", before anything is copied.
// The copy takes only the bytes the file really holds (a sparse file's
// holes stay holes).
RecordFile open_records(const std::string& name, std::uint64_t longest = any_length);
// Opens the file to read it only; a missing file reads as empty and is not
// created. One longer than longest bytes: "Bad file mode".
RecordFile open_records_to_read(const std::string& name, std::uint64_t longest = any_length);
// The 2 bytes at (n - 1) * 128 as a signed 16-bit LE value; bytes beyond the
// end read as 0. n below 1 fails with "Bad record number".
std::int16_t read_record(RecordFile& file, std::int64_t record);
// The records first, first + 1, ... into values, each as read_record reads
// it, in one read of the file.
void read_records(RecordFile& file, std::int64_t first, std::span<std::int16_t> values);
// Writes exactly 2 bytes (a signed 16-bit LE value) at the record's start.
void write_record(RecordFile& file, std::int64_t record, std::int16_t value);
// Writes exactly 4 bytes (an IEEE single, LE) at the record's start.
void write_record_single(RecordFile& file, std::int64_t record, float value);
// Closes the file; a file opened to change replaces the old one now.
void close_file(RecordFile& file);

// One number a line in the file form, each line ended by CR LF.
void write_numbers(const std::string& name, std::span<const std::int64_t> numbers);
StagedFile stage_numbers(const std::string& name, std::span<const std::int64_t> numbers);
// count numbers, each ended by a comma, a line end or the end of the file;
// blanks before a number are skipped. Values come back as whole numbers.
// A missing file: "File not found"; too few numbers: "Input past end of file";
// a file longer than any number file could be: "Bad file mode", at once.
std::vector<std::int32_t> read_numbers(const std::string& name, std::size_t count);

// An open binary input file (RAII). Created empty when missing (never through
// a link: a link that leads nowhere reads as an empty file). Bytes are
// read from the file as they are asked for, a block at a time, so a program
// that reads only the start of a huge file holds only that block.
class BinaryFile {
public:
    BinaryFile() = default;
    BinaryFile(BinaryFile&& other) noexcept = default;
    BinaryFile& operator=(BinaryFile&& other) noexcept = default;
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    std::uint64_t file_length() const { return length_; }
    bool at_end() const { return position_ >= length_; }
    // The next byte; 0 past the end. A read error: "Bad file mode".
    std::uint8_t read_byte();
    const std::string& name() const { return name_; }

private:
    friend BinaryFile open_binary(const std::string& name);
    friend std::vector<std::int32_t> read_numbers(const std::string& name, std::size_t count);
    // Opens to read; a missing file is created empty when create_missing is
    // set, and fails with "File not found" otherwise.
    BinaryFile(const std::string& name, bool create_missing);
    FileDescriptor fd_;  // none for a missing file read as empty
    std::uint64_t length_ = 0;
    std::uint64_t position_ = 0;
    std::vector<std::uint8_t> block_;  // the bytes from block_start_ on
    std::uint64_t block_start_ = 0;
    std::string name_;
};
BinaryFile open_binary(const std::string& name);

// Reads the 7-byte header and exactly L data bytes into the start of the
// storage; bytes beyond the storage are read and discarded. Returns L.
// Missing: "File not found"; short, or longer than any image file can be
// (looked at before reading): "Bad file mode".
std::size_t load_image_file(const std::string& name, std::span<std::uint8_t> storage);
// Writes 253, two zero source words, L = count and the first count bytes.
void save_image_file(const std::string& name, std::span<const std::uint8_t> storage, std::size_t count);
StagedFile stage_image_file(const std::string& name, std::span<const std::uint8_t> storage, std::size_t count);

}  // namespace krz
