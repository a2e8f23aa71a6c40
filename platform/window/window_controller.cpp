// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/window_controller.h"

#include <cstdlib>

#include "machine/keyboard.h"

namespace krz {

namespace {

// How far out of the middle (of 32767) a stick is pushed before it counts,
// and how far back it must come to count as let go: the gap keeps a stick
// resting near the edge from pressing again and again.
constexpr int pushed = 16000;
constexpr int let_go = 12000;

int side(int now, Sint16 value) {
    const int distance = std::abs(static_cast<int>(value));
    if (distance >= pushed) return value < 0 ? -1 : 1;
    if (distance < let_go) return 0;
    return now;
}

}  // namespace

std::string controller_button_key(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return key::up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return key::down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return key::left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return key::right;
    case SDL_CONTROLLER_BUTTON_A: return " ";
    case SDL_CONTROLLER_BUTTON_START: return "p";
    case SDL_CONTROLLER_BUTTON_BACK: return "q";
    default: return {};
    }
}

void ControllerChoices::asked(const Asking& asking) {
    waiting_ = asking.waiting;
    choices_.clear();
    picked_ = 0;
    if (waiting_ != Waiting::choice) return;
    for (const Choice& choice : asking.choices) {
        Offered offered{{}, std::string(choice.label)};
        // Every key of a choice is an ordinary key: one character each.
        for (const char c : choice.keys) offered.keys.emplace_back(1, c);
        choices_.push_back(std::move(offered));
    }
}

ControllerChoices::Press ControllerChoices::step(int by) {
    const auto count = static_cast<int>(choices_.size());
    picked_ = static_cast<std::size_t>((static_cast<int>(picked_) + by + count) % count);
    return {{}, true};
}

ControllerChoices::Press ControllerChoices::button(Uint8 button) {
    if (waiting_ == Waiting::choice && !choices_.empty()) {
        switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return step(-1);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return step(1);
        case SDL_CONTROLLER_BUTTON_A:
        case SDL_CONTROLLER_BUTTON_START: return {choices_[picked_].keys, false};
        default: return {};
        }
    }
    if (waiting_ == Waiting::line && button == SDL_CONTROLLER_BUTTON_A) return {{key::enter}, false};
    std::string key = controller_button_key(button);
    if (key.empty()) return {};
    return {{std::move(key)}, false};
}

ControllerChoices::Press ControllerChoices::stick(const std::string& arrow) {
    if (waiting_ == Waiting::choice && !choices_.empty()) return step(arrow == key::up || arrow == key::left ? -1 : 1);
    return {{arrow}, false};
}

std::string ControllerChoices::picked_label() const {
    return waiting_ == Waiting::choice && !choices_.empty() ? choices_[picked_].label : std::string();
}

std::string StickArrows::moved(Uint8 axis, Sint16 value) {
    const bool across = axis == SDL_CONTROLLER_AXIS_LEFTX;
    if (!across && axis != SDL_CONTROLLER_AXIS_LEFTY) return {};
    int& this_axis = across ? x_ : y_;
    this_axis = side(this_axis, value);
    // Pushed on a slant, the axis moved last chooses the arrow.
    const std::string horizontal = x_ < 0 ? key::left : x_ > 0 ? key::right : std::string();
    const std::string vertical = y_ < 0 ? key::up : y_ > 0 ? key::down : std::string();
    const std::string& first = across ? horizontal : vertical;
    const std::string pointing = first.empty() ? (across ? vertical : horizontal) : first;
    if (pointing == pointing_) return {};
    pointing_ = pointing;
    return pointing;
}

}  // namespace krz
