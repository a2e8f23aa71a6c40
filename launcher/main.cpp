// SPDX-License-Identifier: GPL-3.0-or-later
// korvanth: chooses the player's folder of an episode, fills it from the
// installed episode, and starts the game, the editor or the converter there.
//
// The installed tree is relocatable: the programs stand beside the launcher,
// the episodes in KRZ_DATA_FROM_BIN/episodeN relative to its folder.

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "launcher/command_line.h"
#include "launcher/player_folder.h"
#include "machine/sibling_programs.h"
#include "platform/native/window_module_loader.h"

#ifndef KRZ_DATA_FROM_BIN
#error "KRZ_DATA_FROM_BIN is the episodes' folder relative to the programs' folder, set by the build"
#endif

namespace {

namespace fs = std::filesystem;

// A launch that cannot go ahead ends with this status, after one line.
constexpr int exit_cannot_start = 2;

using krz::launcher::quoted;

// From a desktop menu the line reaches nobody: a message box tells it too
// (never under the headless driver's script).
int cannot_start(const std::string& why) {
    const std::string line = krz::launcher::printable(why);
    std::cerr << "korvanth: " << line << "\n";
    if (std::getenv("KRZ_SCRIPT") == nullptr) krz::show_failure_box_from_module("korvanth", line);
    return exit_cannot_start;
}

// The headless driver's script, when named relative to where the launcher
// was started, must still be found from the player's folder.
void anchor_script_path() {
    const char* script = std::getenv("KRZ_SCRIPT");
    if (script == nullptr || *script == '\0' || fs::path(script).is_absolute()) return;
    std::error_code error;
    const fs::path absolute = fs::absolute(script, error);
    if (!error) ::setenv("KRZ_SCRIPT", absolute.c_str(), 1);
}

int launch(const krz::launcher::Launch& launch) {
    const fs::path programs = krz::own_folder();
    if (programs.empty()) return cannot_start("cannot tell where the programs are installed");
    const fs::path program = programs / launch.program;
    if (!krz::is_executable_file(program)) return cannot_start("the program " + quoted(program) + " is missing");
    const fs::path installed =
        (programs / KRZ_DATA_FROM_BIN / ("episode" + std::to_string(launch.episode))).lexically_normal();

    const auto choice = krz::launcher::player_folder(launch.episode, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    for (const std::string& note : choice.notes) std::cerr << "korvanth: " << krz::launcher::printable(note) << "\n";
    if (!choice.error.empty()) return cannot_start(choice.error);
    if (const std::string problem = krz::launcher::fill_player_folder(installed, choice.folder); !problem.empty())
        return cannot_start(problem);

    anchor_script_path();
    if (::chdir(choice.folder.c_str()) != 0)
        return cannot_start("cannot enter the folder " + quoted(choice.folder) + ": " + std::strerror(errno));
    std::vector<std::string> arguments{launch.program};
    arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
    std::cout.flush();
    krz::exec_program(program, arguments);
    return cannot_start("cannot start " + quoted(program) + ": " + std::strerror(errno));
}

}  // namespace

int main(int argc, char** argv) {
    const auto request = krz::launcher::read_command_line(argc, argv, std::cout, std::cerr);
    if (!request.run) return request.status;
    try {
        return launch(request);
    } catch (const fs::filesystem_error& error) {
        return cannot_start(error.what());
    } catch (const std::bad_alloc&) {
        return cannot_start("out of memory");
    }
}
