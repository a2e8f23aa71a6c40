// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The low end of the file services: descriptors, the steps that change the
// disk, and the failure texts of the system calls behind them.
//
// Every step that changes the disk (a write, a sync, a rename, a removal)
// is announced to the step hook first, so that a test can stop a program at
// any one of them as a kill would, and see what the disk holds afterwards.

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace krz {

// A name of a file in the current directory alone: not empty, not "." or
// "..", and with neither a "/" nor a NUL inside.
bool is_bare_name(std::string_view name);

// Called before each step that changes the disk, with the step's kind
// ("create", "write", "sync", "rename", "remove") and the name it acts on;
// also, as "lock", between making a staged file and locking it.
using FileStepHook = void (*)(std::string_view step, const std::string& name);
// Installs the hook (null: none); returns the one it replaces.
FileStepHook set_file_step_hook(FileStepHook hook);
void announce_file_step(std::string_view step, const std::string& name);

// Closes at the latest when destroyed.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();
    int get() const { return fd_; }
    bool is_open() const { return fd_ >= 0; }
    // Closes now and reports whether the close succeeded.
    bool close();

private:
    int fd_;
};

// The failure text of a write, a creation or a rename that failed with this
// errno: a full disk is "Disk full", a refusal "Permission denied", a name
// too long "Bad file name", a folder or another file that is no regular
// one in the way "Bad file mode", a folder or file gone "File not found";
// anything else counts as "Disk full".
std::string_view write_failure_text(int error);
// The same for an open for reading: a missing file "File not found".
std::string_view read_failure_text(int error);

// Reads bytes.size() bytes at the offset, or up to the file's end, and
// returns how many it read; a failure is "Bad file mode".
std::size_t read_at(int fd, off_t offset, std::span<std::uint8_t> bytes, const std::string& name);
// Writes all the bytes at the offset; any failure ends in the write's text.
void write_at(int fd, off_t offset, std::span<const std::uint8_t> bytes, const std::string& name);
// Syncs the file; a failure is "Disk full".
void sync_file(int fd, const std::string& name);

// Opens a file of the current folder for reading without ever waiting (a
// named pipe or a device opens at once) and refuses anything but a regular
// file (a folder, a pipe, a device) with "Bad file mode". A link is read through. -1 with errno ENOENT
// when there is no such file; other open failures end in their text. When
// length is given it receives the file's length, from the same look that
// found the file regular.
FileDescriptor open_to_read(const std::string& name, std::uint64_t* length = nullptr);

}  // namespace krz
