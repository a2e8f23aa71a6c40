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
#include "machine/numbers.h"

// Failure texts chosen where the table has no exact case:
// - a file that cannot be opened for reading, or cannot be created where a
//   missing file would be created empty: "File not found";
// - a read error on an open file (a folder given as a file, say): "Bad file mode";
// - every failure of a write, including creating the file, syncing it and
//   renaming it into place: "Disk full";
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
// Whole files are written under a short name of their own, whatever the
// target's length; the leading dot keeps it out of a plain listing.
constexpr std::string_view temporary_name_pattern = ".krz-XXXXXX";

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now and reports whether the close succeeded.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Every byte the file services write goes through here: the one seam where a
// write can fail (or be made to fail), and the one place that finishes short
// writes. Any failure is "Disk full".
void write_at(int fd, off_t offset, std::span<const std::uint8_t> bytes, const std::string& name) {
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) fail(failure_text::disk_full, name);
        bytes = bytes.subspan(static_cast<std::size_t>(written));
        offset += written;
    }
}

// Reads up to limit bytes from the start; a read error is "Bad file mode".
std::vector<std::uint8_t> read_up_to(int fd, std::size_t limit, const std::string& name) {
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 65536> chunk;
    while (bytes.size() < limit) {
        const std::size_t wanted = std::min(chunk.size(), limit - bytes.size());
        const ssize_t got = ::read(fd, chunk.data(), wanted);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail(failure_text::bad_file_mode, name);
        if (got == 0) break;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    }
    return bytes;
}

// Files are bare names in the current directory: a name that would lead out
// of it (a path, "." or "..") or that the system cannot take (empty, a NUL
// inside) is refused before anything is opened, created or written.
void require_bare_name(const std::string& name) {
    if (!is_bare_name(name)) fail(failure_text::bad_file_name, name);
}

// A name the file system refuses as too long is the name's fault; any other
// error is the operation's own failure.
std::string_view name_failure(int error, std::string_view otherwise) {
    return error == ENAMETOOLONG ? failure_text::bad_file_name : otherwise;
}

int open_or_fail(const std::string& name, int flags) {
    require_bare_name(name);
    const int fd = ::open(name.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) {
        const bool no_room = errno == ENOSPC || errno == EDQUOT;
        fail(name_failure(errno, no_room ? failure_text::disk_full : failure_text::file_not_found), name);
    }
    return fd;
}

mode_t new_file_mode(const std::string& name) {
    struct stat existing {};
    if (::stat(name.c_str(), &existing) == 0) return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

off_t record_offset(std::int64_t record, const std::string& name) {
    if (record < 1 || record > highest_record) fail(failure_text::bad_record_number, name);
    return static_cast<off_t>((record - 1) * static_cast<std::int64_t>(record_length));
}

void require_open(const RecordFile& file) {
    if (!file.is_open()) fail(failure_text::illegal_function_call, file.name());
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

bool is_bare_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

RecordFile::RecordFile(RecordFile&& other) noexcept : fd_(other.fd_), name_(std::move(other.name_)) {
    other.fd_ = -1;
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
    if (this != &other) {
        close_file(*this);
        fd_ = other.fd_;
        name_ = std::move(other.name_);
        other.fd_ = -1;
    }
    return *this;
}

RecordFile::~RecordFile() { close_file(*this); }

RecordFile open_records(const std::string& name) {
    RecordFile file;
    file.fd_ = open_or_fail(name, O_RDWR | O_CREAT);
    file.name_ = name;
    return file;
}

std::int16_t read_record(RecordFile& file, std::int64_t record) {
    require_open(file);
    const off_t offset = record_offset(record, file.name());
    // Bytes beyond the end stay 0.
    std::array<std::uint8_t, 2> bytes{};
    std::size_t have = 0;
    while (have < bytes.size()) {
        const ssize_t got = ::pread(file.fd_, bytes.data() + have, bytes.size() - have,
                                    offset + static_cast<off_t>(have));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail(failure_text::bad_file_mode, file.name());
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    return static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8));
}

void write_record(RecordFile& file, std::int64_t record, std::int16_t value) {
    require_open(file);
    write_value(file, file.fd_, record, value);
}

void write_record_single(RecordFile& file, std::int64_t record, float value) {
    require_open(file);
    write_value(file, file.fd_, record, value);
}

void close_file(RecordFile& file) {
    if (file.fd_ >= 0) ::close(file.fd_);
    file.fd_ = -1;
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : target_(std::move(other.target_)), temporary_(std::exchange(other.temporary_, {})) {}

StagedFile::~StagedFile() {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void StagedFile::commit() {
    if (temporary_.empty()) fail(failure_text::illegal_function_call, target_);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        fail(name_failure(errno, failure_text::disk_full), target_);
    }
    temporary_.clear();
}

// The bytes go to a temporary file that is renamed over the target only
// once every one of them is on disk, so a failure at any point leaves the
// old file as it was.
StagedFile stage_whole_file(const std::string& name, std::span<const std::uint8_t> bytes) {
    require_bare_name(name);
    std::string temporary(temporary_name_pattern);
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) fail(failure_text::disk_full, name);
    StagedFile staged(name, temporary);
    if (::fchmod(fd.get(), new_file_mode(name)) != 0) fail(failure_text::disk_full, name);
    write_at(fd.get(), 0, bytes, name);
    if (::fsync(fd.get()) != 0 || !fd.close()) fail(failure_text::disk_full, name);
    return staged;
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
    BinaryFile file(name, O_RDONLY);
    std::vector<std::int32_t> numbers;
    while (numbers.size() < count) {
        // Blanks and line ends before a number are skipped, so blank lines are too.
        std::uint8_t c = ' ';
        while (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (file.at_end()) fail(failure_text::input_past_end, name);
            c = file.read_byte();
        }
        // The value runs to a comma, a line end or the end of the file. Only
        // its start is kept: no number text is longer, and a line of any
        // length costs no memory.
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

BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      length_(other.length_),
      position_(other.position_),
      block_(std::move(other.block_)),
      block_start_(other.block_start_),
      name_(std::move(other.name_)) {}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        length_ = other.length_;
        position_ = other.position_;
        block_ = std::move(other.block_);
        block_start_ = other.block_start_;
        name_ = std::move(other.name_);
    }
    return *this;
}

BinaryFile::~BinaryFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::uint8_t BinaryFile::read_byte() {
    if (position_ >= length_) return 0;
    if (position_ < block_start_ || position_ - block_start_ >= block_.size()) {
        constexpr std::size_t block_length = 65536;
        block_.resize(block_length);
        std::size_t have = 0;
        while (have < block_length) {
            const ssize_t got = ::pread(fd_, block_.data() + have, block_length - have,
                                        static_cast<off_t>(position_ + have));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) fail(failure_text::bad_file_mode, name_);
            if (got == 0) break;
            have += static_cast<std::size_t>(got);
        }
        block_.resize(have);
        block_start_ = position_;
        if (block_.empty()) {  // the file shrank since it was opened
            ++position_;
            return 0;
        }
    }
    return block_[static_cast<std::size_t>(position_++ - block_start_)];
}

BinaryFile::BinaryFile(const std::string& name, int open_flags)
    : fd_(open_or_fail(name, open_flags)), name_(name) {
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) fail(failure_text::bad_file_mode, name);
    length_ = static_cast<std::uint64_t>(info.st_size);
}

BinaryFile open_binary(const std::string& name) { return BinaryFile(name, O_RDONLY | O_CREAT); }

std::size_t load_image_file(const std::string& name, std::span<std::uint8_t> storage) {
    FileDescriptor fd(open_or_fail(name, O_RDONLY));
    const std::vector<std::uint8_t> bytes = read_up_to(fd.get(), image_header_length + longest_image_data, name);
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
    std::vector<std::uint8_t> bytes{memory_image_mark, 0, 0, 0, 0, static_cast<std::uint8_t>(count & 0xFF),
                                    static_cast<std::uint8_t>(count >> 8)};
    bytes.insert(bytes.end(), storage.begin(), storage.begin() + static_cast<std::ptrdiff_t>(count));
    return stage_whole_file(name, bytes);
}

void save_image_file(const std::string& name, std::span<const std::uint8_t> storage, std::size_t count) {
    stage_image_file(name, storage, count).commit();
}

}  // namespace krz
