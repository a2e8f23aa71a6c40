// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Line input with echo: the whole-line form and the entry form.

#include <optional>
#include <string>
#include <string_view>

namespace krz {

struct Machine;

enum class InputForm {
    whole_line,  // the line exactly as typed
    entry,       // one value: blanks trimmed, commas end it, quotes keep it whole
};

// How a line that must be asked again is asked.
enum class Redo {
    // "Redo from start" on a line of its own, then the prompt again after it,
    // as on a console: the screen scrolls when the lines reach its bottom.
    below,
    // For a prompt that stays on its row over a picture: "Redo from start"
    // on the row below the prompt's, the prompt's place blanked and the
    // prompt asked again there. The typed line is kept within the screen (a
    // key beyond its last cell is refused with a beep), so nothing on the
    // screen ever scrolls.
    in_place,
};

// How input_line asks, named at each call: input_line(machine, "Select ", {.ask = true}).
struct LineOptions {
    bool ask = false;   // "? " after the prompt
    bool stay = false;  // the cursor stays after the typed line instead of moving to the next line
    InputForm form = InputForm::entry;
    Redo redo = Redo::below;
};

// Prints the prompt (and "? " when ask), reads a line with echo (Backspace
// erases, Enter ends) and, unless stay, moves to the next line. In the entry
// form a line with more than one value prints "Redo from start" and asks
// again, prompt included, as redo says.
std::string input_line(Machine& machine, std::string_view prompt, LineOptions options);

// How input_number asks, named at each call: input_number(machine, "Row ", {.ask = true}).
struct NumberOptions {
    bool ask = false;  // "? " after the prompt
};

// The entry form, then the value as a number; not a number: "Redo from start".
double input_number(Machine& machine, std::string_view prompt, NumberOptions options);

// The entry form's value of a typed line; nothing when it holds more than one
// value (the line must be asked again).
std::optional<std::string> parse_entry(std::string_view line);

inline constexpr std::string_view redo_from_start_text = "Redo from start";

}  // namespace krz
