// SPDX-License-Identifier: GPL-3.0-or-later
// The message box that tells a failure to a person without a terminal: what
// it is handed, and when it is not shown at all. (SDL's box itself blocks
// until someone dismisses it; the install tests show it on a virtual display.)

#include "platform/window/failure_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krz {
namespace {

struct Shown {
    std::string title;
    std::string text;
    bool operator==(const Shown&) const = default;
};
std::vector<Shown> shown;

void keep(const std::string& title, const std::string& text) { shown.push_back({title, text}); }

TEST(FailureBox, ShowsTheProgramAndItsFailureLineOnlyWithoutATerminal) {
    struct Case {
        std::string_view program;
        std::string_view line;
        bool without_terminal;
        std::vector<Shown> expected;
    };
    const Case cases[] = {
        {"krzedit", "File not found in key01.002", true, {{"Korvanth", "krzedit: File not found in key01.002"}}},
        {"korvanth",
         "cannot make the folder \"/x/korvanth/episode1\": Not a directory",
         true,
         {{"Korvanth", "korvanth: cannot make the folder \"/x/korvanth/episode1\": Not a directory"}}},
        {"krzedit", "File not found in key01.002", false, {}},  // the terminal has the line
        {"krz1", "", true, {}},
    };
    for (const Case& c : cases) {
        shown.clear();
        show_failure_box(c.program, c.line, c.without_terminal, keep);
        EXPECT_EQ(shown, c.expected) << c.program << " " << c.line;
    }
}

}  // namespace
}  // namespace krz
