// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The state of one key and its door, apart from the game's state record so
// that the content tools' model of the game can share it without the screen.

namespace krz::game {

// The saved game stores it as this number.
enum class KeyState {
    not_found = 1,
    carried = 2,
    door_opened = 3,
};

}  // namespace krz::game
