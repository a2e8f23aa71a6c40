// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What concurrent writers and power losses leave of the saved games, the
// level file and the launcher's copies, counted over many rounds with the
// real programs. The suite runs each case for a few rounds and wants
// nothing mixed, lost or torn; scripts/crash_saves.sh runs them for many
// (through krz_crash_worker) and prints the counts.
//
// Concurrent writers (each round in a fresh state, every program a process
// of its own, started at the same moment):
//   two game saves   two krz1 saving episode 1 in one folder: one resumes
//                    the slot and moves, the other starts a new game (the
//                    first may resume the other's save, when that lands
//                    before it reads the slot)
//   two editors      two krzedit changing rooms 55 and 56 of one level file
//                    (the second passes room 55 on its way, saving it)
//   save and start   a save made to wait between making its staged file
//                    and locking it, while krz1 starts in the same folder
//   three launchers  three first starts of korvanth at once
// Power loss (the real program's operations traced, then replayed into the
// crash states of crash_states.h; each state judged by starting the real
// program on it): the game's save (a new game's and a resumed one's over
// a slot, and the first save of all), the editor's room save, and the
// launcher's first start with a save in it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace krz::test {

struct CrashPrograms {
    std::filesystem::path krz1, krzedit, korvanth;
    std::filesystem::path game_files;     // a folder holding what krz1 needs of episode 1
    std::filesystem::path editor_files;   // and what krzedit needs, levels.001 included
    std::filesystem::path trace_library;  // libkrz_file_trace.so
    std::string data_from_bin;            // the launcher's episodes, seen from its own folder
};

struct CaseCounts {
    std::string name;
    int rounds = 0;
    int whole = 0;      // every change that was made is there whole (power loss: the old or the new state)
    int mixed = 0;      // parts of two saves side by side
    int lost = 0;       // a change a program finished is not there
    int torn = 0;       // anything else: a file cut short, bytes no save wrote
    int failed = 0;     // a program that should have done its work ended otherwise
    int leftovers = 0;  // names of ours left once the next start has run
    std::vector<std::string> notes{};  // the first failures, in a line each
};
// "NAME: rounds R, whole W, mixed M, lost L, torn T, failed F, leftovers X"
std::string counts_line(const CaseCounts& counts);

CaseCounts two_game_saves(const CrashPrograms& programs, int rounds);
CaseCounts two_editors_on_different_rooms(const CrashPrograms& programs, int rounds);
CaseCounts save_while_another_program_starts(const CrashPrograms& programs, int rounds, int delay_ms);
CaseCounts three_launchers(const CrashPrograms& programs, int rounds);

CaseCounts power_loss_game_save(const CrashPrograms& programs, int states, std::uint64_t seed);
CaseCounts power_loss_room_save(const CrashPrograms& programs, int states, std::uint64_t seed);
CaseCounts power_loss_launcher(const CrashPrograms& programs, int states, std::uint64_t seed);

}  // namespace krz::test
