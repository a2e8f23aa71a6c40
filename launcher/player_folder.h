#pragma once
// Each player's own files of an episode (saved games, edited levels, new
// pictures) live in $XDG_DATA_HOME/korvanth/episodeN, or in
// ~/.local/share/korvanth/episodeN when XDG_DATA_HOME is unset, empty or not
// an absolute path (as the XDG base directory rules say). The folder is
// filled from the installed episode: on the first start with everything,
// later with only what is missing, so nothing of the player's is ever
// overwritten.

#include <filesystem>
#include <string>

namespace krz::launcher {

// A path as the launcher's messages show it, in double quotes.
std::string quoted(const std::filesystem::path& path);

struct FolderChoice {
    std::filesystem::path folder;
    std::string error;  // set when there is no folder to choose
};

// The player's folder of the episode, from the two environment variables'
// values (null when unset).
FolderChoice player_folder(int episode, const char* xdg_data_home, const char* home);

// Makes the folder when it is missing and copies in each file of the
// installed episode that it lacks. Empty on success, else what went wrong
// in one line. A copy goes to a temporary name first, so a file cut short
// (a full disk) never passes for a copied one.
std::string fill_player_folder(const std::filesystem::path& installed, const std::filesystem::path& folder);

}  // namespace krz::launcher
