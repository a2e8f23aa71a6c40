// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/input.h"

#include <algorithm>

#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/numbers.h"
#include "machine/screen.h"

namespace krz {

namespace {

// The longest line a user can type; keys beyond it are refused with a beep,
// so no key sequence can grow the line (or the echo) without bound.
constexpr std::size_t longest_line = 255;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Erases the character just before the cursor. The cursor may rest just past
// the last column, or at column 1 of the row after the character.
void erase_before_cursor(Screen& screen) {
    int row = screen.cursor_row;
    int column = screen.cursor_column - 1;
    if (column < 1) {
        if (row <= 1) return;  // scrolled away: nothing left on screen to erase
        --row;
        column = screen.mode->columns;
    }
    locate(screen, row, column);
    print_text(screen, " ");
    locate(screen, row, column);
}

// Reads one typed line of at most longest characters with echo until Enter.
// Keys without a character and control characters are ignored; Tab is taken
// as a blank.
std::string read_typed_line(Machine& machine, std::size_t longest) {
    std::string line;
    for (;;) {
        if (!poll_for_key(machine)) continue;
        const std::string key = machine.keys.take();
        if (key.size() != 1) continue;  // a key without a character
        const char c = key[0];
        if (c == '\r') return line;
        if (c == '\b') {
            if (!line.empty()) {
                line.pop_back();
                erase_before_cursor(machine.screen);
            }
            continue;
        }
        const bool control = static_cast<unsigned char>(c) < 0x20 && c != '\t';
        if (control) continue;
        if (line.size() >= longest) {
            beep(machine);
            continue;
        }
        line += c;
        print_text(machine.screen, c == '\t' ? " " : key);
    }
}

// The character cells from the cursor to the end of the screen.
std::size_t cells_to_the_end(const Screen& screen) {
    const ModeInfo& mode = *screen.mode;
    const int cells = (mode.rows - screen.cursor_row) * mode.columns + (mode.columns - screen.cursor_column + 1);
    return static_cast<std::size_t>(std::max(0, cells));
}

// Blanks the cells of the prompt and the line typed after it, shows "Redo
// from start" on the row below (above, on the bottom row) and puts the
// cursor back where the prompt starts.
void redo_in_place(Screen& screen, int row, int column, std::size_t cells) {
    locate(screen, row, column);
    print_text(screen, std::string(cells, ' '));
    locate(screen, row < screen.mode->rows ? row + 1 : row - 1, 1);
    print_text(screen, redo_from_start_text);
    locate(screen, row, column);
}

// Asks until accept turns the typed line into a value.
template <typename Accept>
auto ask_until_accepted(Machine& machine, std::string_view prompt, bool ask, bool stay, Redo redo, Accept accept) {
    Screen& screen = machine.screen;
    // Asked again in place, the prompt starts on a cell of the screen: a
    // cursor resting past the last column starts the next row, as the first
    // character printed there would.
    if (redo == Redo::in_place && screen.cursor_column > screen.mode->columns) new_line(screen);
    const int row = screen.cursor_row;
    const int column = screen.cursor_column;
    for (;;) {
        print_text(screen, prompt);
        if (ask) print_text(screen, "? ");
        const std::size_t longest =
            redo == Redo::in_place ? std::min(longest_line, cells_to_the_end(screen)) : longest_line;
        const std::string line = read_typed_line(machine, longest);
        if (!stay) new_line(screen);
        if (auto value = accept(line)) return *value;
        if (redo == Redo::in_place) {
            redo_in_place(screen, row, column, prompt.size() + (ask ? 2 : 0) + line.size());
            continue;
        }
        if (screen.cursor_column != 1) new_line(screen);
        print_line(screen, redo_from_start_text);
    }
}

}  // namespace

std::optional<std::string> parse_entry(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && is_blank(line[at])) ++at;
    std::string_view value;
    std::size_t after = 0;
    if (at < line.size() && line[at] == '"') {
        // A quoted value runs to the next quote (or the end of the line) unchanged.
        const std::size_t close = line.find('"', at + 1);
        const std::size_t end = close == std::string_view::npos ? line.size() : close;
        value = line.substr(at + 1, end - at - 1);
        after = close == std::string_view::npos ? line.size() : close + 1;
    } else {
        const std::size_t end = std::min(line.find(',', at), line.size());
        value = line.substr(at, end - at);
        while (!value.empty() && is_blank(value.back())) value.remove_suffix(1);
        after = end;
    }
    // Anything but blanks after the value (a comma, a second value) is one value too many.
    for (std::size_t i = after; i < line.size(); ++i) {
        if (!is_blank(line[i])) return std::nullopt;
    }
    return std::string(value);
}

std::string input_line(Machine& machine, std::string_view prompt, LineOptions options) {
    const InputForm form = options.form;
    return ask_until_accepted(
        machine, prompt, options.ask, options.stay, options.redo, [form](const std::string& line) {
            return form == InputForm::whole_line ? std::optional<std::string>(line) : parse_entry(line);
        });
}

double input_number(Machine& machine, std::string_view prompt, NumberOptions options) {
    return ask_until_accepted(machine, prompt, options.ask, false, Redo::below,
                              [](const std::string& line) -> std::optional<double> {
                                  const auto value = parse_entry(line);
                                  if (!value) return std::nullopt;
                                  return parse_number(*value);
                              });
}

}  // namespace krz
