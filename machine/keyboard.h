// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The key queue and the services that read it.
//
// A key is a text: one character for an ordinary key (as typed; Enter 13,
// Esc 27, Backspace 8, Tab 9), or two characters, zero then the PC scan code,
// for a key without a character.

#include <cstdint>
#include <deque>
#include <string>

namespace krz {

struct Machine;

struct KeyQueue {
    std::deque<std::string> keys;
    // Every key going down, with or without a character: the waits watch it.
    std::uint64_t presses = 0;

    void press(std::string key) {
        keys.push_back(std::move(key));
        ++presses;
    }
    // The oldest queued key, out of the queue; there must be one.
    std::string take() {
        std::string key = std::move(keys.front());
        keys.pop_front();
        return key;
    }
    // A key that gives nothing to read (Shift, say) still ends a wait.
    void press_without_text() { ++presses; }
};

// The two-character key text of a scan code.
std::string extended_key(int scan_code);

namespace key {
inline const std::string up = extended_key(72);
inline const std::string down = extended_key(80);
inline const std::string left = extended_key(75);
inline const std::string right = extended_key(77);
inline const std::string home = extended_key(71);
inline const std::string end = extended_key(79);
inline const std::string page_up = extended_key(73);
inline const std::string page_down = extended_key(81);
inline const std::string insert = extended_key(82);
inline const std::string del = extended_key(83);
inline const std::string enter = "\r";
inline const std::string escape = "\x1b";
inline const std::string backspace = "\b";
inline const std::string tab = "\t";
inline std::string function(int n) { return extended_key(58 + n); }  // F1..F10: 59..68
}  // namespace key

// Never waits: one poll, then the oldest queued key or the empty text.
std::string read_key(Machine& machine);
// Never waits: one poll, then whether a key is queued (it stays queued).
// The loops that poll tens of thousands of times a run for a key use it,
// as a poll that finds none then makes no text.
bool poll_for_key(Machine& machine);
// Never waits: one poll, then the oldest queued key taken and dropped;
// whether there was one.
bool skip_key(Machine& machine);
// Polls until a key goes down after the call; the key stays queued.
void wait_key(Machine& machine);
// As wait_key, but also returns after the given whole seconds.
void wait_key_or_seconds(Machine& machine, int seconds);

}  // namespace krz
