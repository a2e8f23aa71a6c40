// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/room_editor.h"

#include <algorithm>
#include <optional>
#include <string>

#include "editor/cursor.h"
#include "editor/pictures.h"
#include "editor/room_store.h"
#include "machine/input.h"
#include "machine/keyboard.h"

namespace krz::editor {

namespace {

// The cell under the cursor and its top-left pixel.
struct CellCursor {
    int row = 1;
    int column = 1;
    int x = cell_x(1);
    int y = cell_y(1);
};

constexpr int top_y = cell_y(1), bottom_y = cell_y(room_rows);
constexpr int left_x = cell_x(1), right_x = cell_x(room_columns);

// The code a cell key places (the episode's cell keys); nothing for any
// other key.
std::optional<int> cell_key_code(const std::string& key) {
    if (key.size() != 1) return std::nullopt;
    return cell_of_key(key[0]);
}

// The room move of a key, with the edge of the room left that faces the
// opened room.
struct MoveKey {
    char upper, lower;
    Carry direction;
    Edge leaving_edge;
};
constexpr MoveKey move_keys[] = {
    {'R', 'r', Carry::from_left, Edge::east},
    {'L', 'l', Carry::from_right, Edge::west},
    {'U', 'u', Carry::from_below, Edge::north},
    {'D', 'd', Carry::from_above, Edge::south},
};

const MoveKey* find_move_key(const std::string& key) {
    if (key.size() != 1) return nullptr;
    for (const MoveKey& move : move_keys) {
        if (key[0] == move.upper || key[0] == move.lower) return &move;
    }
    return nullptr;
}

bool is_key(const std::string& key, char upper, char lower) {
    return key.size() == 1 && (key[0] == upper || key[0] == lower);
}

// The screen set-up: frame, room (loaded with the carry in force), cursor on
// row 1, column 1. Mode 12 is normally current already, and selecting it
// then changes nothing, so the white of the status line is set here.
CellCursor set_up_room_screen(Screen& screen, EditorState& state) {
    set_screen_mode(screen, 12);
    set_text_color(screen, 15);
    clear_screen(screen);
    editor_draw_frame(screen, state);
    editor_load_room(state);
    editor_draw_room(screen, state);
    return CellCursor{};
}

// Text row 1, over the frame's top edge: the room and the cursor's pixel
// position, then the command hints.
void show_status_line(Screen& screen, const EditorState& state, const CellCursor& cursor) {
    locate(screen, 1, 10);
    print_text(screen, " Grid:");
    print_number(screen, state.current_room);
    print_text(screen, " Row:");
    print_number(screen, cursor.y);
    print_text(screen, "Column");
    print_number(screen, cursor.x);
    new_line(screen);
    locate(screen, 1, 43);
    print_line(screen, " S \xFE Save  Q \xFE Quit");
    locate(screen, 1, 63);
    print_line(screen, " M, U, D, L, R ");
}

// Arrow keys move one cell and stop at the room's edges.
void move_cursor(CellCursor& cursor, const std::string& key) {
    if (key == key::up && cursor.y > top_y) {
        cursor.y -= cell_size;
        --cursor.row;
    } else if (key == key::down && cursor.y < bottom_y) {
        cursor.y += cell_size;
        ++cursor.row;
    } else if (key == key::left && cursor.x > left_x) {
        cursor.x -= cell_size;
        --cursor.column;
    } else if (key == key::right && cursor.x < right_x) {
        cursor.x += cell_size;
        ++cursor.column;
    }
}

// Blackens the cell from the pen (left on the cursor's corner by its
// outline), cursor outline included, then shows the code's picture.
void place_code(Screen& screen, EditorState& state, const CellCursor& cursor, int code) {
    fill_box(screen, step(0, 0), step(cell_size, cell_size), 0);
    if (const ImageStorage* picture = cell_picture(state.pictures, code)) {
        put_image(screen, at(cursor.x, cursor.y), *picture, Action::Xor);
    }
    state.room_grid.at(cursor.row, cursor.column) = static_cast<std::int16_t>(code);
}

// Remembers the edge facing the opened room (unsaved changes included),
// saves the room left under its own number and sets up the room opened.
void move_to_room(EditorState& state, const MoveKey& move) {
    for (int k = 1; k <= edge_length(move.leaving_edge); ++k) {
        const CellPlace place = edge_cell(move.leaving_edge, k);
        state.edge_buffer[static_cast<std::size_t>(k - 1)] = state.room_grid.at(place.row, place.column);
    }
    editor_save_room(state);
    const RoomMove opened = room_move(state.current_room, move.direction);
    state.carry = opened.carry;
    state.current_room = opened.room;
}

// Only the single letter y or Y saves.
constexpr Choice save_choices[] = {
    {"y\r", "Save the room"},
    {"n\r", "Leave it unsaved"},
};

void ask_to_save(Machine& machine, EditorState& state) {
    clear_screen(machine.screen);
    asks(machine, Waiting::choice, save_choices);
    const std::string answer = input_line(machine, "Do you wish to save the last screen ", {.ask = true});
    if (answer == "y" || answer == "Y") {
        state.carry = Carry::none;
        editor_save_room(state);
    }
}

}  // namespace

RoomMove room_move(int room, Carry direction) {
    int opened = room;
    int neighbour = 0;
    switch (direction) {
    case Carry::from_left:
        opened = std::min(room + 1, room_count);
        neighbour = east_of(room);
        break;
    case Carry::from_right:
        opened = std::max(room - 1, 1);
        neighbour = west_of(room);
        break;
    case Carry::from_below:
        opened = std::max(room - map_size, 1);
        neighbour = north_of(room);
        break;
    case Carry::from_above:
        opened = std::min(room + map_size, room_count);
        neighbour = south_of(room);
        break;
    case Carry::none: break;
    }
    return {opened, opened == neighbour ? direction : Carry::none};
}

RoomEditorExit run_room_editor(Machine& machine, EditorState& state) {
    Screen& screen = machine.screen;
    CellCursor cursor = set_up_room_screen(screen, state);
    asks(machine, Waiting::play);  // the arrows move the cursor, the letters and digits place
    for (;;) {
        // The poll in read_key shows the frame with the cursor drawn; it is
        // erased after the key, where it was drawn. A pass without a key
        // would erase and redraw the same pixels, so the loop polls again
        // instead and the screen stays untouched while the user thinks.
        const CellCursor drawn = cursor;
        draw_outline(screen, drawn.x, drawn.y, cell_cursor_path);
        show_status_line(screen, state, cursor);
        const std::string key = read_next_key(machine);

        if (is_key(key, 'Q', 'q')) {
            ask_to_save(machine, state);
            return RoomEditorExit::quit;
        }
        if (is_key(key, 'M', 'm')) {
            state.carry = Carry::none;
            editor_save_room(state);
            clear_screen(screen);
            return RoomEditorExit::room_map;
        }
        if (is_key(key, 'S', 's')) {
            state.carry = Carry::none;
            editor_save_room(state);
            cursor = set_up_room_screen(screen, state);
            continue;
        }
        if (const MoveKey* move = find_move_key(key)) {
            move_to_room(state, *move);
            cursor = set_up_room_screen(screen, state);
            continue;
        }
        move_cursor(cursor, key);
        if (const std::optional<int> code = cell_key_code(key)) place_code(screen, state, cursor, *code);

        draw_outline(screen, drawn.x, drawn.y, cell_cursor_erase_path);
        show_status_line(screen, state, cursor);
    }
}

}  // namespace krz::editor
