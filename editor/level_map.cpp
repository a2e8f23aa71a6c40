// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/level_map.h"

#include <array>
#include <cstdint>
#include <string>

#include "editor/cursor.h"
#include "editor/room_editor.h"
#include "editor/room_store.h"
#include "episode/level_map_marks.h"
#include "machine/keyboard.h"

namespace krz::editor {

namespace {

void draw_room_marks(Screen& screen, const RoomGrid& grid, int x0, int y0) {
    for (int row = 1; row <= room_rows; ++row) {
        for (int column = 1; column <= room_columns; ++column) {
            const CellMark mark = cell_mark(grid.at(row, column));
            const int x = x0 + mark_pitch * (column - 1);
            const int y = y0 + mark_pitch * (row - 1);
            fill_box(screen, at(x, y), at(x + mark.dx, y + mark.dy), mark.colour);
        }
    }
}

}  // namespace

void view_level_map(Machine& machine, EditorState& state) {
    Screen& screen = machine.screen;
    clear_screen(screen);
    for (int room = 1; room <= room_count; ++room) {
        state.current_room = room;
        editor_load_room(state);
        draw_room_marks(screen, state.room_grid, 1 + map_pitch_x * (map_column(room) - 1),
                        1 + map_pitch_y * (map_row(room) - 1));
    }
    asks(machine, Waiting::key);
    wait_key(machine);
}

std::optional<int> select_room(Machine& machine) {
    Screen& screen = machine.screen;
    set_text_color(screen, 11);
    int column = 0;  // 0..9, the box's place in the layout
    int row = 0;
    asks(machine, Waiting::play);  // the arrows move the box, space opens its room, Q goes back
    for (;;) {
        // The box is shown while the keyboard is polled and erased after
        // the key, so the frame the user sees always has it. Erasing and
        // redrawing it in the same place would change nothing, so polls
        // without a key leave the screen alone.
        const int bx = map_pitch_x * column;
        const int by = map_pitch_y * row;
        draw_outline(screen, bx, by, map_box_path);
        const std::string key = read_next_key(machine);
        draw_outline(screen, bx, by, map_box_erase_path);

        if (key == key::up && row > 0)
            --row;
        else if (key == key::down && row < map_size - 1)
            ++row;
        else if (key == key::left && column > 0)
            --column;
        else if (key == key::right && column < map_size - 1)
            ++column;
        else if (key == " ")
            return 1 + column + map_size * row;
        else if (key == "q" || key == "Q")
            return std::nullopt;
    }
}

void edit_rooms(Machine& machine, EditorState& state) {
    std::int64_t open_selections = 0;
    bool editor_next = true;
    for (;;) {
        if (editor_next) {
            if (run_room_editor(machine, state) == RoomEditorExit::room_map) {
                ++open_selections;
            } else if (open_selections == 0) {
                return;
            }
            editor_next = false;  // a new selection mode, or the one below starting over
            continue;
        }
        if (const std::optional<int> room = select_room(machine)) {
            state.carry = Carry::none;
            state.current_room = *room;
            editor_next = true;
            continue;
        }
        // "q": this selection mode closes, and the room editor below it too.
        --open_selections;
        if (open_selections == 0) return;
    }
}

}  // namespace krz::editor
