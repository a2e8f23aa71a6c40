// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Key storms: seeded random scripts of keys, typed texts and waits, run
// through a program on the headless driver again and again (every run starts
// the program afresh on the files the runs before left) until a number of
// keys has been taken.

#include <cstddef>
#include <cstdint>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "machine/program_main.h"
#include "tests/support/headless.h"

namespace krz::test {

// What a storm presses, with weights: key names of a `key` line and texts
// of a `type` line.
struct StormKey {
    std::string line;  // "key up", "key y enter", "type tank": single blanks between names
    int weight = 1;
};
using StormAlphabet = std::vector<StormKey>;

// A key line of each name, all of the given weight.
StormAlphabet storm_keys(const std::vector<std::string>& names, int weight);

// A script of lines drawn from the alphabet, each followed by a wait of 1
// to longest_wait polls, holding about the given number of keys.
std::string storm_script(std::mt19937& random, const StormAlphabet& alphabet, std::size_t keys, int longest_wait);

// How many keys the lines of a script press.
std::size_t keys_in_script(const std::string& script);

struct StormTotals {
    std::size_t keys = 0;                         // keys taken by the programs
    std::size_t runs = 0;                         // program starts
    std::map<std::string, std::size_t> failures;  // runs that ended in the failure path, by failure text
    std::vector<std::string> failure_texts;       // the failure lines that were not of the failure table
    std::size_t bad_endings = 0;                  // runs that ended with a status the programs never give
};

// A fresh folder inside another fresh folder, current for its lifetime, so
// that a file written outside the current folder shows beside it.
class NestedFolder {
public:
    NestedFolder();
    ~NestedFolder();
    NestedFolder(const NestedFolder&) = delete;
    NestedFolder& operator=(const NestedFolder&) = delete;
    // The names in the outer folder other than the current one.
    std::vector<std::string> names_outside() const;

private:
    ScratchDir outer_;
};

// "N keys, N runs" and the failures met, for the test's output.
std::ostream& operator<<(std::ostream& out, const StormTotals& totals);

struct Storm {
    StormAlphabet alphabet;
    std::size_t keys = 25000;         // keys to be taken, over all runs
    std::size_t keys_per_run = 2500;  // keys in the script of one run
    int longest_wait = 6;             // polls after a line, at most
    // Script lines the runs start with, in turn (none: every run is random).
    std::vector<std::string> run_starts;
    std::size_t max_runs = 100000;
};

// Runs the program with random scripts until the storm's keys were taken
// (or its runs used up). The failure texts of failed runs are checked
// against the failure table.
StormTotals run_storm(Program program, std::uint32_t seed, const Storm& storm);

// Prints the totals and expects a calm storm: all its keys taken, every run
// ended in one of the program's own ways, and nothing outside the folder.
void expect_calm_storm(const char* program, std::uint32_t seed, const Storm& storm, const StormTotals& totals,
                       const NestedFolder& folder);

}  // namespace krz::test
