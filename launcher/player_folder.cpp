// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/player_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "machine/file_steps.h"
#include "machine/staged_files.h"

namespace krz::launcher {

namespace fs = std::filesystem;

namespace {

// Copies every byte; 0 or the errno of the failing read or write.
int copy_bytes(int from, int to) {
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(from, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
        for (ssize_t done = 0; done < got;) {
            const ssize_t written = ::write(to, chunk + done, static_cast<std::size_t>(got - done));
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) return errno;
            if (written == 0) return ENOSPC;
            done += written;
        }
    }
}

// Gives the temporary file the target's name unless something (the player's
// own file or link, or the copy of another launcher started at the same
// time) already has it; either way the temporary name is gone. 0 or errno.
int put_in_place_unless_taken(int folder, const std::string& temporary, const std::string& name) {
    if (::renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) return 0;
    int error = errno;
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP) {  // a file system without it: a hard link
        error = ::linkat(folder, temporary.c_str(), folder, name.c_str(), 0) == 0 ? 0 : errno;
        if (error == 0 || error == EEXIST) ::unlinkat(folder, temporary.c_str(), 0);
        return error == EEXIST ? 0 : error;
    }
    if (error == EEXIST) {
        ::unlinkat(folder, temporary.c_str(), 0);
        return 0;
    }
    return error;
}

// Copies one file in by way of a temporary name made exclusively in the
// folder, never through a link; its mode is set on the open copy. The copy
// is the player's to change, whatever the installed file's permissions.
std::string copy_in(const fs::path& from, int folder, const fs::path& to) {
    const auto problem = [&](std::string_view why) {
        return "cannot copy " + quoted(from) + " to " + quoted(to) + ": " + std::string(why);
    };
    const FileDescriptor source(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!source.is_open()) return problem(std::strerror(errno));
    struct stat info {};
    if (::fstat(source.get(), &info) != 0) return problem(std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return problem("not a regular file");
    ::fcntl(source.get(), F_SETFL, 0);  // a regular file: reads may wait as usual

    std::string temporary;
    FileDescriptor copy(create_temporary_file(folder, temporary));
    if (!copy.is_open()) return problem(std::strerror(errno));
    int error = copy_bytes(source.get(), copy.get());
    if (error == 0 && ::fchmod(copy.get(), (info.st_mode & 0777) | S_IRUSR | S_IWUSR) != 0) error = errno;
    if (error == 0 && ::fsync(copy.get()) != 0) error = errno;
    if (error == 0) error = put_in_place_unless_taken(folder, temporary, to.filename().string());
    if (error != 0) {
        ::unlinkat(folder, temporary.c_str(), 0);
        return problem(std::strerror(error));
    }
    return {};
}

bool is_set(const char* value) { return value != nullptr && *value != '\0'; }

// Syncs the folder holding path, so that path's name is on the disk.
void sync_folder_of(const fs::path& path) {
    const FileDescriptor parent(::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (parent.is_open()) ::fsync(parent.get());
}

}  // namespace

std::string quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

std::string printable(std::string_view line) {
    std::string shown(line);
    for (char& c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) c = '?';
    }
    return shown;
}

// The XDG base directory rules: an unset or empty XDG_DATA_HOME means
// ~/.local/share, and a relative one is ignored as invalid. A relative HOME
// is no home either.
FolderChoice player_folder(int episode, const char* xdg_data_home, const char* home) {
    FolderChoice choice;
    fs::path data_home;
    const bool xdg_relative = is_set(xdg_data_home) && !fs::path(xdg_data_home).is_absolute();
    if (xdg_relative) {
        choice.notes.push_back("XDG_DATA_HOME " + quoted(xdg_data_home) +
                               " is not an absolute path: ignored, as the XDG rules say");
    }
    if (is_set(xdg_data_home) && !xdg_relative) {
        data_home = xdg_data_home;
    } else if (is_set(home) && fs::path(home).is_absolute()) {
        data_home = fs::path(home) / ".local" / "share";
    } else {
        const std::string xdg_part =
            xdg_relative ? "XDG_DATA_HOME is not an absolute path" : "XDG_DATA_HOME is not set";
        const std::string home_part =
            is_set(home) ? "HOME " + quoted(home) + " is not an absolute path" : "HOME is not set";
        choice.error = "no folder for the player's files: " + xdg_part + " and " + home_part;
        return choice;
    }
    choice.folder = data_home / "korvanth" / ("episode" + std::to_string(episode));
    return choice;
}

std::string fill_player_folder(const fs::path& installed, const fs::path& folder) {
    std::error_code error;
    // The folders made here are synced into their parents, so that a saved
    // game, synced into its own folder, is not lost with the folder's name
    // when the power goes.
    std::vector<fs::path> made;
    for (fs::path at = fs::absolute(folder, error).lexically_normal(); !at.empty() && at != at.parent_path();
         at = at.parent_path()) {
        if (fs::exists(fs::symlink_status(at, error))) break;
        made.push_back(at);
    }
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder, error))
        return "cannot make the folder " + quoted(folder) + ": " +
               (error ? error.message() : std::string("a file is in its place"));
    for (auto at = made.rbegin(); at != made.rend(); ++at) sync_folder_of(*at);
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "cannot write in the folder " + quoted(folder) + ": " + std::strerror(errno);
    const FileDescriptor folder_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder_fd.is_open()) return "cannot open the folder " + quoted(folder) + ": " + std::strerror(errno);
    // The folder's writers take turns (staged_files.h): the copies are made,
    // and their temporary files live, under its lock, so that no program
    // starting in the folder takes one for a dead program's leftover.
    lock_folder(folder_fd.get());

    fs::directory_iterator entries(installed, error);
    if (error) return "cannot read the installed episode in " + quoted(installed) + ": " + error.message();
    bool copied = false;
    for (const fs::directory_entry& entry : entries) {
        if (!entry.is_regular_file(error)) continue;
        const fs::path target = folder / entry.path().filename();
        // symlink_status: a dangling link is the player's too, and stays.
        const fs::file_status status = fs::symlink_status(target, error);
        if (error && status.type() != fs::file_type::not_found)
            return "cannot look at " + quoted(target) + ": " + error.message();
        if (fs::exists(status)) continue;
        if (std::string problem = copy_in(entry.path(), folder_fd.get(), target); !problem.empty()) return problem;
        copied = true;
    }
    // The copies' names are on the disk before the program starts on them.
    if (copied) ::fsync(folder_fd.get());
    return {};
}

}  // namespace krz::launcher
