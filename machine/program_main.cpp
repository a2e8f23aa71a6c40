// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/program_main.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "machine/failure.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "machine/sibling_programs.h"
#include "machine/staged_files.h"
#include "machine/standard_streams.h"

// How a hand-over reaches the next program: the harness unwinds this program
// completely (files closed, driver shut down), then execs the named program
// with no arguments and no shell. Under the headless driver the rest of the
// script is put in an anonymous in-memory file (memfd) that stays open across
// the exec, and KRZ_SCRIPT is set to its /proc/self/fd path, which the new
// program opens like any script file.

namespace krz {

namespace {

// The failure screen: text and place, the line asking for a key, the wait.
// Also on standard error, before the wait, so a run that never gets its key
// still leaves the reason behind.
// Returns the line standard error got.
std::string show_failure(Machine& machine, const Failure& failure) {
    const std::string message = failure.text() + " in " + failure.where();
    const std::string line = (failure.reason().empty() ? "" : failure.reason() + ": ") + message;
    write_standard_error(line + "\n");
    try {
        Screen& screen = machine.screen;
        if (screen.cursor_column != 1) new_line(screen);
        print_line(screen, message);
        print_text(screen, hit_any_key_text);
        asks(machine, Waiting::key);
        wait_key(machine);
    } catch (const Failure&) {
        // The screen could not show it; standard error already has it.
    } catch (const ScriptEnd&) {
    } catch (const ProgramEnd&) {}
    return line;
}

// The rest of the script in a memfd that survives exec; false when the
// kernel refuses one.
bool pass_script_on(const std::string& script) {
    const int fd = ::memfd_create("krz-script", 0);
    if (fd < 0) return false;
    std::size_t written = 0;
    while (written < script.size()) {
        const ssize_t n = ::write(fd, script.data() + written, script.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    return ::setenv("KRZ_SCRIPT", path.c_str(), 1) == 0;
}

// The arguments answered, what the answer says written out. A start with no
// arguments makes no C++ stream: the streams' locale would cost it more
// than its dynamic linking.
ArgumentAnswer answer_arguments(const ProgramInfo& info, int argc, const char* const* argv) {
    if (argc <= 1) return no_arguments(info);
    std::ostringstream out, errors;
    const ArgumentAnswer answer = read_arguments(info, argc, argv, out, errors);
    write_standard_output(out.str());
    write_standard_error(errors.str());
    return answer;
}

}  // namespace

RunOutcome run_on_driver(Program program, Driver& driver, Screen* final_screen, int start_room) {
    Machine machine(driver);
    machine.start_room = start_room;
    RunOutcome outcome;
    try {
        program(machine);
        outcome.status = exit_ended;
    } catch (const ProgramEnd&) {
        outcome.status = exit_ended;
    } catch (const ScriptEnd&) {
        outcome.status = exit_script_ended;
    } catch (const ProgramHandOver& hand_over) {
        outcome.status = exit_ended;
        outcome.hand_over_path = hand_over.path;
    } catch (const Failure& failure) {
        outcome.status = exit_failed;
        outcome.failure_line = show_failure(machine, failure);
    } catch (const std::bad_alloc&) {
        // Not a failure of the table, but it must end as cleanly as one.
        outcome.status = exit_failed;
        outcome.failure_line = show_failure(machine, Failure("Out of memory", "program"));
    }
    if (final_screen != nullptr) *final_screen = machine.screen;
    // A program that ended itself (end_program, its window closed, or its
    // procedure returning) gives the display back to the console, whatever
    // mode it was in.
    if (outcome.status == exit_ended && outcome.hand_over_path.empty()) set_screen_mode(machine.screen, 0);
    driver.shut_down(machine);
    return outcome;
}

int program_main(const ProgramInfo& info, Program program, int argc, const char* const* argv, DriverMaker make) {
    const ArgumentAnswer arguments = answer_arguments(info, argc, argv);
    if (!arguments.run) return arguments.status;
    // Writes a kill cut short are finished, and their leftovers cleared,
    // before the program reads anything.
    finish_interrupted_writes();
    const std::string_view program_name = info.name;
    std::unique_ptr<Driver> driver = make(program_name, arguments.window);
    if (!driver) return exit_no_driver;
    const RunOutcome outcome = run_on_driver(program, *driver, nullptr, arguments.start_room);
    if (!outcome.failure_line.empty()) driver->tell_failure(outcome.failure_line);
    if (outcome.hand_over_path.empty()) return outcome.status;

    const std::optional<std::string> script = driver->hand_over_script();
    const bool script_passed = !script || pass_script_on(*script);
    driver.reset();  // the window closes before the next program opens its own
    if (!script_passed) {
        write_standard_error("cannot pass the rest of the script to " + outcome.hand_over_path + "\n");
        return exit_failed;
    }
    std::fflush(nullptr);
    const std::string& path = outcome.hand_over_path;
    exec_program(path, {path.substr(path.find_last_of('/') + 1)});

    // The program could not be started: the failure path, on a fresh driver
    // (under a script it carries on with the rest that was handed over).
    const Failure failure(failure_text::file_not_found, outcome.hand_over_path);
    driver = make(program_name, arguments.window);
    if (!driver) {
        write_standard_error(failure.text() + " in " + failure.where() + "\n");
        return exit_failed;
    }
    Machine machine(*driver);
    const std::string line = show_failure(machine, failure);
    driver->shut_down(machine);
    driver->tell_failure(line);
    return exit_failed;
}

}  // namespace krz
