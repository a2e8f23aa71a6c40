// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/program_main.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "machine/failure.h"
#include "machine/files.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "platform/headless/headless_driver.h"
#include "tests/support/headless.h"

namespace krz {
namespace {

using test::read_text;
using test::run_headless;
using test::ScratchDir;
using test::text_row;

// Checks the ways a program can end (by itself, by failing, by running out of script, by handing
// over to another program) and what status, screen, error text and remaining script each one
// leaves. Most tests run a small function in this process on a headless driver whose only keyboard
// is a script, so the length of the script decides whether a wait is answered or the script runs
// out. The later ones start probe executables as processes of their own, since a hand-over
// replaces the running process.
void reads_a_missing_file(Machine& machine) {
    print_text(machine.screen, "loading");
    read_key(machine);
    read_numbers("savegame.001", 8);
}

TEST(FailurePath, ShowsTheTextAndPlaceThenWaitsForAKey) {
    ScratchDir scratch;
    // read_key does not wait: it returns before the script reaches "key a", which is therefore
    // still there to answer the failure's own wait.
    const auto run = run_headless(reads_a_missing_file, "wait 2\nkey a\nwait 1\nkey b\nwait 5");
    EXPECT_EQ(run.status, exit_failed);
    EXPECT_EQ(text_row(run.screen, 1), "loading");
    // "loading" was printed without a line end, yet the failure text starts on a row of its own.
    EXPECT_EQ(text_row(run.screen, 2), "File not found in savegame.001");
    EXPECT_EQ(text_row(run.screen, 3), "Hit any key to return to system");
    EXPECT_EQ(run.rest_of_script, "key b\nwait 5\n");  // the wait ended at the key "a"
}

TEST(FailurePath, TheStatusStaysOneWhenTheScriptRunsOutDuringTheWait) {
    ScratchDir scratch;
    // No key ever comes, so the script runs out while the failure waits for one. The failure's
    // status must win over exit_script_ended here, and also with a script that is empty from the
    // start.
    EXPECT_EQ(run_headless(reads_a_missing_file, "wait 3").status, exit_failed);
    EXPECT_EQ(run_headless([](Machine& m) { stop_program(m); }, "").status, exit_failed);
}

// The screen shows only the failure line (the program printed its reason
// itself); standard error carries the reason before it.
TEST(FailurePath, StopProgramShowsStopAndTellsItsReasonOnStandardError) {
    struct Case {
        Program program;
        std::string_view errors;
    };
    const Case cases[] = {
        {[](Machine& m) { stop_program(m); }, "STOP in stop_program\n"},
        {[](Machine& m) { stop_program(m, "Not a GIF"); }, "Not a GIF: STOP in stop_program\n"},
    };
    for (const Case& c : cases) {
        // Set up before the run so that it catches what the run writes, and made anew for each
        // case so that texts do not add up.
        test::CapturedErrors errors;
        const auto run = run_headless(c.program, "wait 1\nkey a\nwait 1");
        EXPECT_EQ(text_row(run.screen, 1), "STOP in stop_program");
        EXPECT_EQ(text_row(run.screen, 2), "Hit any key to return to system");
        EXPECT_EQ(errors.take(), c.errors);
    }
}

// A headless driver that keeps what tell_failure is handed: the line that a
// person without a terminal is shown (the window driver's message box).
std::vector<std::string> lines_told;

// Passes each call on to the wrapped driver except tell_failure, whose line it appends to
// lines_told. The list is a global because program_main gets its driver from a plain function and
// the test never holds the driver itself.
class TellingDriver final : public Driver {
public:
    explicit TellingDriver(std::unique_ptr<Driver> inner) : inner_(std::move(inner)) {}
    void poll(Machine& machine) override { inner_->poll(machine); }
    double clock_seconds() override { return inner_->clock_seconds(); }
    void pace(Machine& machine, double period) override { inner_->pace(machine, period); }
    void beep() override { inner_->beep(); }
    std::optional<std::string> hand_over_script() override { return inner_->hand_over_script(); }
    void shut_down(Machine& machine) override { inner_->shut_down(machine); }
    // Stores a string of its own, because the view need not outlive the call.
    void tell_failure(std::string_view line) override { lines_told.emplace_back(line); }

private:
    std::unique_ptr<Driver> inner_;
};

// Ignores the window choices and takes its script from a fixed name in the current folder, so a
// test has to write script.txt there first.
std::unique_ptr<Driver> make_telling_driver(std::string_view program_name, const WindowChoices&) {
    return std::make_unique<TellingDriver>(load_script_driver(program_name, "script.txt"));
}

TEST(ProgramMain, TellsTheDriverTheLineOfTheFailureThatEndedTheProgram) {
    struct Case {
        std::string_view what;
        Program program;
        std::vector<std::string> told;
    };
    // A failure tells exactly one line, with the reason and the place joined; a program that ends
    // without failing tells none.
    const Case cases[] = {
        {"a missing file", reads_a_missing_file, {"File not found in savegame.001"}},
        {"a stop with its reason",
         [](Machine& m) { stop_program(m, "Not a GIF"); },
         {"Not a GIF: STOP in stop_program"}},
        {"an end of its own", [](Machine& m) { end_program(m); }, {}},
        {"a script run out", [](Machine& m) { read_key(m); }, {}},
    };
    for (const Case& c : cases) {
        ScratchDir scratch;
        // Must be written before program_main runs, because make_telling_driver loads it from
        // there.
        test::write_file("script.txt", std::string_view("wait 2\nkey a\nwait 2\n"));
        // The list outlives each run, so lines from the case before would otherwise be counted
        // again.
        lines_told.clear();
        test::CapturedErrors errors;
        const char* argv[] = {"probe", nullptr};
        program_main(ProgramInfo{"probe", "Probe", "Usage: probe\n"}, c.program, 1, argv, make_telling_driver);
        EXPECT_EQ(lines_told, c.told) << c.what;
    }
}

TEST(RunOnDriver, StatusesOfTheWaysAProgramEnds) {
    struct Case {
        std::string_view what;
        Program program;
        std::string_view script;
        int status;
    };
    // The "end" line stops the script early, so the "key a" behind it never answers wait_key. The
    // failure case needs no special setup: programs start in the text console, where fill_box
    // fails.
    const Case cases[] = {
        {"end_program", [](Machine& m) { end_program(m); }, "", exit_ended},
        {"returns", [](Machine&) {}, "", exit_ended},
        {"script runs out", [](Machine& m) { wait_key(m); }, "wait 3", exit_script_ended},
        {"script meets end", [](Machine& m) { wait_key(m); }, "end\nkey a\nwait 1", exit_script_ended},
        {"failure", [](Machine& m) { fill_box(m.screen, at(0, 0), at(1, 1), 1); }, "", exit_failed},
    };
    for (const Case& c : cases) EXPECT_EQ(run_headless(c.program, c.script).status, c.status) << c.what;
}

// The headless driver, noting the mode it is shut down in.
struct ShutDownRecorder : HeadlessDriver {
    using HeadlessDriver::HeadlessDriver;
    // Notes the mode at the moment of the call, since run_on_driver can change it between the end
    // of the program and the shutdown.
    void shut_down(Machine& machine) override { mode_at_shut_down = machine.screen.mode->number; }
    // No mode has the number -1, so a driver that was never shut down would show up in the
    // comparison.
    int mode_at_shut_down = -1;
};

TEST(RunOnDriver, AProgramThatEndsItselfGivesTheDisplayBackToTheConsole) {
    struct Case {
        std::string_view what;
        Program program;
        int status;
        int final_mode;         // the screen as the program left it
        int mode_at_shut_down;  // what the driver is left to show
    };
    // A program that ends by itself leaves the driver in mode 0, whatever mode it had chosen.
    // After a failure or a script that ran out, the mode stays at 7, so the last picture remains
    // to be looked at.
    const Case cases[] = {
        {"end_program",
         [](Machine& m) {
             set_screen_mode(m.screen, 9);
             end_program(m);
         },
         exit_ended, 9, 0},
        {"returns", [](Machine& m) { set_screen_mode(m.screen, 12); }, exit_ended, 12, 0},
        {"script runs out",
         [](Machine& m) {
             set_screen_mode(m.screen, 7);
             wait_key(m);
         },
         exit_script_ended, 7, 7},
        {"failure",
         [](Machine& m) {
             set_screen_mode(m.screen, 7);
             stop_program(m);
         },
         exit_failed, 7, 7},
    };
    for (const Case& c : cases) {
        std::string error;
        ShutDownRecorder driver(*parse_script("wait 2", error));
        // Receives the screen as the program left it, before any switch back to the console: in
        // the first case it holds mode 9 while the driver is shut down in mode 0.
        Screen final_screen;
        EXPECT_EQ(run_on_driver(c.program, driver, &final_screen).status, c.status) << c.what;
        EXPECT_EQ(final_screen.mode->number, c.final_mode) << c.what;
        EXPECT_EQ(driver.mode_at_shut_down, c.mode_at_shut_down) << c.what;
    }
}

TEST(RunProgram, HandsOverToAProgramBesideThisOneKeepingTheRestOfTheScript) {
    // On Linux this link leads to the running executable, so the test has a program that surely
    // exists in its own folder: itself.
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    // A static can be used in the lambda below without a capture.
    static std::string own_name;
    own_name = self.filename().string();
    const auto run = run_headless(
        [](Machine& m) {
            wait_key(m);
            run_program(m, own_name);
        },
        "key g\nwait 3\ntype more\nshot x.png\n");
    EXPECT_EQ(run.status, exit_ended);
    EXPECT_EQ(run.hand_over_path, self.string());
    // "key g" answers wait_key and one of the three waits is used up before the hand-over, so
    // "wait 3" is passed on as "wait 2" and the later lines unchanged.
    EXPECT_EQ(run.rest_of_script, "wait 2\ntype more\nshot x.png\n");
}

TEST(RunProgram, FindsNothingOutsideItsOwnFolder) {
    ScratchDir scratch;
    // An executable in the current directory is not a program of the system.
    test::write_file("only_here", "#!/bin/sh\n");
    // With the execute permission set, the file can be refused only for where it lies, not for its
    // permissions.
    std::filesystem::permissions("only_here", std::filesystem::perms::owner_all);
    // Covers a program in the wrong folder, a missing one, an empty name, names of folders, and
    // paths that lead elsewhere. Each must end as a failure and leave no path to hand over to.
    for (const char* name : {"only_here", "no_such_program", "", "..", "../bin", "/bin/sh", "."}) {
        static std::string wanted;
        // A static is initialised only once, so the name is assigned anew on each pass.
        wanted = name;
        const auto run = run_headless([](Machine& m) { run_program(m, wanted); }, "");
        EXPECT_EQ(run.status, exit_failed) << name;
        EXPECT_TRUE(run.hand_over_path.empty()) << name;
    }
}

test::ProcessRun run_probe(std::string_view program, std::string_view script) {
    return test::run_process(test::probe_folder() / program, script);
}

TEST(ProgramMain, AHandOverExecsTheNextProgramWithTheRestOfTheScript) {
    ScratchDir scratch;
    const auto run = run_probe("probe_first", "type ab\nkey g\nwait 5\ntype cd\nkey e\nwait 5\n");
    EXPECT_EQ(run.status, exit_ended);
    EXPECT_EQ(run.errors, "");
    // 97 and 98 are the codes of "a" and "b", typed before "key g" hands over. The second program
    // gets "c" and "d", 99 and 100, which shows that no key is lost or read twice.
    EXPECT_EQ(read_text("first.txt"), "97\r\n98\r\n");
    EXPECT_EQ(read_text("second.txt"), "99\r\n100\r\n");
}

TEST(ProgramMain, ExitStatuses) {
    struct Case {
        std::string_view what;
        std::string_view script;
        int status;
        std::string_view in_stderr;
    };
    const Case cases[] = {
        {"ended", "key e\nwait 1\n", exit_ended, ""},
        {"failed", "key s\nwait 1\n", exit_failed, "STOP in stop_program"},
        {"program missing", "key m\nwait 1\n", exit_failed, "File not found in no_such_program"},
        {"bad script line", "wait 1\n\nbogus\n", exit_no_driver, "line 3"},
        {"script ran out", "type a\nwait 2\n", exit_script_ended, ""},
        {"script met end", "wait 2\nend\nkey e\nwait 1\n", exit_script_ended, ""},
        {"second program ran out", "key g\nwait 2\n", exit_script_ended, ""},
    };
    for (const Case& c : cases) {
        ScratchDir scratch;
        const auto run = run_probe("probe_first", c.script);
        EXPECT_EQ(run.status, c.status) << c.what;
        // An empty text means that nothing may be written. It needs its own branch because a
        // search for an empty string succeeds in any text.
        if (c.in_stderr.empty()) {
            EXPECT_EQ(run.errors, "") << c.what;
        } else {
            EXPECT_NE(run.errors.find(c.in_stderr), std::string::npos) << c.what << ": " << run.errors;
        }
    }
}

TEST(ProgramMain, AnUnreadableScriptCannotStartTheDriver) {
    ScratchDir scratch;
    std::filesystem::create_directory("folder");
    // One name does not exist; the other exists but is a folder, which cannot be read as a script.
    for (const char* script : {"missing.txt", "folder"}) {
        // The script's name reaches the probe through the environment, and the quotes keep a
        // folder name with spaces in one piece.
        const std::string command = std::string("KRZ_SCRIPT=") + script + " '" +
                                    (test::probe_folder() / "probe_first").string() + "' 2>stderr.txt";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, from which the exit code has to be extracted.
        EXPECT_EQ(WEXITSTATUS(status), exit_no_driver) << script;
        EXPECT_NE(read_text("stderr.txt").find(script), std::string::npos) << script;
    }
}

TEST(ProgramMain, AProgramThatCannotBeExecutedEndsInTheFailurePathWithTheRestOfTheScript) {
    ScratchDir scratch;
    // "key x" tries to hand over to probe_broken. As that fails, the first program carries on with
    // the remaining script: it saves the text grid while the failure waits, and "key z" then
    // answers the wait.
    const auto run = run_probe("probe_first", "key x\nwait 2\ntext fail.txt\nkey z\nwait 2\n");
    EXPECT_EQ(run.status, exit_failed);
    // The rows of the text grid joined: the console wraps a failure line
    // longer than a row (a deep folder's path) onto the next.
    std::string grid = read_text("fail.txt");
    std::erase(grid, '\n');
    const std::string broken = (test::probe_folder() / "probe_broken").string();
    EXPECT_NE(grid.find("File not found in " + broken), std::string::npos) << grid;
    EXPECT_NE(run.errors.find("File not found in " + broken), std::string::npos);
    EXPECT_NE(grid.find("Hit any key to return to system"), std::string::npos);
}

}  // namespace
}  // namespace krz
