// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/stopped_writes.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "machine/failure.h"
#include "machine/file_steps.h"

namespace krz::test {

namespace {

// The child's memory is its own after the fork, so only this exit status tells the parent that the
// step was reached.
constexpr int reached_status = 77;
int steps_left = 0;
Stop stop_kind = Stop::kill;
bool reached = false;

void stop_at_step(std::string_view step, const std::string& name) {
    if (step == "lock") return;  // changes nothing on the disk
    // With 3 to start, the third counted step stops; later ones take the count below zero and go
    // through, so a failure path can still write.
    if (--steps_left != 0) return;
    reached = true;
    if (stop_kind == Stop::kill) _exit(reached_status);
    fail(failure_text::disk_full, name);
}

}  // namespace

bool run_stopped_at_step(Stop stop, int step, const std::function<void()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        steps_left = step;
        stop_kind = stop;
        set_file_step_hook(stop_at_step);
        try {
            body();
        } catch (...) {}
        // Ends the child here, so it never returns into the caller's code as a second copy.
        _exit(reached ? reached_status : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == reached_status;
}

std::vector<std::string> leftover_names() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        // Names come in directory order, which is unspecified.
        if (name.starts_with(".krz-")) names.push_back(name);
    }
    return names;
}

}  // namespace krz::test
