#pragma once
// File services: record files, number text files, binary input and image
// files, all by bare name in the current directory.
//
// Names are bare file names: one with a path, ".", "..", an empty one or one
// with a NUL inside is refused with "Bad file name" before anything is opened,
// and so is one the file system refuses as too long. Every other write that
// fails ends in "Disk full". Whole-file writes (number files and image files)
// go to a temporary file of a short name of its own in the current directory
// that is renamed over the target only when complete, so a failed write
// leaves the old file whole, and any name the file system takes can be
// written.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace krz {

inline constexpr std::size_t record_length = 128;

// A name of a file in the current directory alone: not empty, not "." or
// "..", and with neither a "/" nor a NUL inside.
bool is_bare_name(std::string_view name);

// An open file of 128-byte records (RAII: closed at the latest when destroyed).
class RecordFile {
public:
    RecordFile() = default;
    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&& other) noexcept;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile();

    bool is_open() const { return fd_ >= 0; }
    const std::string& name() const { return name_; }

private:
    friend RecordFile open_records(const std::string& name);
    friend std::int16_t read_record(RecordFile& file, std::int64_t record);
    friend void write_record(RecordFile& file, std::int64_t record, std::int16_t value);
    friend void write_record_single(RecordFile& file, std::int64_t record, float value);
    friend void close_file(RecordFile& file);
    int fd_ = -1;
    std::string name_;
};

// Opens for reading and writing; creates an empty file when none exists.
RecordFile open_records(const std::string& name);
// The 2 bytes at (n - 1) * 128 as a signed 16-bit LE value; bytes beyond the
// end read as 0. n below 1 fails with "Bad record number".
std::int16_t read_record(RecordFile& file, std::int64_t record);
// Writes exactly 2 bytes (a signed 16-bit LE value) at the record's start.
void write_record(RecordFile& file, std::int64_t record, std::int16_t value);
// Writes exactly 4 bytes (an IEEE single, LE) at the record's start.
void write_record_single(RecordFile& file, std::int64_t record, float value);
void close_file(RecordFile& file);

// A whole file written to disk under a temporary name, waiting to be put in
// place of its target. A staged file never committed is removed when it is
// destroyed, so several files can be staged and then committed together:
// when any of them fails to stage, none of the targets changes. Failures
// name the target, never the temporary name.
class StagedFile {
public:
    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&&) = delete;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile();

    // Renames the temporary file over the target.
    void commit();

private:
    friend StagedFile stage_whole_file(const std::string& name, std::span<const std::uint8_t> bytes);
    StagedFile(std::string target, std::string temporary)
        : target_(std::move(target)), temporary_(std::move(temporary)) {}
    std::string target_;
    std::string temporary_;  // empty once committed or moved from
};

// Writes the bytes, synced, to a new temporary file for the named target.
StagedFile stage_whole_file(const std::string& name, std::span<const std::uint8_t> bytes);

// One number a line in the file form, each line ended by CR LF.
void write_numbers(const std::string& name, std::span<const std::int64_t> numbers);
StagedFile stage_numbers(const std::string& name, std::span<const std::int64_t> numbers);
// count numbers, each ended by a comma, a line end or the end of the file;
// blanks before a number are skipped. Values come back as whole numbers.
// A missing file: "File not found"; too few numbers: "Input past end of file".
std::vector<std::int32_t> read_numbers(const std::string& name, std::size_t count);

// An open binary input file (RAII). Created empty when missing. Bytes are
// read from the file as they are asked for, a block at a time, so a program
// that reads only the start of a huge file holds only that block.
class BinaryFile {
public:
    BinaryFile() = default;
    BinaryFile(BinaryFile&& other) noexcept;
    BinaryFile& operator=(BinaryFile&& other) noexcept;
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;
    ~BinaryFile();

    std::uint64_t file_length() const { return length_; }
    bool at_end() const { return position_ >= length_; }
    // The next byte; 0 past the end. A read error: "Bad file mode".
    std::uint8_t read_byte();
    const std::string& name() const { return name_; }

private:
    friend BinaryFile open_binary(const std::string& name);
    friend std::vector<std::int32_t> read_numbers(const std::string& name, std::size_t count);
    // Opens with the given open(2) flags; a file that is not a regular one: "Bad file mode".
    BinaryFile(const std::string& name, int open_flags);
    int fd_ = -1;
    std::uint64_t length_ = 0;
    std::uint64_t position_ = 0;
    std::vector<std::uint8_t> block_;  // the bytes from block_start_ on
    std::uint64_t block_start_ = 0;
    std::string name_;
};
BinaryFile open_binary(const std::string& name);

// Reads the 7-byte header and exactly L data bytes into the start of the
// storage; bytes beyond the storage are read and discarded. Returns L.
// Missing: "File not found"; short: "Bad file mode".
std::size_t load_image_file(const std::string& name, std::span<std::uint8_t> storage);
// Writes 253, two zero source words, L = count and the first count bytes.
void save_image_file(const std::string& name, std::span<const std::uint8_t> storage, std::size_t count);
StagedFile stage_image_file(const std::string& name, std::span<const std::uint8_t> storage, std::size_t count);

}  // namespace krz
