// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/menu.h"

#include <cmath>
#include <string>
#include <string_view>

#include "editor/editor_state.h"
#include "editor/help.h"
#include "editor/level_init.h"
#include "editor/level_map.h"
#include "editor/pictures.h"
#include "machine/input.h"
#include "machine/keyboard.h"

namespace krz::editor {

namespace {

// A blue rim, a red band inside it and a black field.
void draw_menu_frame(Screen& screen) {
    fill_box(screen, at(1, 1), at(638, 478), 1);
    fill_box(screen, at(10, 10), at(630, 470), 4);
    fill_box(screen, at(18, 18), at(622, 462), 0);
}

// Asked again until the answer is 1, 2 or 3. A number between 1 and 3 that
// is not whole names no episode and is refused like one out of range.
constexpr Choice episode_choices[] = {
    {"1\r", "Episode 1"},
    {"2\r", "Episode 2"},
    {"3\r", "Episode 3"},
};

int ask_episode(Machine& machine) {
    asks(machine, Waiting::choice, episode_choices);
    for (;;) {
        locate(machine.screen, 15, 25);
        const double answer = input_number(machine, "    Enter Episode (1/2/3): ", {.ask = false});
        if (answer >= 1 && answer <= 3 && answer == std::floor(answer)) return static_cast<int>(answer);
    }
}

struct MenuLine {
    int row;
    char letter;
    std::string_view label;
};
constexpr MenuLine menu_lines[] = {
    {12, 'E', "Edit Screens"},
    {13, 'V', "View Level Map"},
    {14, 'G', "GIF to GRF conversion"},
    {15, 'I', "Initialize Episode Levels"},
    {16, 'Q', "Quit"},
};
constexpr std::size_t menu_line_length = 34;
// The menu's lines as choices, each letter typed and then Enter.
constexpr Choice menu_choices[] = {
    {"E\r", "Edit Screens"},
    {"V\r", "View Level Map"},
    {"G\r", "GIF to GRF conversion"},
    {"I\r", "Initialize Episode Levels"},
    {"Q\r", "Quit"},
};

// Four blanks, the letter, a blank, the small filled square, a blank and the
// label, padded with blanks to 34 characters.
std::string menu_line_text(const MenuLine& line) {
    std::string text = std::string("    ") + line.letter + " \xFE " + std::string(line.label);
    text.resize(menu_line_length, ' ');
    return text;
}

// One pass of the menu: everything drawn again, then the choice typed.
std::string ask_menu_choice(Machine& machine, const EditorState& state) {
    Screen& screen = machine.screen;
    asks(machine, Waiting::choice, menu_choices);
    draw_menu_frame(screen);
    put_image(screen, at(135, 45), state.pictures[Picture::title1], Action::Or);
    put_image(screen, at(135, 161), state.pictures[Picture::title2], Action::Or);
    // In the colour left by the screen visited last.
    locate(screen, 26, 25);
    print_line(screen, " KORVANTH EDITOR ");
    set_text_color(screen, 14);
    locate(screen, 27, 40);
    print_line(screen, "v1.1");
    // A key pressed during the pause stays queued for the input below.
    wait_key_or_seconds(machine, 1);

    fill_box(screen, at(170, 155), at(485, 315), 4);
    fill_box(screen, at(175, 160), at(480, 310), 9);
    set_text_color(screen, 14);
    for (const MenuLine& line : menu_lines) {
        locate(screen, line.row, 25);
        print_line(screen, menu_line_text(line));
    }
    set_text_color(screen, 9);
    locate(screen, 22, 30);
    print_text(screen, "      EPISODE: ");
    print_number(screen, state.episode);
    new_line(screen);
    locate(screen, 18, 37);
    return input_line(machine, "Select ", {.ask = true});
}

}  // namespace

void run_editor(Machine& machine) {
    EditorState state;
    Screen& screen = machine.screen;
    set_screen_mode(screen, 12);
    set_text_color(screen, 15);
    clear_screen(screen);
    draw_menu_frame(screen);
    state.episode = ask_episode(machine);
    name_window(machine, "Korvanth editor: episode " + std::to_string(state.episode));
    load_editor_pictures(state.pictures, state.episode);

    // Only a whole line of exactly one command letter counts; anything else
    // draws the menu again. "H" (help) is not among the menu lines.
    for (;;) {
        const std::string choice = ask_menu_choice(machine, state);
        if (choice == "E" || choice == "e") {
            state.carry = Carry::none;
            state.current_room = start_room;
            edit_rooms(machine, state);
        } else if (choice == "V" || choice == "v") {
            state.carry = Carry::none;
            view_level_map(machine, state);
        } else if (choice == "G" || choice == "g") {
            run_program(machine, "grfconv");
        } else if (choice == "I" || choice == "i") {
            initialise_episode_levels(machine, state);
        } else if (choice == "H" || choice == "h") {
            show_editor_help(machine);
        } else if (choice == "Q" || choice == "q") {
            end_program(machine);
        }
    }
}

}  // namespace krz::editor
