// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Running a program in-process on the headless driver, and small file helpers
// for tests that prepare or inspect the current directory.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "machine/program_main.h"
#include "machine/screen.h"

namespace krz::test {

// A fresh, empty temporary folder that is the current directory for the
// object's lifetime; the previous current directory comes back afterwards and
// the folder is removed.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

struct HeadlessRun {
    int status = 0;
    std::string hand_over_path;  // set when the program handed over
    std::string rest_of_script;  // what the handed-over program would get
    int beeps = 0;
    krz::Screen screen;  // as the program left it
    // What the program told the driver it waits for, in order: the kind and
    // each choice's keys ("choice 1 2 3 4", "choice y\r n\r", "play").
    std::vector<std::string> asked;
};

// Parses the script text (a parse error fails the test and gives status 2),
// runs the program on a headless driver in this process and reports the end.
HeadlessRun run_headless(krz::Program program, std::string_view script);

// What this process writes to standard error while the object lives (the
// failure path writes its line there), caught at the descriptor, whichever
// stream the line went through.
class CapturedErrors {
public:
    CapturedErrors();
    ~CapturedErrors();
    CapturedErrors(const CapturedErrors&) = delete;
    CapturedErrors& operator=(const CapturedErrors&) = delete;
    // What was written since the last take.
    std::string take();

private:
    int saved_;    // standard error as it was
    int capture_;  // an in-memory file standing in for it
    std::size_t taken_ = 0;
};

struct ProcessRun {
    int status = -1;          // exit status; 128 + the signal when killed
    long peak_kilobytes = 0;  // peak resident memory of the child
    std::string errors;       // what it wrote to standard error
};

// Runs a program as its own process in the current directory under the
// headless driver: the script goes into "script.txt" there and KRZ_SCRIPT
// names it. A program that cannot be started fails the test.
ProcessRun run_process(const std::filesystem::path& program, std::string_view script);

// Where the five programs land, and the folder of the small probe programs
// built for the harness's own tests.
std::filesystem::path program_folder();
std::filesystem::path probe_folder();

// The characters printed into a text row (cp437, unprinted cells as blanks),
// trailing blanks removed.
std::string text_row(const krz::Screen& screen, int row);
// How many pixels of the rectangle (both corners included) have the colour;
// points off the screen count as none.
int count_colour(const krz::Screen& screen, int x1, int y1, int x2, int y2, int colour);

void write_file(const std::string& name, std::span<const std::uint8_t> bytes);
void write_file(const std::string& name, std::string_view text);
// The whole file; empty when it does not exist (use std::filesystem::exists
// to tell the two apart).
std::vector<std::uint8_t> read_file(const std::string& name);
std::string read_text(const std::string& name);

// An image file holding a width x height block of one colour in the planar
// layout, followed by zero bytes up to 2 * storage_elements data bytes (at
// least the block itself).
void write_block_file(const std::string& name, int width, int height, int colour, std::size_t storage_elements);

}  // namespace krz::test
