// SPDX-License-Identifier: GPL-3.0-or-later
// krz1, krz2 and krz3: one game, its episode fixed when it is built.

#include <string>

#include "game/play_episode.h"
#include "machine/program_main.h"

#ifndef KRZ_EPISODE
#error "KRZ_EPISODE names the episode the program plays: 1, 2 or 3"
#endif

namespace {

// Builds the program's name, title and help text from KRZ_EPISODE and hands them to program_main
// together with the function that plays that episode. The strings are initialised in the order
// they stand here, before main runs, so episode must stay above the three that use it.
const std::string episode = std::to_string(KRZ_EPISODE);
// Episode 2 gives "krz2", which the usage line shows as well.
const std::string name = "krz" + episode;
const std::string title = "Korvanth: episode " + episode;
const std::string help = "Usage: " + name + " [--fullscreen | --window]\n" + "Korvanth, episode " + episode +
                         ": steer the tank through the 100 rooms of the labyrinth,\n"
                         "pick up the keys that open the doors of their colour and find the exit.\n"
                         "\n"
                         "Keys in play:\n"
                         "  arrow keys  drive (the tank keeps going until it is stopped)\n"
                         "  Space       stop\n"
                         "  P           pause until a key is pressed\n"
                         "  Q           quit, asking whether to save the game (y or Y saves)\n"
                         "  S           slow or normal speed in rooms without an orb\n"
                         "  g / G       debug display on / off\n"
                         "Title menu: 1 new game, 2 resume the saved game, 3 the story, 4 quit.\n";

// Binds the episode number of the build to the machine it is given; play_episode does not return,
// so neither does this.
void program(krz::Machine& machine) { krz::game::play_episode(machine, KRZ_EPISODE); }

}  // namespace

int main(int argc, char** argv) { return krz::program_main({name, title, help, true, true}, program, argc, argv); }
