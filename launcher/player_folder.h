// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Each player's own files of an episode (saved games, edited levels, new
// pictures) live in $XDG_DATA_HOME/korvanth/episodeN, or in
// ~/.local/share/korvanth/episodeN when XDG_DATA_HOME is unset, empty or not
// an absolute path (as the XDG base directory rules say); a HOME that is not
// an absolute path is no home. The folder is filled from the installed
// episode: on the first start with everything, later with only what is
// missing, so nothing of the player's is ever overwritten, and two starts at
// once both fill it.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace krz::launcher {

// A path as the launcher's messages show it, in double quotes.
std::string quoted(const std::filesystem::path& path);
// A message line as shown: every control character (a newline in a path,
// say) as "?", so that it stays one line.
std::string printable(std::string_view line);

struct FolderChoice {
    std::filesystem::path folder;
    std::string error;               // set when there is no folder to choose
    std::vector<std::string> notes;  // what was ignored, one line each
};

// The player's folder of the episode, from the two environment variables'
// values (null when unset).
FolderChoice player_folder(int episode, const char* xdg_data_home, const char* home);

// Makes the folder when it is missing and copies in each file of the
// installed episode that it lacks. Empty on success, else what went wrong
// in one line. A copy goes to a temporary name made exclusively in the
// folder, never through a link, so a file cut short (a full disk) never
// passes for a copied one and nothing outside the folder is written; a file
// that appears meanwhile under the copy's name is kept. The copying holds
// the folder's lock, as every writer of the folder does (staged_files.h),
// so that launchers and programs starting at once take turns; the folders
// made and the copies are synced, so that none is lost when the power goes.
std::string fill_player_folder(const std::filesystem::path& installed, const std::filesystem::path& folder);

}  // namespace krz::launcher
