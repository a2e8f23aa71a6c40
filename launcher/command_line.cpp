// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/command_line.h"

#include <ostream>
#include <string_view>

#include "machine/program_arguments.h"

namespace krz::launcher {

namespace {

// Turns the launcher's arguments into a Launch in one pass from left to right. A help, version or
// bad argument returns at once with run false, while the tool, episode and window option are
// gathered until the loop ends. Only then is the tool checked against the window option and the
// program's name chosen, so that option may stand before or after the other words.
constexpr std::string_view launcher_name = "korvanth";

constexpr std::string_view help_text =
    "Usage: korvanth [--fullscreen | --window] [EPISODE]\n"
    "       korvanth edit [EPISODE]\n"
    "       korvanth convert [EPISODE]\n"
    "Starts the Korvanth tank maze game of the episode (1, 2 or 3; 1 when left\n"
    "out), its level editor, or its picture converter, in the player's own folder\n"
    "of that episode: $XDG_DATA_HOME/korvanth/episodeN (~/.local/share/korvanth/\n"
    "episodeN when XDG_DATA_HOME is not set). The first start copies the episode's\n"
    "pictures and level file there; later starts copy only what is missing, so\n"
    "saved games and edited levels are kept.\n"
    "\n"
    "Options:\n"
    "  --fullscreen  start the game in full screen\n"
    "  --window      start the game in a window (the default)\n"
    "  --help        show this help and end\n"
    "  --version     show the version and end\n"
    "\n"
    "Each program answers --help with its keys.\n";

bool is_episode(std::string_view argument) {
    // The length test comes first, so an empty argument is never indexed, and "12" or "01" is no
    // episode. Comparing one character works only while both bounds are single digits.
    return argument.size() == 1 && argument[0] >= '0' + first_episode && argument[0] <= '0' + last_episode;
}

}  // namespace

Launch read_command_line(int argc, const char* const* argv, std::ostream& out, std::ostream& errors) {
    Launch launch;
    std::string_view tool;  // "edit" or "convert"
    bool episode_given = false;
    std::vector<std::string> window_choice;
    for (int i = 1; i < argc; ++i) {
        // A string_view must not be built from a null pointer; a null entry becomes an empty
        // argument, which no branch accepts.
        const std::string_view argument = argv[i] == nullptr ? "" : argv[i];
        if (argument == "--help") {
            out << help_text;
            return {false, 0, {}, {}, {}};
        }
        if (argument == "--version") {
            out << launcher_name << " (Korvanth) " << version_text() << "\n";
            return {false, 0, {}, {}, {}};
        }
        if (argument == "--fullscreen" || argument == "--window") {
            // Assigning replaces the earlier choice: of several window options the last one wins,
            // and at most one is handed on.
            window_choice = {std::string(argument)};
        } else if ((argument == "edit" || argument == "convert") && tool.empty() && !episode_given) {
            // Taken only before any tool or episode: "edit 2" passes, while "2 edit" and "edit
            // convert" are refused.
            tool = argument;
        } else if (is_episode(argument) && !episode_given) {
            launch.episode = argument[0] - '0';
            episode_given = true;
        } else {
            refuse_argument(errors, launcher_name, argument);
            return {false, exit_bad_argument, {}, {}, {}};
        }
    }
    if (!tool.empty() && !window_choice.empty()) {
        // Only the game opens in either; the editor and converter take no options.
        refuse_argument(errors, launcher_name, window_choice.front());
        return {false, exit_bad_argument, {}, {}, {}};
    }
    if (tool == "edit") {
        launch.program = "krzedit";
    } else if (tool == "convert") {
        launch.program = "grfconv";
    } else {
        launch.program = "krz" + std::to_string(launch.episode);
        launch.arguments = window_choice;
    }
    return launch;
}

}  // namespace krz::launcher
