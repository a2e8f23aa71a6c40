// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/level_init.h"

#include <string>

#include "episode/level_file.h"
#include "machine/input.h"

namespace krz::editor {

namespace {

// Only the single letter y clears.
constexpr Choice clear_choices[] = {
    {"y\r", "Clear every room"},
    {"n\r", "Keep the rooms"},
};

}  // namespace

// Asks once, then hands the rooms to initialise_room in number order. From the shared state only
// the episode number is read, to pick the file.
void initialise_episode_levels(Machine& machine, const EditorState& state) {
    Screen& screen = machine.screen;
    clear_screen(screen);
    print_text(screen, "Episode: ");
    print_number(screen, state.episode);
    new_line(screen);
    asks(machine, Waiting::choice, clear_choices);
    const std::string answer =
        input_line(machine, "This will clear the entire episode level file... Are you sure?:(y/n): ", {.ask = false});
    // The match is exact, so "Y", "yes" or an empty line also returns here, before the file is
    // touched.
    if (answer != "y") return;

    const std::string level_file = level_file_name(state.episode);
    for (int room = 1; room <= room_count; ++room) {
        // Clearing on each pass keeps one room number on screen instead of a hundred lines running
        // down it.
        clear_screen(screen);
        print_text(screen, "Level  : ");
        print_number(screen, room);
        print_line(screen, "...initialized");
        initialise_room(level_file, room);
    }
}

}  // namespace krz::editor
