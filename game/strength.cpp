// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/strength.h"

#include <algorithm>
#include <string_view>

#include "game/episode_texts.h"
#include "game/orb.h"
#include "machine/keyboard.h"

namespace krz::game {

namespace {

// Both end screens: mode 7, three lines and a picture, then a key ends the program.
[[noreturn]] void show_end_screen(Game& game, std::string_view line_1, std::string_view line_2, std::string_view line_3,
                                  Picture picture) {
    set_screen_mode(game.screen, 7);
    clear_screen(game.screen);
    locate(game.screen, 5, 15);
    print_line(game.screen, line_1);
    locate(game.screen, 15, 3);
    print_line(game.screen, line_2);
    locate(game.screen, 16, 3);
    print_line(game.screen, line_3);
    put_picture(game, picture, 130, 55, Action::Xor);
    asks(game.machine, Waiting::key);
    wait_key(game.machine);
    end_program(game.machine);
}

}  // namespace

void show_strength(Game& game) {
    if (game.debug_display == 1) {
        locate(game.screen, 1, 65);
        print_text(game.screen, "strength:");
        print_number(game.screen, game.strength);
        new_line(game.screen);
    }
    if (game.strength < 1) game.room_signal = RoomSignal::strength_exhausted;
    // A negative strength gives a box to the left of x = 286. Beyond the screen
    // nothing is drawn, so the width is bounded to keep the arithmetic small.
    const int width = std::clamp(game.strength, -1000, 1000);
    fill_box(game.screen, at(286, 467), step(width, 6), game.strength > 30 ? 10 : 12);
}

void lose_game(Game& game) {
    game.orb_direction = Direction::orb_placed;
    game.room_signal = RoomSignal::none;
    if (game.orb_y >= 10) erase_orb(game);
    fill_box(game.screen, at(20, 15), at(620, 465), 0);
    show_end_screen(game, "YOU LOOSE !", "    GENERAL VEXOR WILL BE BACK!", "       ", Picture::tbot02);
}

void win_game(Game& game) {
    const EpisodeTexts& texts = episode_texts(game.episode);
    show_end_screen(game, "YOU WIN!!!", texts.won_line_2, texts.won_line_3, texts.won_picture);
}

}  // namespace krz::game
