// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#include "machine/failure.h"
#include "machine/file_steps.h"
#include "machine/numbers.h"

// Failure texts chosen where the table has no exact case:
// - a file that cannot be opened for reading: "File not found"; one that
//   may not be read: "Permission denied";
// - a read error on an open file, a file that is not a regular one (a
//   folder, a named pipe, a device), or one longer than its kind can be:
//   "Bad file mode";
// - a write, a creation, a sync or a rename that the disk cannot hold:
//   "Disk full"; one the system refuses (a read-only file or folder):
//   "Permission denied"; a folder or a special file where a write goes:
//   "Bad file mode";
// - a name that is not a bare file name of the current directory, or one the
//   file system refuses as too long: "Bad file name";
// - save_image_file asked for more bytes than the storage holds or than the
//   16-bit length can say: "Illegal function call".

namespace krz {

namespace {

// The highest record number; larger ones would reach far beyond any disk.
constexpr std::int64_t highest_record = std::numeric_limits<std::int32_t>::max();
// An image file's data length is a 16-bit word.
constexpr std::size_t longest_image_data = 0xFFFF;
constexpr std::size_t image_header_length = 7;
constexpr std::uint8_t memory_image_mark = 0xFD;
// The most characters of one value in a number file that are looked at.
constexpr std::size_t longest_number_text = 4096;
// The longest number file looked at: eight numbers, or one, take a few
// dozen bytes; a file far longer is no number file, and is refused before
// it is read.
constexpr std::uint64_t longest_number_file = 1 << 20;

// Reads up to limit bytes from the start of a file of the given length (it
// may have grown since); a read error is "Bad file mode". The bytes go
// straight into the result, sized for the length and one byte more to meet
// the end (read_at stops there): no large buffer whose every page a start
// would have to fault in for a file of a few kilobytes.
std::vector<std::uint8_t> read_up_to(int fd, std::uint64_t length, std::size_t limit, const std::string& name) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::uint64_t>(length + 1, limit)));
    std::size_t have = read_at(fd, 0, bytes, name);
    while (have == bytes.size() && have < limit) {  // the file grew
        bytes.resize(std::min(limit, 2 * bytes.size()));
        have += read_at(fd, static_cast<off_t>(have), std::span(bytes).subspan(have), name);
    }
    bytes.resize(have);
    return bytes;
}

// Files are bare names in the current directory: a name that would lead out
// of it (a path, "." or "..") or that the system cannot take (empty, a NUL
// inside) is refused before anything is opened, created or written.
void require_bare_name(const std::string& name) {
    if (!is_bare_name(name)) fail(failure_text::bad_file_name, name);
}

FileDescriptor open_existing(const std::string& name, std::uint64_t* length = nullptr) {
    require_bare_name(name);
    FileDescriptor fd = open_to_read(name, length);
    if (!fd.is_open()) fail(failure_text::file_not_found, name);
    return fd;
}

// Copies the file read into the staged file: its first length bytes (its
// length when opened, whatever it grows to meanwhile), and of those only
// what the file really holds. A hole (a sparse file's unwritten range)
// stays a hole: the copy writes no more than the file's real bytes.
void copy_file(int from, int to, std::uint64_t length, const std::string& name) {
    std::array<std::uint8_t, 65536> chunk;
    const auto end = static_cast<off_t>(length);
    off_t at = 0;
    while (at < end) {
        off_t data = ::lseek(from, at, SEEK_DATA);
        if (data < 0 && errno == ENXIO) break;  // nothing but a hole to the end
        if (data < 0) data = at;                // holes unknown here: everything is data
        if (data >= end) break;
        off_t hole = ::lseek(from, data, SEEK_HOLE);
        if (hole < 0 || hole > end) hole = end;
        for (at = data; at < hole;) {
            const auto want = static_cast<std::size_t>(std::min<off_t>(hole - at, static_cast<off_t>(chunk.size())));
            const std::size_t got = read_at(from, at, std::span(chunk).first(want), name);
            if (got == 0) return;  // the file shrank: the copy ends with it
            write_at(to, at, std::span(chunk).first(got), name);
            at += static_cast<off_t>(got);
        }
    }
    struct stat copied {};
    if (::fstat(to, &copied) != 0) fail(failure_text::disk_full, name);
    if (copied.st_size < end) {  // a hole at the end: the length alone
        announce_file_step("write", name);
        if (::ftruncate(to, end) != 0) fail(write_failure_text(errno), name);
    }
}

off_t record_offset(std::int64_t record, const std::string& name) {
    if (record < 1 || record > highest_record) fail(failure_text::bad_record_number, name);
    return static_cast<off_t>((record - 1) * static_cast<std::int64_t>(record_length));
}

// Fills the gap between the file's end and offset with zeros, so that a write
// past the end extends the file with defined bytes; a gap larger than the free
// space is "Disk full" at once rather than after hours of writing.
void fill_gap(int fd, off_t offset, const std::string& name) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) fail(failure_text::disk_full, name);
    if (!S_ISREG(info.st_mode) || info.st_size >= offset) return;
    const auto gap = static_cast<std::uint64_t>(offset - info.st_size);
    struct statvfs space {};
    if (::fstatvfs(fd, &space) == 0 &&
        gap > static_cast<std::uint64_t>(space.f_bavail) * static_cast<std::uint64_t>(space.f_frsize)) {
        fail(failure_text::disk_full, name);
    }
    static constexpr std::array<std::uint8_t, 65536> zeros{};
    for (off_t at = info.st_size; at < offset;) {
        const auto length = static_cast<std::size_t>(std::min<off_t>(offset - at, zeros.size()));
        write_at(fd, at, std::span(zeros).first(length), name);
        at += static_cast<off_t>(length);
    }
}

}  // namespace

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(std::move(other.fd_)), open_(std::exchange(other.open_, false)), name_(std::move(other.name_)) {
    if (other.staged_) staged_.emplace(std::move(*other.staged_));
    other.staged_.reset();
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
    if (this != &other) {
        staged_.reset();
        if (other.staged_) staged_.emplace(std::move(*other.staged_));
        other.staged_.reset();
        fd_ = std::move(other.fd_);
        open_ = std::exchange(other.open_, false);
        name_ = std::move(other.name_);
    }
    return *this;
}

// Destroyed without close_file (a failure unwinding): a change is dropped.
RecordFile::~RecordFile() = default;

RecordFile open_records(const std::string& name, std::uint64_t longest) {
    require_bare_name(name);
    RecordFile file;
    // The folder's lock is taken first, so the file read is the one the
    // commit replaces: nothing another writer put in place meanwhile is lost.
    file.staged_.emplace(begin_staged_file(name));
    std::uint64_t length = 0;
    const FileDescriptor old = open_to_read(name, &length);
    if (length > longest) fail(failure_text::bad_file_mode, name);
    if (old.is_open()) copy_file(old.get(), file.staged_->descriptor(), length, name);
    file.fd_ = FileDescriptor(::dup(file.staged_->descriptor()));
    if (!file.fd_.is_open()) fail(failure_text::disk_full, name);
    file.open_ = true;
    file.name_ = name;
    return file;
}

RecordFile open_records_to_read(const std::string& name, std::uint64_t longest) {
    require_bare_name(name);
    RecordFile file;
    std::uint64_t length = 0;
    file.fd_ = open_to_read(name, &length);  // none: a missing file reads as empty
    if (length > longest) fail(failure_text::bad_file_mode, name);
    file.open_ = true;
    file.name_ = name;
    return file;
}

namespace {

std::int16_t record_value(const std::uint8_t* bytes) { return static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8)); }

}  // namespace

std::int16_t read_record(RecordFile& file, std::int64_t record) {
    if (!file.is_open()) fail(failure_text::illegal_function_call, file.name());
    const off_t offset = record_offset(record, file.name());
    // Bytes beyond the end stay 0.
    std::array<std::uint8_t, 2> bytes{};
    if (file.fd_.is_open()) read_at(file.fd_.get(), offset, bytes, file.name());
    return record_value(bytes.data());
}

void read_records(RecordFile& file, std::int64_t first, std::span<std::int16_t> values) {
    if (!file.is_open()) fail(failure_text::illegal_function_call, file.name());
    if (values.empty()) return;
    const off_t offset = record_offset(first, file.name());
    record_offset(first + static_cast<std::int64_t>(values.size()) - 1, file.name());
    // From the first record's start to the last one's value; bytes beyond the end stay 0.
    std::vector<std::uint8_t> bytes((values.size() - 1) * record_length + 2, 0);
    if (file.fd_.is_open()) read_at(file.fd_.get(), offset, bytes, file.name());
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = record_value(bytes.data() + i * record_length);
}

namespace {

template <typename Value>
void write_value(RecordFile& file, int fd, std::int64_t record, Value value) {
    static_assert(std::endian::native == std::endian::little, "record files are little-endian");
    const off_t offset = record_offset(record, file.name());
    std::array<std::uint8_t, sizeof(Value)> bytes;
    std::memcpy(bytes.data(), &value, sizeof(Value));
    fill_gap(fd, offset, file.name());
    write_at(fd, offset, bytes, file.name());
}

}  // namespace

void write_record(RecordFile& file, std::int64_t record, std::int16_t value) {
    if (!file.is_open() || !file.staged_) fail(failure_text::illegal_function_call, file.name());
    write_value(file, file.fd_.get(), record, value);
}

void write_record_single(RecordFile& file, std::int64_t record, float value) {
    if (!file.is_open() || !file.staged_) fail(failure_text::illegal_function_call, file.name());
    write_value(file, file.fd_.get(), record, value);
}

void close_file(RecordFile& file) {
    file.fd_.close();
    file.open_ = false;
    if (!file.staged_) return;
    // Taken out first: a commit that fails drops the change.
    StagedFile staged = std::move(*file.staged_);
    file.staged_.reset();
    staged.commit();
}

StagedFile stage_numbers(const std::string& name, std::span<const std::int64_t> numbers) {
    std::string text;
    for (const std::int64_t number : numbers) text += number_file_text(number) + "\r\n";
    return stage_whole_file(name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void write_numbers(const std::string& name, std::span<const std::int64_t> numbers) {
    stage_numbers(name, numbers).commit();
}

std::vector<std::int32_t> read_numbers(const std::string& name, std::size_t count) {
    BinaryFile file(name, false);
    if (file.file_length() > longest_number_file) fail(failure_text::bad_file_mode, name);
    std::vector<std::int32_t> numbers;
    while (numbers.size() < count) {
        // Blanks and line ends before a number are skipped, so blank lines are too.
        std::uint8_t c = ' ';
        while (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (file.at_end()) fail(failure_text::input_past_end, name);
            c = file.read_byte();
        }
        // The value runs to a comma, a line end or the end of the file. Only
        // its start is kept: no number text is longer.
        std::string value;
        while (c != ',' && c != '\r' && c != '\n') {
            if (value.size() < longest_number_text) value += static_cast<char>(c);
            if (file.at_end()) break;
            c = file.read_byte();
        }
        numbers.push_back(whole_number(number_value(value)));
    }
    return numbers;
}

std::uint8_t BinaryFile::read_byte() {
    if (position_ >= length_) return 0;
    if (position_ < block_start_ || position_ - block_start_ >= block_.size()) {
        // No more than the file holds: a small file is read into a small block.
        constexpr std::uint64_t longest_block = 65536;
        const auto block_length = static_cast<std::size_t>(std::min(longest_block, length_ - position_));
        block_.resize(block_length);
        block_.resize(read_at(fd_.get(), static_cast<off_t>(position_), block_, name_));
        block_start_ = position_;
        if (block_.empty()) {  // the file shrank since it was opened
            ++position_;
            return 0;
        }
    }
    return block_[static_cast<std::size_t>(position_++ - block_start_)];
}

BinaryFile::BinaryFile(const std::string& name, bool create_missing) : name_(name) {
    require_bare_name(name);
    fd_ = open_to_read(name, &length_);
    if (fd_.is_open()) return;
    if (!create_missing) fail(failure_text::file_not_found, name);
    // Created exclusively, so never through a link: a link that leads
    // nowhere, or a file made meanwhile, is not created and reads as empty.
    announce_file_step("create", name);
    const FileDescriptor created(::open(name.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!created.is_open() && errno != EEXIST && errno != ELOOP) fail(write_failure_text(errno), name);
}

BinaryFile open_binary(const std::string& name) { return BinaryFile(name, true); }

std::size_t load_image_file(const std::string& name, std::span<std::uint8_t> storage) {
    std::uint64_t file_length = 0;
    const FileDescriptor fd = open_existing(name, &file_length);
    if (file_length > image_header_length + longest_image_data) fail(failure_text::bad_file_mode, name);
    const std::vector<std::uint8_t> bytes =
        read_up_to(fd.get(), file_length, image_header_length + longest_image_data, name);
    if (bytes.size() < image_header_length) fail(failure_text::bad_file_mode, name);
    // The mark and the two source words are not checked.
    const std::size_t length = bytes[5] | (static_cast<std::size_t>(bytes[6]) << 8);
    if (bytes.size() - image_header_length < length) fail(failure_text::bad_file_mode, name);
    const std::size_t kept = std::min(length, storage.size());
    std::copy_n(bytes.begin() + image_header_length, kept, storage.begin());
    return length;
}

StagedFile stage_image_file(const std::string& name, std::span<const std::uint8_t> storage, std::size_t count) {
    if (count > storage.size() || count > longest_image_data) fail(failure_text::illegal_function_call, name);
    std::vector<std::uint8_t> bytes{
        memory_image_mark, 0, 0, 0, 0, static_cast<std::uint8_t>(count & 0xFF), static_cast<std::uint8_t>(count >> 8)};
    bytes.insert(bytes.end(), storage.begin(), storage.begin() + static_cast<std::ptrdiff_t>(count));
    return stage_whole_file(name, bytes);
}

void save_image_file(const std::string& name, std::span<const std::uint8_t> storage, std::size_t count) {
    stage_image_file(name, storage, count).commit();
}

}  // namespace krz
