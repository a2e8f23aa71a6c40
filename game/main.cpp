// krz1, krz2 and krz3: one game, its episode fixed when it is built.

#include <string>

#include "common/program_main.h"
#include "game/play_episode.h"

#ifndef KRZ_EPISODE
#error "KRZ_EPISODE names the episode the program plays: 1, 2 or 3"
#endif

namespace {
void program(krz::Machine& machine) { krz::game::play_episode(machine, KRZ_EPISODE); }
}  // namespace

int main() { return krz::program_main("krz" + std::to_string(KRZ_EPISODE), program); }
