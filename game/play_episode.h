#pragma once
// The whole game program of one episode.

#include "common/machine.h"

namespace krz::game {

// Start-up, title menu and play; ends the program (quit, win or loss).
[[noreturn]] void play_episode(Machine& machine, int episode);

}  // namespace krz::game
