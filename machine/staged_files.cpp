// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/staged_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <optional>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "machine/failure.h"

namespace krz {

namespace {

constexpr std::string_view temporary_prefix = ".krz-";
constexpr std::size_t temporary_letters = 6;
// The intent record of a change of several files is named after the first.
constexpr std::string_view record_prefix = ".krz-pair-";
// What stood at a record's name and was no record of ours goes here, for
// the player to look at: never followed, never removed.
constexpr std::string_view set_aside_prefix = ".krz-bad-pair-";
// No record of ours is longer: a few names, lengths and checksums.
constexpr std::size_t longest_record = 4096;
// The first field of a record that carries each file's length and checksum.
constexpr std::string_view record_mark = "krz-pair-2";
// A staged file of a pair is read back for its checksum; pairs are small.
constexpr std::size_t longest_paired_file = 1 << 20;

constexpr std::string_view name_letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string random_letters() {
    static std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), static_cast<unsigned>(::getpid()),
                           static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
        return std::mt19937_64(seed);
    }();
    std::uniform_int_distribution<std::size_t> pick(0, name_letters.size() - 1);
    std::string letters;
    for (std::size_t i = 0; i < temporary_letters; ++i) letters += name_letters[pick(generator)];
    return letters;
}

// ---- the folder's lock ----

int lock_depth = 0;
int lock_fd = -1;

void take_lock(int fd) {
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {}
}

// ---- names and files ----

// The folder's entries are synced, so that the names made, renamed or
// removed in it outlive a crash of the machine; a folder that cannot be
// synced changes nothing.
void sync_folder() {
    const FileDescriptor folder(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.is_open()) ::fsync(folder.get());
}

// A file where a write goes must be a regular file that we may write, a
// link (replaced itself), or nothing yet.
void require_replaceable(const std::string& name, const std::string& shown) {
    struct stat named {};
    if (::lstat(name.c_str(), &named) != 0) return;
    if (S_ISLNK(named.st_mode)) return;
    if (!S_ISREG(named.st_mode)) fail(failure_text::bad_file_mode, shown);
    if (::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EROFS)) {
        fail(failure_text::permission_denied, shown);
    }
}

// The replacement of a regular file keeps its permissions and, where we may
// give it away (root editing another user's folder), its owner.
void take_on_file(int fd, const std::string& name, const std::string& shown) {
    struct stat existing {};
    mode_t mode = 0;
    if (::lstat(name.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        mode = existing.st_mode & 07777;
        if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
            [[maybe_unused]] const int ignored = ::fchown(fd, existing.st_uid, existing.st_gid);
        }
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // The mode is set on the open file itself, never through a name.
    if (::fchmod(fd, mode) != 0) fail(write_failure_text(errno), shown);
}

std::string record_name_of(const std::string& first_target) { return std::string(record_prefix) + first_target; }

bool lock_without_waiting(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// FNV-1a, 64 bits: enough to tell a file's new contents from its old.
std::uint64_t checksum(std::span<const std::uint8_t> bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string hex(std::uint64_t value) {
    static constexpr std::string_view digits = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = digits[value & 15];
        value >>= 4;
    }
    return text;
}

// Opens one of our own names to look at it: never through a link, never
// waiting; only regular files.
FileDescriptor open_own(const std::string& name, struct stat& info) {
    FileDescriptor fd(::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.is_open() && (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))) return FileDescriptor();
    return fd;
}

// The whole of a regular file no longer than limit (never through a link);
// none otherwise.
std::optional<std::vector<std::uint8_t>> own_bytes(const std::string& name, std::size_t limit) {
    struct stat info {};
    const FileDescriptor fd = open_own(name, info);
    if (!fd.is_open() || static_cast<std::uint64_t>(info.st_size) > limit) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t have = 0;
    while (have < bytes.size()) {
        const ssize_t got = ::pread(fd.get(), bytes.data() + have, bytes.size() - have, static_cast<off_t>(have));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return std::nullopt;
        have += static_cast<std::size_t>(got);
    }
    return bytes;
}

// ---- intent records ----

// A record names, for every file of the change, its temporary name and its
// target, and (from the second form on) the length and checksum of its new
// contents: the mark, then four fields a file, every field ended by a NUL
// (names cannot hold one). The first form, without mark, length or
// checksum, is still read: a start may meet one left by an older version.
struct RecordedFile {
    std::string temporary;
    std::string target;
    bool checked = false;  // the length and the checksum are known
    std::uint64_t length = 0;
    std::uint64_t sum = 0;
};

std::optional<std::uint64_t> number_field(std::string_view text, int base) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool sound_names(std::string_view temporary, std::string_view target) {
    return is_temporary_name(temporary) && is_bare_name(target) && !target.starts_with(temporary_prefix);
}

// Empty when the text is not a record of ours.
std::vector<RecordedFile> read_record_text(std::string_view text) {
    std::vector<std::string_view> fields;
    while (!text.empty()) {
        const std::size_t end = text.find('\0');
        if (end == std::string_view::npos) return {};
        fields.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    std::vector<RecordedFile> files;
    if (!fields.empty() && fields.front() == record_mark) {
        if (fields.size() < 5 || (fields.size() - 1) % 4 != 0) return {};
        for (std::size_t i = 1; i < fields.size(); i += 4) {
            const auto length = number_field(fields[i + 2], 10);
            const auto sum = number_field(fields[i + 3], 16);
            if (!sound_names(fields[i], fields[i + 1]) || !length || !sum) return {};
            files.push_back({std::string(fields[i]), std::string(fields[i + 1]), true, *length, *sum});
        }
        return files;
    }
    if (fields.empty() || fields.size() % 2 != 0) return {};
    for (std::size_t i = 0; i < fields.size(); i += 2) {
        if (!sound_names(fields[i], fields[i + 1])) return {};
        files.push_back({std::string(fields[i]), std::string(fields[i + 1])});
    }
    return files;
}

// Whether the name holds exactly the recorded contents.
bool holds(const std::string& name, const RecordedFile& file) {
    const auto bytes = own_bytes(name, longest_paired_file);
    return bytes && bytes->size() == file.length && checksum(*bytes) == file.sum;
}

// Moves what is at a record's name out of the way, to a name of its own
// that nothing of ours follows or removes. Under the folder's lock, so the
// name looked for stays free until the rename.
void set_aside(const std::string& record) {
    const std::string base = std::string(set_aside_prefix) + record.substr(record_prefix.size());
    for (int n = 1; n <= 100; ++n) {
        const std::string aside = n == 1 ? base : base + "." + std::to_string(n);
        struct stat taken {};
        if (::lstat(aside.c_str(), &taken) == 0 || errno != ENOENT) continue;
        announce_file_step("rename", record);
        if (::rename(record.c_str(), aside.c_str()) == 0) sync_folder();
        return;
    }
}

// Finishes, drops or keeps one recorded change, as the disk tells.
// The names of the temporary files a record still relies on go to kept.
void finish_record(const std::string& record, std::set<std::string>& kept) {
    struct stat named {};
    if (::lstat(record.c_str(), &named) != 0) return;
    if (!S_ISREG(named.st_mode)) {  // a folder, a link, a named pipe, a device: no record of ours
        set_aside(record);
        return;
    }
    struct stat info {};
    const FileDescriptor fd = open_own(record, info);
    if (!fd.is_open() || !same_file(named, info)) return;
    if (!lock_without_waiting(fd.get())) return;  // its writer still lives
    std::vector<RecordedFile> files;
    if (static_cast<std::uint64_t>(info.st_size) <= longest_record) {
        std::string text(static_cast<std::size_t>(info.st_size), '\0');
        if (::pread(fd.get(), text.data(), text.size(), 0) == static_cast<ssize_t>(text.size())) {
            files = read_record_text(text);
        }
    }
    if (files.empty()) {
        set_aside(record);
        return;
    }
    // Each file is staged (its temporary file holds the new contents), done
    // (its target does), or neither: then it never reached the disk.
    std::vector<bool> staged;
    bool any_done = false;
    bool any_missing = false;
    for (const RecordedFile& file : files) {
        struct stat temporary {};
        const bool present = ::lstat(file.temporary.c_str(), &temporary) == 0 && S_ISREG(temporary.st_mode);
        if (!file.checked) {  // the first form: a file not under its temporary name was renamed
            staged.push_back(present);
            continue;
        }
        const bool is_staged = present && holds(file.temporary, file);
        const bool is_done = !is_staged && holds(file.target, file);
        staged.push_back(is_staged);
        any_done = any_done || is_done;
        any_missing = any_missing || (!is_staged && !is_done);
    }
    if (any_missing && any_done) {  // half renamed and half lost: nothing can make it whole
        for (const RecordedFile& file : files) kept.insert(file.temporary);
        return;
    }
    if (!any_missing) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (!staged[i]) continue;
            announce_file_step("rename", files[i].target);
            if (::rename(files[i].temporary.c_str(), files[i].target.c_str()) != 0) {
                for (const RecordedFile& file : files) kept.insert(file.temporary);
                return;  // kept for the next start
            }
        }
        sync_folder();
    }
    // Finished, or dropped (nothing was renamed, the old files stand): the
    // temporary files left are removed with the other leftovers.
    announce_file_step("remove", record);
    ::unlink(record.c_str());
}

// A temporary file nobody holds any more is a leftover of a program that
// died; one still locked is being written (by a program that took no folder
// lock, as an older version).
void remove_if_abandoned(const std::string& name) {
    struct stat named {};
    if (::lstat(name.c_str(), &named) != 0) return;
    if (S_ISLNK(named.st_mode)) {  // never one of ours: a link under our name leads nowhere we write
        ::unlink(name.c_str());
        return;
    }
    struct stat info {};
    const FileDescriptor fd = open_own(name, info);
    if (!fd.is_open() || !lock_without_waiting(fd.get())) return;
    if (::lstat(name.c_str(), &named) == 0 && same_file(named, info)) {
        announce_file_step("remove", name);
        ::unlink(name.c_str());
    }
}

std::vector<std::string> own_names_in_folder() {
    std::vector<std::string> names;
    DIR* folder = ::opendir(".");
    if (folder == nullptr) return names;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (name.starts_with(temporary_prefix)) names.emplace_back(name);
    }
    ::closedir(folder);
    return names;
}

}  // namespace

// The making and the committing of staged files.
struct StagedFiles {
    static StagedFile begin(const std::string& name, const std::string& shown) {
        if (!is_bare_name(name)) fail(failure_text::bad_file_name, shown);
        FolderLock lock;  // before anything is looked at or made
        require_replaceable(name, shown);
        announce_file_step("create", shown);
        std::string temporary;
        FileDescriptor fd(create_temporary_file(AT_FDCWD, temporary));
        if (!fd.is_open()) fail(write_failure_text(errno), shown);
        StagedFile staged(std::move(lock), name, shown, temporary, std::move(fd));
        take_on_file(staged.descriptor(), name, shown);
        return staged;
    }

    static void put_in_place(StagedFile& file) { file.put_in_place(); }

    // The files of a change are looked at in their final form: each one's
    // length and checksum go into the record.
    static std::string record_text(std::span<StagedFile> files, const std::string& shown) {
        std::string text(record_mark);
        text += '\0';
        for (const StagedFile& file : files) {
            struct stat info {};
            if (::fstat(file.descriptor(), &info) != 0 ||
                static_cast<std::uint64_t>(info.st_size) > longest_paired_file) {
                fail(failure_text::illegal_function_call, shown);
            }
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
            if (read_at(file.descriptor(), 0, bytes, file.shown_) != bytes.size()) {
                fail(failure_text::bad_file_mode, file.shown_);
            }
            for (const std::string& field :
                 {file.temporary(), file.target(), std::to_string(bytes.size()), hex(checksum(bytes))}) {
                text += field;
                text += '\0';
            }
        }
        return text;
    }

    // Files whose new names are not yet there stay under their temporary
    // names for the next start, which finishes the change.
    static void keep_for_the_next_start(std::span<StagedFile> files) {
        for (StagedFile& file : files) file.temporary_.clear();
    }
};

FolderLock::FolderLock() {
    if (lock_depth++ > 0) return;
    lock_fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock_fd >= 0) take_lock(lock_fd);
}

FolderLock::FolderLock(FolderLock&& other) noexcept : held_(std::exchange(other.held_, false)) {}

FolderLock::~FolderLock() {
    if (!held_ || --lock_depth > 0) return;
    if (lock_fd >= 0) ::close(lock_fd);  // the lock goes with the descriptor
    lock_fd = -1;
}

void lock_folder(int folder) { take_lock(folder); }

bool is_temporary_name(std::string_view name) {
    return name.size() == temporary_prefix.size() + temporary_letters && name.starts_with(temporary_prefix) &&
           name.find_first_not_of(name_letters, temporary_prefix.size()) == std::string_view::npos;
}

int create_temporary_file(int folder, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = std::string(temporary_prefix) + random_letters();
        const int fd = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // A new file, made under the folder's lock: no clean-up looks at
            // it before it is locked, and nobody else holds it.
            announce_file_step("lock", name);
            ::flock(fd, LOCK_EX);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : lock_(std::move(other.lock_)),
      target_(std::move(other.target_)),
      shown_(std::move(other.shown_)),
      temporary_(std::exchange(other.temporary_, {})),
      fd_(std::move(other.fd_)) {}

StagedFile::~StagedFile() {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void StagedFile::put_in_place() {
    if (temporary_.empty()) fail(failure_text::illegal_function_call, shown_);
    announce_file_step("rename", shown_);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail(write_failure_text(errno), shown_);
    temporary_.clear();
}

void StagedFile::commit() {
    require_replaceable(target_, shown_);
    sync_file(fd_.get(), shown_);
    put_in_place();
    sync_folder();
}

StagedFile begin_staged_file(const std::string& name) { return StagedFiles::begin(name, name); }

StagedFile stage_whole_file(const std::string& name, std::span<const std::uint8_t> bytes) {
    StagedFile staged = begin_staged_file(name);
    write_at(staged.descriptor(), 0, bytes, name);
    // Not synced here: commit and commit_together sync every file just
    // before its rename, and a second sync of the same bytes costs a round
    // trip to the disk for nothing.
    return staged;
}

void commit_together(std::span<StagedFile> files) {
    if (files.empty()) return;
    if (files.size() == 1) {
        files.front().commit();
        return;
    }
    // Failures name the player's file, never the record.
    const std::string& shown = files.front().target();
    const std::string record_name = record_name_of(shown);
    // What would stop a rename is looked for while nothing has changed yet.
    for (StagedFile& file : files) {
        require_replaceable(file.target(), file.target());
        sync_file(file.descriptor(), file.target());
    }
    struct stat at_record {};
    if (::lstat(record_name.c_str(), &at_record) == 0 && !S_ISREG(at_record.st_mode)) {
        fail(failure_text::bad_file_mode, shown);
    }
    const std::string text = StagedFiles::record_text(files, shown);
    StagedFile record = StagedFiles::begin(record_name, shown);
    write_at(record.descriptor(), 0, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), shown);
    sync_file(record.descriptor(), shown);
    // The staged files' names, and the record's, are on the disk before the
    // record takes its name; the record's name is before the first rename
    // relies on it. From then on the change is decided: a start after any
    // interruption renames what is left.
    sync_folder();
    StagedFiles::put_in_place(record);  // its descriptor, and so its lock, stays until the end
    sync_folder();
    try {
        for (StagedFile& file : files) StagedFiles::put_in_place(file);
    } catch (const Failure&) {
        StagedFiles::keep_for_the_next_start(files);
        throw;
    }
    sync_folder();
    announce_file_step("remove", shown);
    ::unlink(record_name.c_str());
}

bool is_unfinished(const std::string& first_target) {
    struct stat record {};
    return ::lstat(record_name_of(first_target).c_str(), &record) == 0;
}

void finish_interrupted_writes() {
    const FolderLock lock;
    const std::vector<std::string> names = own_names_in_folder();
    std::set<std::string> kept;
    for (const std::string& name : names) {
        if (name.starts_with(record_prefix)) finish_record(name, kept);
    }
    for (const std::string& name : names) {
        if (is_temporary_name(name) && !kept.contains(name)) remove_if_abandoned(name);
    }
}

}  // namespace krz
