// SPDX-License-Identifier: GPL-3.0-or-later
// krz: the game in the browser, one module for the three episodes. The page
// names the episode it loaded the play folder of (Module.episode), as the
// native krz1, krz2 and krz3 have theirs fixed when they are built.

#include <emscripten.h>

#include <string>

#include "game/play_episode.h"
#include "machine/program_main.h"

// clang-format off
EM_JS(int, page_episode, (), { return Number(Module.episode) | 0; });
// clang-format on

namespace {

constexpr int first_episode = 1;
constexpr int last_episode = 3;

int episode = first_episode;

void program(krz::Machine& machine) { krz::game::play_episode(machine, episode); }

}  // namespace

int main(int argc, char** argv) {
    const int asked = page_episode();
    if (asked < first_episode || asked > last_episode) {
        emscripten_log(EM_LOG_ERROR, "The page names no episode 1, 2 or 3 to play (it named %d)", asked);
        return krz::exit_no_driver;
    }
    episode = asked;
    const std::string number = std::to_string(episode);
    const std::string name = "krz" + number;
    const std::string title = "Korvanth: episode " + number;
    const std::string help = "Usage: " + name + "\nKorvanth, episode " + number + ", in the browser.\n";
    return krz::program_main({name, title, help, true}, program, argc, argv);
}
