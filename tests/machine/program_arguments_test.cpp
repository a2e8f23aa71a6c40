// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/program_arguments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace krz {
namespace {

constexpr ProgramInfo game{"krz2", "Korvanth: episode 2", "Usage: krz2\nkeys\n", true, true};
// The flag is false and the one after it is left to its default; the tests below expect the editor
// to refuse both --fullscreen and --room.
constexpr ProgramInfo editor{"krzedit", "Korvanth editor", "Usage: krzedit\n", false};

struct Answer {
    ArgumentAnswer answer;
    std::string out;
    std::string errors;
};

// Takes the list by value because it puts the program's name in front, where argv[0] stands; tests
// pass only what follows the name.
Answer answer(const ProgramInfo& info, std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), info.name.data());
    std::ostringstream out, errors;
    Answer result{read_arguments(info, static_cast<int>(arguments.size()), arguments.data(), out, errors), {}, {}};
    // The texts are copied once read_arguments has returned, since the streams are filled during
    // the initialiser above.
    result.out = out.str();
    result.errors = errors.str();
    return result;
}

TEST(ProgramArguments, NoneRunsTheProgramInAWindowWithItsTitle) {
    const Answer none = answer(game, {});
    EXPECT_TRUE(none.answer.run);
    EXPECT_EQ(none.answer.window.title, "Korvanth: episode 2");
    EXPECT_FALSE(none.answer.window.full_screen);
    EXPECT_EQ(none.out + none.errors, "");
}

TEST(ProgramArguments, HelpAndVersionAnswerAndEnd) {
    // Reading ends at --help: the unknown --bogus after it is not refused, and the --fullscreen
    // before it does not make the program run.
    const Answer help = answer(game, {"--fullscreen", "--help", "--bogus"});
    EXPECT_FALSE(help.answer.run);
    EXPECT_EQ(help.answer.status, 0);
    // rfind from position 0 can only match at the start, so this checks how the text begins and
    // leaves the rest of the options open.
    EXPECT_EQ(help.out.rfind("Usage: krz2\nkeys\n\nOptions:\n  --fullscreen", 0), 0u) << help.out;
    EXPECT_EQ(help.errors, "");
    // Only the game names the window options.
    EXPECT_EQ(answer(editor, {"--help"}).out.find("--fullscreen"), std::string::npos);

    const Answer version = answer(editor, {"--version"});
    EXPECT_FALSE(version.answer.run);
    EXPECT_EQ(version.answer.status, 0);
    EXPECT_EQ(version.out, "krzedit (Korvanth) " + std::string(version_text()) + "\n");
    EXPECT_EQ(std::count(version_text().begin(), version_text().end(), '.'), 2);
}

TEST(ProgramArguments, TheLastWindowChoiceHolds) {
    EXPECT_TRUE(answer(game, {"--fullscreen"}).answer.window.full_screen);
    EXPECT_FALSE(answer(game, {"--fullscreen", "--window"}).answer.window.full_screen);
    EXPECT_TRUE(answer(game, {"--window", "--fullscreen"}).answer.window.full_screen);
}

TEST(ProgramArguments, AnythingElseIsRefusedInOneLineNamingIt) {
    struct Case {
        const ProgramInfo& info;
        const char* argument;
        std::string line;
    };
    // A control character is shown as a question mark: the newline and the escape byte of the
    // third case become one each, which keeps the message on a single line.
    const Case cases[] = {
        {game, "-h", "krz2: unknown argument \"-h\" (see krz2 --help)\n"},
        {game, "", "krz2: unknown argument \"\" (see krz2 --help)\n"},
        {game, "two\nlines\x1b", "krz2: unknown argument \"two?lines?\" (see krz2 --help)\n"},
        {editor, "--fullscreen", "krzedit: unknown argument \"--fullscreen\" (see krzedit --help)\n"},
        {editor, "1", "krzedit: unknown argument \"1\" (see krzedit --help)\n"},
    };
    for (const Case& c : cases) {
        // The --help that follows must not be reached: the first bad argument decides, and nothing
        // goes to the normal output.
        const Answer refused = answer(c.info, {c.argument, "--help"});
        EXPECT_FALSE(refused.answer.run) << c.argument;
        EXPECT_EQ(refused.answer.status, exit_bad_argument) << c.argument;
        EXPECT_EQ(refused.errors, c.line);
        EXPECT_EQ(refused.out, "") << c.argument;
    }
}

TEST(ProgramArguments, RoomNamesARoomFrom1To100ForTheGameAlone) {
    struct Case {
        std::vector<const char*> arguments;
        int start_room;  // 0: refused
    };
    // Digits are read as decimal even after a leading zero, so 045 is 45. The last --room holds.
    // Whatever follows --room is taken as its value, so --help there is refused as a room and not
    // answered.
    const Case cases[] = {
        {{"--room", "1"}, 1},
        {{"--room", "100"}, 100},
        {{"--room", "045"}, 45},
        {{"--room", "12", "--fullscreen"}, 12},
        {{"--room", "3", "--room", "7"}, 7},
        {{"--room", "0"}, 0},
        {{"--room", "101"}, 0},
        {{"--room", "-5"}, 0},
        {{"--room", "12a"}, 0},
        {{"--room", ""}, 0},
        {{"--room", "--help"}, 0},
        {{"--room"}, 0},
    };
    for (const Case& c : cases) {
        const Answer given = answer(game, c.arguments);
        const std::string shown = std::string(c.arguments.back());
        EXPECT_EQ(given.answer.run, c.start_room != 0) << shown;
        // A refusal leaves start_room at 0, the same value as when no --room is given; only run
        // tells the two apart.
        EXPECT_EQ(given.answer.start_room, c.start_room) << shown;
        if (c.start_room == 0) {
            EXPECT_EQ(given.answer.status, exit_bad_argument) << shown;
            // The match stops at the opening quote because the quoted value differs from case to
            // case.
            EXPECT_EQ(given.errors.rfind("krz2: --room takes a room from 1 to 100, not \"", 0), 0u) << given.errors;
        }
    }
    EXPECT_EQ(answer(game, {}).answer.start_room, 0);
    // The digit does not save the value: the newline after it makes it no number, and it is shown
    // as a question mark.
    EXPECT_EQ(answer(game, {"--room", "7\n"}).errors,
              "krz2: --room takes a room from 1 to 100, not \"7?\" (see krz2 --help)\n");
    // The editor takes no room.
    EXPECT_EQ(answer(editor, {"--room", "5"}).errors, "krzedit: unknown argument \"--room\" (see krzedit --help)\n");
    EXPECT_NE(answer(game, {"--help"}).out.find("  --room N "), std::string::npos);
    EXPECT_EQ(answer(editor, {"--help"}).out.find("--room"), std::string::npos);
}

}  // namespace
}  // namespace krz
