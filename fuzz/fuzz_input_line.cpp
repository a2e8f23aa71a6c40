// SPDX-License-Identifier: GPL-3.0-or-later
// The entry form on any line, and line input under the headless driver fed
// the input as keys until they run out.
//
// Input: a byte of choices (question mark, staying on the row, the form,
// numbers instead of lines, the mode, asking again in place), the text row
// and column to start at,
// then the keys (a zero byte and the next one make a key without a
// character of that scan code).
// Oracle: a line without quotes and commas is its own value, blanks trimmed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "machine/input.h"
#include "machine/machine.h"

namespace {

using namespace krz;

struct Choices {
    LineOptions line;
    bool numbers = false;
    int mode = 12;
    int row = 1;
    int column = 1;
};
Choices choices;

void ask_again_and_again(Machine& machine) {
    set_screen_mode(machine.screen, choices.mode);
    const ModeInfo& mode = *machine.screen.mode;
    locate(machine.screen, 1 + choices.row % mode.rows, 1 + choices.column % mode.columns);
    for (;;) {
        if (choices.numbers) {
            input_number(machine, "Left Column  >", {.ask = choices.line.ask});
        } else {
            input_line(machine, "Left Column  >", choices.line);
        }
    }
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

void check_entry_form(std::string_view line) {
    const std::optional<std::string> value = parse_entry(line);
    if (line.find_first_of("\",") != std::string_view::npos) return;
    std::string_view trimmed = line;
    while (!trimmed.empty() && is_blank(trimmed.front())) trimmed.remove_prefix(1);
    while (!trimmed.empty() && is_blank(trimmed.back())) trimmed.remove_suffix(1);
    fuzz::check(value && *value == trimmed, "a plain line is not its own value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    fuzz::enter_scratch_folder();
    const fuzz::Bytes keys{data + 3, size - 3};
    check_entry_form(fuzz::as_text(keys));

    constexpr std::array<int, 4> modes = {12, 0, 9, 7};
    choices.line.ask = (data[0] & 1) != 0;
    choices.line.stay = (data[0] & 2) != 0;
    choices.line.form = (data[0] & 4) != 0 ? InputForm::whole_line : InputForm::entry;
    choices.numbers = (data[0] & 8) != 0;
    choices.mode = modes[(data[0] >> 4) % modes.size()];
    choices.line.redo = (data[0] & 64) != 0 ? Redo::in_place : Redo::below;
    choices.row = data[1];
    choices.column = data[2];
    std::vector<ScriptLine> script;
    script.push_back(fuzz::key_line(fuzz::keys_of_bytes(keys)));
    script.push_back(fuzz::wait_line(static_cast<std::int64_t>(keys.size()) + 2));
    fuzz::check(fuzz::run_script(ask_again_and_again, std::move(script)) == exit_script_ended,
                "line input ended before its keys ran out");
    return 0;
}
