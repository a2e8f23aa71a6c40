// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/play_episode.h"

#include <memory>

#include "game/key_pairs.h"
#include "game/play_loop.h"
#include "game/saved_game.h"
#include "game/status_row.h"
#include "game/title.h"
#include "machine/keyboard.h"

namespace krz::game {

// Sets up the game's state and leads it into the play loop. A start room set on the machine skips
// the menu; otherwise the title menu's choice fills the state, from the new-game values or from
// the saved slot. Either way prepare_play must come next, since it sets values the first tick
// reads and neither source supplies.
void set_new_game(Game& game) {
    game.room_number = new_game_room;
    game.tank_y = new_game_tank_y;
    game.tank_x = new_game_tank_x;
    game.key_states.fill(KeyState::not_found);
    game.strength = new_game_strength;
}

void set_new_game_in_room(Game& game, int room) {
    set_new_game(game);
    game.room_number = room;
    // Read here only to find a place for the tank; enter_room reads the room again into the game's
    // own grid.
    const RoomGrid grid = krz::read_room(episode_file(game, "levels"), room);
    // The new game's place in room 55 is 5 pixels into cell (2, 2).
    const int inset_x = new_game_tank_x - cell_x(2), inset_y = new_game_tank_y - cell_y(2);
    if (grid.at(2, 2) == cell::empty) return;
    for (int row = 2; row < room_rows; ++row) {
        for (int column = 2; column < room_columns; ++column) {
            if (grid.at(row, column) != cell::empty) continue;
            game.tank_x = cell_x(column) + inset_x;
            game.tank_y = cell_y(row) + inset_y;
            return;
        }
    }
}

void prepare_play(Game& game) {
    game.speed = 1;
    game.tank_facing = Direction::no_tank;
    game.debug_display = 0;
    game.orb_direction = Direction::orb_placed;
    game.room_signal = RoomSignal::none;
    // A tick without a new key repeats the kept command, so the tank starts by driving down, four
    // pixels a tick.
    game.command_key = key::down;
    set_screen_mode(game.screen, 12);
    clear_screen(game.screen);
    draw_frame_and_status_row(game);
}

void play_episode(Machine& machine, int episode) {
    // The pictures' storages are large: the state lives on the heap.
    const auto game = std::make_unique<Game>(machine, episode);
    load_pictures(game->pictures, episode);
    if (machine.start_room != 0) {
        set_new_game_in_room(*game, machine.start_room);
        prepare_play(*game);
        // This call never returns, so a given start room does not reach the menu below.
        play(*game);
    }
    switch (title_menu(*game)) {
    case MenuChoice::new_game: set_new_game(*game); break;
    case MenuChoice::resume: load_game(*game); break;
    case MenuChoice::quit:
        set_screen_mode(machine.screen, 9);
        clear_screen(machine.screen);
        end_program(machine);
    }
    prepare_play(*game);
    play(*game);
}

}  // namespace krz::game
