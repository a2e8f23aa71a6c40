// SPDX-License-Identifier: GPL-3.0-or-later
// Saved games of any content resumed from the title menu and played: krz1
// under the headless driver, with small fixture pictures made once.
//
// Input: four pieces separated by "@@": the savegame file, the robostat
// file, the cell codes (2 bytes each, row by row) of the saved room in the
// level file, and the play keys (one byte each: the key from a table, and
// how many ticks to wait after it). Without play keys the tank drives a
// fixed round.

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "episode/level_file.h"
#include "fuzz/fuzz_support.h"
#include "machine/files.h"
#include "machine/numbers.h"
#include "tests/game/game_fixture.h"

namespace {

using namespace krz;

constexpr std::array<const char*, 16> play_keys = {"up", "down", "left", "right", "space", "p",    "s",     "g",
                                                   "G",  "q",    "y",    "enter", "up",    "left", "right", "down"};
constexpr std::size_t most_play_keys = 64;

// The room the saved game names, or the start room when its first line names none.
int saved_room(std::string_view savegame) {
    const int room = whole_number(number_value(savegame.substr(0, savegame.find_first_of("\r\n,"))));
    return room >= 1 && room <= room_count ? room : start_room;
}

// A fresh level file holding nothing but the given room's cells (the rest reads as 0).
void write_level_room(int room, fuzz::Bytes cells) {
    const int fd = ::open("levels.001", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    fuzz::check(fd >= 0, "cannot create the level file");
    for (std::size_t cell = 0; cell < records_per_room && 2 * cell < cells.size(); ++cell) {
        const std::size_t length = std::min<std::size_t>(2, cells.size() - 2 * cell);
        const auto offset = static_cast<off_t>((record_number(room, 1, 1) - 1 + static_cast<std::int64_t>(cell)) * 128);
        fuzz::check(::pwrite(fd, cells.data() + 2 * cell, length, offset) == static_cast<ssize_t>(length),
                    "cannot write the level file");
    }
    ::close(fd);
}

std::string play_script(fuzz::Bytes keys) {
    // The menu's "2" ends the title wait; the space ends the first room entry's wait.
    std::string script = "key 2\nwait 1\nkey space\nwait 2\n";
    if (keys.empty()) {
        for (const char* key : {"right", "up", "left", "down", "left", "up"}) {
            script += std::string("key ") + key + "\nwait 8\n";
        }
        return script;
    }
    for (std::size_t i = 0; i < keys.size() && i < most_play_keys; ++i) {
        script += std::string("key ") + play_keys[keys[i] % play_keys.size()] + "\n";
        script += "wait " + std::to_string(2 * (1 + (keys[i] >> 4))) + "\n";
    }
    return script;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enter_scratch_folder();
    static const bool pictures_made = [] {
        test::write_game_pictures(1);
        return true;
    }();
    (void)pictures_made;

    const std::vector<fuzz::Bytes> pieces = fuzz::split({data, size}, "@@", 4);
    const fuzz::Bytes savegame = pieces[0];
    const fuzz::Bytes robostat = pieces.size() > 1 ? pieces[1] : fuzz::Bytes{};
    const fuzz::Bytes cells = pieces.size() > 2 ? pieces[2] : fuzz::Bytes{};
    const fuzz::Bytes keys = pieces.size() > 3 ? pieces[3] : fuzz::Bytes{};
    fuzz::write_file("savegame.001", savegame);
    if (pieces.size() > 1) {
        fuzz::write_file("robostat.001", robostat);
    } else {
        ::unlink("robostat.001");
    }
    write_level_room(saved_room(fuzz::as_text(savegame)), cells);

    std::string error;
    auto script = parse_script(play_script(keys), error);
    fuzz::check(script.has_value(), "a bad play script");
    fuzz::run_script(test::game_program(1), std::move(*script));
    return 0;
}
