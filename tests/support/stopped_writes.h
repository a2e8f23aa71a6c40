// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes stopped part-way, as a kill or a failing disk would stop them: a
// body runs in a child process whose file services stop at one chosen step
// of those that change the disk.

#include <functional>
#include <string>
#include <vector>

namespace krz::test {

enum class Stop {
    kill,     // the process ends on the spot, as under kill -9
    failure,  // the step fails with "Disk full" and the program goes its failure path
};

// Runs body in a child process stopped at step `step` (from 1). True when
// the child reached that step; false when body ended before it, having
// taken fewer steps.
bool run_stopped_at_step(Stop stop, int step, const std::function<void()>& body);

// The names in the current folder that are ours to clear: temporary files
// and records of unfinished changes.
std::vector<std::string> leftover_names();

}  // namespace krz::test
