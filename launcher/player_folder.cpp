#include "launcher/player_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace krz::launcher {

namespace fs = std::filesystem;

namespace {

// Copies one file in by way of a temporary name beside its place. The copy
// is the player's to change, whatever the installed file's permissions.
std::string copy_in(const fs::path& from, const fs::path& to) {
    const fs::path part = to.parent_path() / ("." + to.filename().string() + ".part");
    std::error_code error;
    fs::copy_file(from, part, fs::copy_options::overwrite_existing, error);
    if (!error) fs::permissions(part, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, error);
    if (!error) fs::rename(part, to, error);
    if (!error) return {};
    std::error_code ignored;
    fs::remove(part, ignored);
    return "cannot copy " + quoted(from) + " to " + quoted(to) + ": " + error.message();
}

}  // namespace

std::string quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

FolderChoice player_folder(int episode, const char* xdg_data_home, const char* home) {
    fs::path data_home;
    if (xdg_data_home != nullptr && fs::path(xdg_data_home).is_absolute()) {
        data_home = xdg_data_home;
    } else if (home != nullptr && *home != '\0') {
        data_home = fs::path(home) / ".local" / "share";
    } else {
        return {{}, "no folder for the player's files: neither XDG_DATA_HOME nor HOME is set"};
    }
    return {data_home / "korvanth" / ("episode" + std::to_string(episode)), {}};
}

std::string fill_player_folder(const fs::path& installed, const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder, error))
        return "cannot make the folder " + quoted(folder) + ": " +
               (error ? error.message() : std::string("a file is in its place"));
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "cannot write in the folder " + quoted(folder) + ": " + std::strerror(errno);

    fs::directory_iterator entries(installed, error);
    if (error) return "cannot read the installed episode in " + quoted(installed) + ": " + error.message();
    for (const fs::directory_entry& entry : entries) {
        if (!entry.is_regular_file(error)) continue;
        const fs::path target = folder / entry.path().filename();
        // symlink_status: a dangling link is the player's too, and stays.
        const fs::file_status status = fs::symlink_status(target, error);
        if (error && status.type() != fs::file_type::not_found)
            return "cannot look at " + quoted(target) + ": " + error.message();
        if (fs::exists(status)) continue;
        if (std::string problem = copy_in(entry.path(), target); !problem.empty()) return problem;
    }
    return {};
}

}  // namespace krz::launcher
