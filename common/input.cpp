#include "common/input.h"

#include "common/keyboard.h"
#include "common/machine.h"
#include "common/numbers.h"
#include "common/screen.h"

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

// Reads one typed line with echo until Enter. Keys without a character and
// control characters are ignored; Tab is taken as a blank.
std::string read_typed_line(Machine& machine) {
    std::string line;
    for (;;) {
        const std::string key = read_key(machine);
        if (key.size() != 1) continue;  // nothing waiting, or a key without a character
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
        if (line.size() >= longest_line) {
            beep(machine);
            continue;
        }
        line += c;
        print_text(machine.screen, c == '\t' ? " " : key);
    }
}

// Asks until accept turns the typed line into a value.
template <typename Accept>
auto ask_until_accepted(Machine& machine, std::string_view prompt, bool ask, bool stay, Accept accept) {
    Screen& screen = machine.screen;
    for (;;) {
        print_text(screen, prompt);
        if (ask) print_text(screen, "? ");
        const std::string line = read_typed_line(machine);
        if (!stay) new_line(screen);
        if (auto value = accept(line)) return *value;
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

std::string input_line(Machine& machine, std::string_view prompt, bool ask, bool stay, InputForm form) {
    return ask_until_accepted(machine, prompt, ask, stay, [form](const std::string& line) {
        return form == InputForm::whole_line ? std::optional<std::string>(line) : parse_entry(line);
    });
}

double input_number(Machine& machine, std::string_view prompt, bool ask) {
    return ask_until_accepted(machine, prompt, ask, false, [](const std::string& line) -> std::optional<double> {
        const auto value = parse_entry(line);
        if (!value) return std::nullopt;
        return parse_number(*value);
    });
}

}  // namespace krz
