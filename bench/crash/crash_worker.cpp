// SPDX-License-Identifier: GPL-3.0-or-later
// krz_crash_worker: saves again and again, for scripts/crash_saves.sh to
// kill at random instants, and judges what a kill left.
//
//   krz_crash_worker game-init | room-init
//                                writes save 0 into the current folder
//   krz_crash_worker game-save F saves game F, F + 1, ... into savegame.001
//                                and robostat.001, writing each one's number
//                                to standard output before it starts
//   krz_crash_worker room-save F the same with room 55 of levels.001
//   krz_crash_worker game-judge N | room-judge N
//                                after save N was killed and the folder's
//                                next start has run: "old" (save N - 1),
//                                "new" (save N), "mixed" (parts of both) or
//                                "torn" (anything else), then the number of
//                                leftover names of ours
//   krz_crash_worker concurrent ROUNDS [CASE]
//                                writers that meet, ROUNDS rounds a case
//                                (two-game-saves, two-editors,
//                                save-and-start, three-launchers: the cases
//                                of tests/faults/crash_cases.h, with the
//                                built episode 1), a line of counts each
//   krz_crash_worker power STATES [SEED] [CASE]
//                                power lost after any operation of a save
//                                (game, room, launcher), STATES crash
//                                states a case, a line of counts each
//
// Save n is told by its numbers: the game's strength and every orb table
// entry carry n, and so does every cell of room 55.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_state.h"
#include "editor/room_store.h"
#include "episode/level_file.h"
#include "game/game_state.h"
#include "game/saved_game.h"
#include "machine/failure.h"
#include "machine/files.h"
#include "machine/machine.h"
#include "platform/headless/headless_driver.h"
#include "tests/faults/crash_cases.h"

namespace {

constexpr int room = 55;
constexpr int cycle = 30000;  // the numbers carried stay 16-bit

std::int16_t mark(long n, int k = 0) { return static_cast<std::int16_t>((n + k) % cycle); }

void announce(long n) {
    const std::string line = std::to_string(n) + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) std::_Exit(2);
}

void save_game(krz::game::Game& game, long n) {
    game.room_number = 1 + static_cast<int>(n % krz::room_count);
    game.strength = mark(n);
    for (std::size_t k = 0; k < game.orb_table.size(); ++k) game.orb_table[k] = mark(n, static_cast<int>(k));
    krz::game::save_game(game);
}

// Save 0 (first 0), or saves first, first + 1, ... for ever.
int save_games(long first) {
    krz::HeadlessDriver driver({});
    krz::Machine machine(driver);
    krz::game::Game game(machine, 1);
    if (first == 0) {
        save_game(game, 0);
        return 0;
    }
    for (long n = first;; ++n) {
        announce(n);
        save_game(game, n);
    }
}

// A level file of 100 rooms of patterned bytes with room 55 as save 0
// (first 0), or saves first, first + 1, ... of room 55 for ever.
int save_rooms(long first) {
    krz::editor::EditorState state;
    state.current_room = room;
    if (first == 0) {
        std::vector<std::uint8_t> level(static_cast<std::size_t>(krz::level_records) * krz::record_length);
        for (std::size_t i = 0; i < level.size(); ++i) level[i] = static_cast<std::uint8_t>(i * 7 % 251);
        std::ofstream("levels.001", std::ios::binary)
            .write(reinterpret_cast<const char*>(level.data()), static_cast<std::streamsize>(level.size()));
        state.room_grid.cells.fill(0);
        krz::editor::editor_save_room(state);
        return 0;
    }
    for (long n = first;; ++n) {
        announce(n);
        state.room_grid.cells.fill(mark(n));
        krz::editor::editor_save_room(state);
    }
}

std::vector<std::uint8_t> bytes_of(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int leftovers() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        if (entry.path().filename().string().starts_with(".krz-")) ++count;
    }
    return count;
}

std::string verdict(std::optional<long> first, std::optional<long> second, long n) {
    if (!first || !second) return "torn";
    if (*first != *second) return "mixed";
    if (*first == n % cycle) return "new";
    if (*first == (n + cycle - 1) % cycle) return "old";
    return "torn";
}

// The save number the savegame file carries in its strength line, when it
// is whole: eight lines, each a number and CR LF.
std::optional<long> savegame_mark() {
    const std::vector<std::uint8_t> bytes = bytes_of("savegame.001");
    std::vector<long> numbers;
    std::string line;
    for (const std::uint8_t byte : bytes) {
        if (byte == '\n') {
            if (line.empty() || line.back() != '\r') return std::nullopt;
            numbers.push_back(std::stol(line));
            line.clear();
        } else {
            line += static_cast<char>(byte);
        }
    }
    if (!line.empty() || numbers.size() != 8) return std::nullopt;
    return numbers[7];
}

// The save number every orb table entry carries, when they agree.
std::optional<long> robostat_mark() {
    const std::vector<std::uint8_t> bytes = bytes_of("robostat.001");
    if (bytes.size() != 223) return std::nullopt;
    std::optional<long> n;
    for (int k = 0; k < 108; ++k) {
        const long entry = bytes[7 + 2 * k] | (bytes[8 + 2 * k] << 8);
        const long carried = (entry - k + cycle) % cycle;
        if (n && *n != carried) return std::nullopt;
        n = carried;
    }
    return n;
}

int judge_game(long n) {
    std::printf("%s %d\n", verdict(savegame_mark(), robostat_mark(), n).c_str(), leftovers());
    return 0;
}

// Room 55 whole carries one number in all its cells; the rest of the file is
// the pattern the script started it with.
int judge_room(long n, const char* pattern_file) {
    const std::vector<std::uint8_t> pattern = bytes_of(pattern_file);
    std::vector<std::uint8_t> level = bytes_of("levels.001");
    std::string result;
    if (level.size() != pattern.size()) {
        result = "torn";
    } else {
        std::vector<long> cells;
        for (int cell = 0; cell < krz::records_per_room; ++cell) {
            const auto at = static_cast<std::size_t>((room - 1) * krz::records_per_room + cell) * krz::record_length;
            cells.push_back(level[at] | (level[at + 1] << 8));
            level[at] = pattern[at];
            level[at + 1] = pattern[at + 1];
        }
        const bool one_number = std::all_of(cells.begin(), cells.end(), [&](long c) { return c == cells[0]; });
        if (level != pattern) {
            result = "torn";
        } else if (!one_number) {
            result = "mixed";
        } else {
            result = verdict(cells[0], cells[0], n);
        }
    }
    std::printf("%s %d\n", result.c_str(), leftovers());
    return 0;
}

krz::test::CrashPrograms built_programs() {
    krz::test::CrashPrograms programs;
    programs.krz1 = KRZ1_PATH;
    programs.krzedit = KRZEDIT_PATH;
    programs.korvanth = KORVANTH_PATH;
    programs.trace_library = KRZ_TRACE_LIBRARY;
    programs.data_from_bin = KRZ_DATA_FROM_BIN;
    programs.game_files = KRZ_PLAY_DIR;
    programs.editor_files = KRZ_PLAY_DIR;
    return programs;
}

int print_counts(const krz::test::CaseCounts& counts) {
    std::printf("%s\n", krz::test::counts_line(counts).c_str());
    for (const std::string& line : counts.notes) std::printf("  %s\n", line.c_str());
    std::fflush(stdout);
    return counts.mixed + counts.lost + counts.torn + counts.failed + counts.leftovers == 0 ? 0 : 1;
}

int concurrent(int rounds, std::string_view only) {
    const krz::test::CrashPrograms programs = built_programs();
    int status = 0;
    if (only.empty() || only == "two-game-saves") status |= print_counts(krz::test::two_game_saves(programs, rounds));
    if (only.empty() || only == "two-editors")
        status |= print_counts(krz::test::two_editors_on_different_rooms(programs, rounds));
    if (only.empty() || only == "save-and-start")
        status |= print_counts(krz::test::save_while_another_program_starts(programs, rounds, 300));
    if (only.empty() || only == "three-launchers") status |= print_counts(krz::test::three_launchers(programs, rounds));
    return status;
}

int power(int states, std::uint64_t seed, std::string_view only) {
    const krz::test::CrashPrograms programs = built_programs();
    int status = 0;
    if (only.empty() || only == "game") status |= print_counts(krz::test::power_loss_game_save(programs, states, seed));
    if (only.empty() || only == "room") status |= print_counts(krz::test::power_loss_room_save(programs, states, seed));
    if (only.empty() || only == "launcher")
        status |= print_counts(krz::test::power_loss_launcher(programs, states, seed));
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "game-init") return save_games(0);
        if (mode == "room-init") return save_rooms(0);
        if (mode == "game-save" && argc > 2) return save_games(std::max(1L, std::stol(argv[2])));
        if (mode == "room-save" && argc > 2) return save_rooms(std::max(1L, std::stol(argv[2])));
        if (mode == "game-judge" && argc > 2) return judge_game(std::stol(argv[2]));
        if (mode == "room-judge" && argc > 3) return judge_room(std::stol(argv[2]), argv[3]);
        if (mode == "concurrent" && argc > 2) return concurrent(std::stoi(argv[2]), argc > 3 ? argv[3] : "");
        if (mode == "power" && argc > 2)
            return power(std::stoi(argv[2]), argc > 3 ? std::stoull(argv[3]) : 26, argc > 4 ? argv[4] : "");
    } catch (const krz::Failure& failure) {
        std::fprintf(stderr, "krz_crash_worker: %s in %s\n", failure.text().c_str(), failure.where().c_str());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "krz_crash_worker: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr,
                 "usage: krz_crash_worker game-init | game-save FIRST | game-judge N | room-init | room-save FIRST |"
                 " room-judge N PATTERN | concurrent ROUNDS [CASE] | power STATES [SEED] [CASE]\n");
    return 2;
}
