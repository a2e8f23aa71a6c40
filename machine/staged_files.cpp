// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/staged_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <random>
#include <utility>
#include <vector>

#include "machine/failure.h"

namespace krz {

namespace {

constexpr std::string_view temporary_prefix = ".krz-";
constexpr std::size_t temporary_letters = 6;
// The intent record of a change of several files is named after the first.
constexpr std::string_view record_prefix = ".krz-pair-";
// No record of ours is longer: a few names.
constexpr std::size_t longest_record = 4096;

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

// After a rename the folder's entry is synced too, so the new name outlives
// a crash of the machine; a folder that cannot be synced changes nothing.
void sync_folder() {
    const FileDescriptor folder(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.is_open()) ::fsync(folder.get());
}

// The replacement of a regular file keeps its permissions and, where we may
// give it away (root editing another user's folder), its owner.
void take_on_file(int fd, const std::string& name) {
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
    if (::fchmod(fd, mode) != 0) fail(write_failure_text(errno), name);
}

std::string record_name_of(const std::string& first_target) { return std::string(record_prefix) + first_target; }

bool lock_without_waiting(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The record lists each file's temporary name and target, every name ended
// by a NUL (names cannot hold one).
std::string record_text(std::span<StagedFile> files) {
    std::string text;
    for (const StagedFile& file : files) {
        text += file.temporary();
        text += '\0';
        text += file.target();
        text += '\0';
    }
    return text;
}

struct RecordedFile {
    std::string temporary;
    std::string target;
};

// Empty when the text is not a record of ours.
std::vector<RecordedFile> read_record_text(std::string_view text) {
    std::vector<std::string_view> names;
    while (!text.empty()) {
        const std::size_t end = text.find('\0');
        if (end == std::string_view::npos) return {};
        names.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    if (names.empty() || names.size() % 2 != 0) return {};
    std::vector<RecordedFile> files;
    for (std::size_t i = 0; i < names.size(); i += 2) {
        if (!is_temporary_name(names[i]) || !is_bare_name(names[i + 1]) || names[i + 1].starts_with(temporary_prefix)) {
            return {};
        }
        files.push_back({std::string(names[i]), std::string(names[i + 1])});
    }
    return files;
}

// Opens one of our own names to look at it: never through a link, never
// waiting; only regular files.
FileDescriptor open_own(const std::string& name, struct stat& info) {
    FileDescriptor fd(::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.is_open() && (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))) return FileDescriptor();
    return fd;
}

// Renames every recorded file that is still under its temporary name; the
// others were renamed before the interruption. The record goes last.
void finish_record(const std::string& record) {
    struct stat info {};
    const FileDescriptor fd = open_own(record, info);
    if (!fd.is_open() || !lock_without_waiting(fd.get())) return;  // not ours, or its writer still lives
    std::string text;
    if (static_cast<std::uint64_t>(info.st_size) <= longest_record) {
        text.resize(static_cast<std::size_t>(info.st_size));
        if (::pread(fd.get(), text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) return;
    }
    for (const RecordedFile& file : read_record_text(text)) {
        struct stat staged {};
        if (::lstat(file.temporary.c_str(), &staged) != 0 || !S_ISREG(staged.st_mode)) continue;
        if (::rename(file.temporary.c_str(), file.target.c_str()) != 0) return;  // kept for the next start
    }
    sync_folder();
    ::unlink(record.c_str());
}

// A temporary file nobody holds any more is a leftover of a program that
// died; one still locked is being written.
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
    if (::lstat(name.c_str(), &named) == 0 && same_file(named, info)) ::unlink(name.c_str());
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

bool is_temporary_name(std::string_view name) {
    return name.size() == temporary_prefix.size() + temporary_letters && name.starts_with(temporary_prefix) &&
           name.find_first_not_of(name_letters, temporary_prefix.size()) == std::string_view::npos;
}

int create_temporary_file(int folder, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = std::string(temporary_prefix) + random_letters();
        const int fd = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX);  // a new file: nobody else holds it
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : target_(std::move(other.target_)), temporary_(std::exchange(other.temporary_, {})), fd_(std::move(other.fd_)) {}

StagedFile::~StagedFile() {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void StagedFile::put_in_place() {
    if (temporary_.empty()) fail(failure_text::illegal_function_call, target_);
    announce_file_step("rename", target_);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail(write_failure_text(errno), target_);
    temporary_.clear();
}

void StagedFile::commit() {
    sync_file(fd_.get(), target_);
    put_in_place();
    sync_folder();
}

StagedFile begin_staged_file(const std::string& name) {
    if (!is_bare_name(name)) fail(failure_text::bad_file_name, name);
    announce_file_step("create", name);
    std::string temporary;
    FileDescriptor fd(create_temporary_file(AT_FDCWD, temporary));
    if (!fd.is_open()) fail(write_failure_text(errno), name);
    StagedFile staged(name, temporary, std::move(fd));
    take_on_file(staged.descriptor(), name);
    return staged;
}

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
    // What would stop a rename is looked for while nothing has changed yet.
    for (StagedFile& file : files) {
        struct stat target {};
        if (::lstat(file.target().c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
            fail(write_failure_text(EISDIR), file.target());
        }
        sync_file(file.descriptor(), file.target());
    }
    // From the moment the record is in place the change is decided: a start
    // after any interruption renames what is left.
    const std::string record_name = record_name_of(files.front().target());
    const std::string text = record_text(files);
    StagedFile record =
        stage_whole_file(record_name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    record.commit();  // its descriptor, and so its lock, stays until the end
    try {
        for (StagedFile& file : files) file.put_in_place();
    } catch (const Failure&) {
        // The files not yet renamed stay under their names for the next start.
        for (StagedFile& file : files) file.temporary_.clear();
        throw;
    }
    sync_folder();
    announce_file_step("remove", record_name);
    ::unlink(record_name.c_str());
}

bool is_unfinished(const std::string& first_target) {
    struct stat record {};
    return ::lstat(record_name_of(first_target).c_str(), &record) == 0;
}

void finish_interrupted_writes() {
    const std::vector<std::string> names = own_names_in_folder();
    for (const std::string& name : names) {
        if (name.starts_with(record_prefix)) finish_record(name);
    }
    for (const std::string& name : names) {
        if (is_temporary_name(name)) remove_if_abandoned(name);
    }
}

}  // namespace krz
