// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/file_steps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "machine/failure.h"

namespace krz {

namespace {

FileStepHook step_hook = nullptr;

}  // namespace

bool is_bare_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

FileStepHook set_file_step_hook(FileStepHook hook) {
    const FileStepHook previous = step_hook;
    step_hook = hook;
    return previous;
}

void announce_file_step(std::string_view step, const std::string& name) {
    if (step_hook != nullptr) step_hook(step, name);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

bool FileDescriptor::close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
}

std::string_view write_failure_text(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS: return failure_text::permission_denied;
    case ENAMETOOLONG: return failure_text::bad_file_name;
    // Something that is no regular file stands where the file goes.
    case EISDIR:
    case ENOTDIR:
    case ENOTEMPTY:
    case EEXIST:
    case ELOOP:
    case ENXIO:
    case ETXTBSY: return failure_text::bad_file_mode;
    // The folder, or a staged file, went away under the write.
    case ENOENT: return failure_text::file_not_found;
    default: return failure_text::disk_full;
    }
}

std::string_view read_failure_text(int error) {
    switch (error) {
    case EACCES:
    case EPERM: return failure_text::permission_denied;
    case ENAMETOOLONG: return failure_text::bad_file_name;
    default: return failure_text::file_not_found;
    }
}

std::size_t read_at(int fd, off_t offset, std::span<std::uint8_t> bytes, const std::string& name) {
    std::size_t have = 0;
    while (have < bytes.size()) {
        const ssize_t got = ::pread(fd, bytes.data() + have, bytes.size() - have, offset + static_cast<off_t>(have));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail(failure_text::bad_file_mode, name);
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    return have;
}

// Every byte the file services write goes through here: the one place that
// finishes short writes, and a step a test can stop at.
void write_at(int fd, off_t offset, std::span<const std::uint8_t> bytes, const std::string& name) {
    while (!bytes.empty()) {
        announce_file_step("write", name);
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) fail(write_failure_text(errno), name);
        if (written == 0) fail(failure_text::disk_full, name);
        bytes = bytes.subspan(static_cast<std::size_t>(written));
        offset += written;
    }
}

void sync_file(int fd, const std::string& name) {
    announce_file_step("sync", name);
    if (::fsync(fd) != 0) fail(failure_text::disk_full, name);
}

FileDescriptor open_to_read(const std::string& name, std::uint64_t* length) {
    // O_NONBLOCK: a named pipe without a writer, or a device, must not hold
    // the program; what it is is looked at once it is open.
    FileDescriptor fd(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.is_open()) {
        if (errno == ENOENT) return fd;
        fail(read_failure_text(errno), name);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) fail(failure_text::bad_file_mode, name);
    if (length != nullptr) *length = static_cast<std::uint64_t>(info.st_size);
    // O_NONBLOCK stays: it has no effect on a regular file (open(2)), whose
    // reads go on as usual, and clearing it would cost a call per file.
    return fd;
}

}  // namespace krz
