// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/title.h"

#include "game/episode_texts.h"
#include "game/story.h"
#include "machine/keyboard.h"

namespace krz::game {

namespace {

// What the menu offers, for touch controls and game controllers: the key that
// ends the title's wait is the menu's choice too, so it is offered from the start.
constexpr Choice menu_choices[] = {
    {"1", "New game"},
    {"2", "Resume"},
    {"3", "Story"},
    {"4", "Quit"},
};

void show_title(Game& game) {
    Screen& screen = game.screen;
    set_screen_mode(screen, 12);  // already current after the story: nothing changes
    clear_screen(screen);
    fill_box(screen, at(1, 1), at(638, 478), 1);
    fill_box(screen, at(10, 10), at(630, 470), 4);
    fill_box(screen, at(18, 18), at(622, 462), 0);
    put_picture(game, Picture::title1, 135, 105, Action::Or);
    put_picture(game, Picture::title2, 135, 221, Action::Or);
    // In the current text colour: white at first, light cyan after the story.
    locate(screen, 26, 25);
    print_line(screen, episode_texts(game.episode).title_line);
    set_text_color(screen, 14);
    locate(screen, 27, 40);
    print_line(screen, "v1.1");
    set_text_color(screen, 15);
    // The key that ends the wait stays queued: the menu takes it as its choice.
    asks(game.machine, Waiting::choice, menu_choices);
    wait_key(game.machine);
    put_picture(game, Picture::menu01, 220, 140, Action::Pset);
}

}  // namespace

MenuChoice title_menu(Game& game) {
    show_title(game);
    for (;;) {
        const std::string key = read_key(game.machine);
        if (key == "1") return MenuChoice::new_game;
        if (key == "2") return MenuChoice::resume;
        if (key == "4") return MenuChoice::quit;
        if (key == "3") {
            show_story(game);
            show_title(game);
        }
    }
}

}  // namespace krz::game
