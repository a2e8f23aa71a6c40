// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window driver makes of a game controller: the D-pad and the left
// stick are the arrow keys, A is Space, Start is P and Back is Q. Each is a
// key press like the keyboard's, so A also ends a wait for any key.

#include <SDL2/SDL_gamecontroller.h>

#include <string>

namespace krz {

// The key a button going down presses; empty for a button that presses none.
std::string controller_button_key(Uint8 button);

// The left stick presses an arrow key when it is pushed out of its middle
// towards a side, or over to another side; back in the middle it presses
// nothing, as the arrows are presses, not held keys.
class StickArrows {
public:
    // The new position of one axis; the arrow to press, or empty.
    std::string moved(Uint8 axis, Sint16 value);

private:
    int x_ = 0;  // -1, 0 or 1 on each axis
    int y_ = 0;
    std::string pointing_;  // the arrow pressed last; empty in the middle
};

}  // namespace krz
