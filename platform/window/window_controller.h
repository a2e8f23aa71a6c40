// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window driver makes of a game controller. In play: the D-pad and
// the left stick are the arrow keys, A is Space, Start is P and Back is Q.
// Each is a key press like the keyboard's, so A also ends a wait for any key;
// at a line to type, A is Enter. At a menu or a question the D-pad and the
// stick pick one of the choices it offers and A (or Start) makes it.

#include <SDL2/SDL_gamecontroller.h>

#include <cstddef>
#include <string>
#include <vector>

#include "machine/driver.h"

namespace krz {

// The key a button going down presses in play; empty for a button that presses none.
std::string controller_button_key(Uint8 button);

// What the buttons do, by what the program waits for.
class ControllerChoices {
public:
    // What a button or a push of the stick does: the keys it presses, in
    // order, and whether it picked another choice instead.
    struct Press {
        std::vector<std::string> keys;
        bool picked = false;
    };

    // The program waits for something new; a choice starts at its first.
    void asked(const Asking& asking);
    // The stick pushed towards an arrow (the arrow's key).
    Press stick(const std::string& arrow);
    Press button(Uint8 button);
    // At a menu or a question: what the choice picked does; empty otherwise.
    std::string picked_label() const;

private:
    Press step(int by);

    struct Offered {
        std::vector<std::string> keys;
        std::string label;
    };
    Waiting waiting_ = Waiting::play;
    std::vector<Offered> choices_;
    std::size_t picked_ = 0;
};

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
