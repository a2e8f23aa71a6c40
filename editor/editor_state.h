// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor-wide state: created at start-up, shared by the main menu, the
// room editor, the level map view, the room selection mode and the
// initialisation, and kept until the program ends.

#include <array>
#include <cstdint>
#include <optional>

#include "episode/level_file.h"
#include "episode/picture.h"

namespace krz::editor {

// Whether the next room load receives an edge carry, and which edge of the
// loaded room receives the edge buffer.
enum class Carry {
    none,
    from_left,   // "R": column 1 receives buffer entries 1..9
    from_right,  // "L": column 12 receives buffer entries 1..9
    from_below,  // "U": row 9 receives buffer entries 1..12
    from_above,  // "D": row 1 receives buffer entries 1..12
};

struct EditorState {
    int episode = 1;                // 1, 2 or 3, as answered at start-up
    int current_room = start_room;  // the room the room store loads or saves next
    Carry carry = Carry::none;
    std::array<std::int16_t, room_columns> edge_buffer{};  // entry k at index k - 1
    RoomGrid room_grid;
    // The room last loaded, as the level file held it (before the edge
    // carry), or last saved: a save of that room with the grid unchanged
    // writes nothing, so that a room another editor saved meanwhile stays.
    struct StoredRoom {
        int room;
        RoomGrid grid;
    };
    std::optional<StoredRoom> stored;
    // The episode's pictures but menu01; the tanks, krzkeys1 and energy01
    // are loaded with the rest of the set but never drawn by the editor.
    PictureSet pictures;
};

}  // namespace krz::editor
