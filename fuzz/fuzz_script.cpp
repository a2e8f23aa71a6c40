// SPDX-License-Identifier: GPL-3.0-or-later
// Headless driver scripts of any content: parsed, handed over, and served
// to a program that waits for keys and reads them.
//
// Oracle: a script handed over before any line was taken parses to the same
// lines, as the program started by run_program must see them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "platform/headless/headless_driver.h"

namespace {

using namespace krz;

bool same_lines(const std::vector<ScriptLine>& a, const std::vector<ScriptLine>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].keys != b[i].keys || a[i].count != b[i].count || a[i].file != b[i].file) {
            return false;
        }
    }
    return true;
}

void read_keys_forever(Machine& machine) {
    for (;;) {
        wait_key_or_seconds(machine, 1);
        read_key(machine);
    }
}

// The polls the script's waits ask for, to keep each run short.
std::int64_t polls_asked(const std::vector<ScriptLine>& script) {
    std::int64_t polls = 0;
    for (const ScriptLine& line : script) {
        if (line.kind == ScriptLine::Kind::wait) polls += line.count;
    }
    return polls;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enter_scratch_folder();
    std::string error;
    auto script = parse_script(fuzz::as_text({data, size}), error);
    if (!script) {
        fuzz::check(error.starts_with("line "), "a parse error without its line number");
        return 0;
    }
    HeadlessDriver untouched(*script);
    auto handed_over = parse_script(untouched.hand_over_script().value_or(""), error);
    fuzz::check(handed_over && same_lines(*script, *handed_over), "the handed-over script differs");

    // Served without its shots and texts, which would write files of any name.
    std::vector<ScriptLine> served;
    for (ScriptLine& line : *script) {
        if (line.kind != ScriptLine::Kind::shot && line.kind != ScriptLine::Kind::text) served.push_back(line);
    }
    if (polls_asked(served) > 20000) return 0;
    fuzz::run_script(read_keys_forever, std::move(served));
    return 0;
}
