#pragma once
// The editor-wide state: created at start-up, shared by the main menu, the
// room editor, the level map view, the room selection mode and the
// initialisation, and kept until the program ends.

#include <array>
#include <cstdint>

#include "machine/image.h"
#include "episode/level_file.h"

namespace krz {

// Whether the next room load receives an edge carry, and which edge of the
// loaded room receives the edge buffer.
enum class Carry {
    none,
    from_left,   // "R": column 1 receives buffer entries 1..9
    from_right,  // "L": column 12 receives buffer entries 1..9
    from_below,  // "U": row 9 receives buffer entries 1..12
    from_above,  // "D": row 1 receives buffer entries 1..12
};

// The 27 pictures of the editor, each in a storage of fixed capacity (16-bit
// elements). The tanks, krzkeys1 and energy01 are loaded with the rest of
// the episode's set but never drawn by the editor.
struct EditorPictures {
    ImageStorage key01{1521}, key02{1521}, key03{1521}, key04{1521};
    ImageStorage door_y{1521}, door_m{1521}, door_g{1521}, door_p{1521};
    ImageStorage tankn{1400}, tanke{1400}, tanks{1400}, tankw{1400};
    ImageStorage tbot02{1400};
    ImageStorage hwall01{1521}, vwall01{1521}, hwall02{1521}, vwall02{1521};
    ImageStorage sqwall01{1521}, sqwall02{1521}, sqwall03{1521}, sqwall04{1521};
    ImageStorage border01{1056};
    ImageStorage krzkeys1{4982};
    ImageStorage energy01{1739};
    ImageStorage exit01{1521};
    ImageStorage title1{11606};
    ImageStorage title2{12443};
};

struct EditorState {
    int episode = 1;                 // 1, 2 or 3, as answered at start-up
    int current_room = start_room;   // the room the room store loads or saves next
    Carry carry = Carry::none;
    std::array<std::int16_t, room_columns> edge_buffer{};  // entry k at index k - 1
    RoomGrid room_grid;
    EditorPictures pictures;
};

}  // namespace krz
