// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The states a power loss may leave a folder in, from the operations a real
// program took on it (traced by libkrz_file_trace.so, file_trace.cpp).
//
// The model is strict: until a file is synced, any of its writes since the
// last sync may be lost; until a folder is synced, any of the names made,
// renamed or removed in it since its last sync may be lost, each on its
// own. A sync keeps everything before it for good. A crash state is what
// the disk would hold had the power gone after some operation, with one
// choice of what survived of what was not yet synced.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace krz::test {

// The folder as it was before the traced run: every file and folder below
// it, with its inode number and contents.
struct Snapshot {
    std::uint64_t root = 0;  // the inode of the folder itself
    struct Entry {
        std::string path;  // relative to the folder
        std::uint64_t inode = 0;
        bool folder = false;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Entry> entries;  // parents before their children
};
Snapshot take_snapshot(const std::filesystem::path& folder);

// One traced operation (see file_trace.cpp).
struct TracedStep {
    char kind = 0;  // C M R L U W T S
    std::uint64_t parent = 0, parent2 = 0, inode = 0;
    std::string name, name2;
    std::uint64_t offset = 0;  // W: where; T: the length
    std::vector<std::uint8_t> bytes;
};
// Reads a trace file; a record that cannot be read ends it.
std::vector<TracedStep> read_trace(const std::filesystem::path& file);

// A folder tree as a crash left it: relative path to contents ("" for a
// folder).
struct CrashState {
    std::size_t after_steps = 0;  // the power went after this many steps
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::vector<std::string> folders;
    std::uint64_t fingerprint = 0;  // equal states, equal fingerprints
};

// Crash states of the run, handed to judge one at a time in the order of
// their steps. Candidates: after every step, the state where nothing
// unsynced survived, the one where all of it did, and random choices of
// what survived. Those after the last step are taken first (what the
// program had finished must be there), the others at random, until `count`
// distinct states are judged (or no more turn up). Returns how many were.
std::size_t for_each_crash_state(const Snapshot& before, const std::vector<TracedStep>& steps, std::size_t count,
                                 std::uint64_t seed, const std::function<void(const CrashState&)>& judge);

// Makes the folder hold exactly the state (it is emptied first).
void lay_out(const CrashState& state, const std::filesystem::path& folder);

}  // namespace krz::test
