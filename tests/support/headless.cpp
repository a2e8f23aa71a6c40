// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/headless.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>

#include "platform/headless/headless_driver.h"

// Runs programs for tests in two ways, on a driver inside this process or as a child process, and
// makes or reads the files and screens they work on. Either way the input is a script text, and
// the outcome comes back as a plain struct. Relative file names resolve against the current
// directory, so a scratch folder must be alive before files are written or a child started.
// Trouble with a script, a spawn or a write is reported as a test failure, while the two guard
// objects throw when they cannot be set up.
extern char** environ;

namespace krz::test {

ScratchDir::ScratchDir() : previous_(std::filesystem::current_path()) {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable string, and
    // afterwards it holds the real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "krz-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
    std::filesystem::current_path(path_);
}

// Leaves the folder before removing it. The error_code overloads keep a failed step from throwing
// out of a destructor.
ScratchDir::~ScratchDir() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

CapturedErrors::CapturedErrors() {
    // Text still buffered from before the capture goes to the real standard error, not into the
    // capture.
    std::cerr.flush();
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    capture_ = ::memfd_create("krz-test-errors", MFD_CLOEXEC);
    if (saved_ < 0 || capture_ < 0 || ::dup2(capture_, STDERR_FILENO) < 0) {
        throw std::runtime_error("cannot capture standard error");
    }
}

CapturedErrors::~CapturedErrors() {
    // Flushed while the capture is still in place, so that pending text does not turn up on the
    // restored standard error.
    std::cerr.flush();
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    ::close(capture_);
}

std::string CapturedErrors::take() {
    std::cerr.flush();
    std::fflush(stderr);
    std::string text;
    char chunk[4096];
    for (;;) {
        // Descriptor 2 shares its file position with capture_, so a plain read would move the
        // place of the next write; pread leaves it alone. With 10 bytes taken and 5 written since,
        // this reads from offset 10 and returns just those 5.
        const ssize_t got = ::pread(capture_, chunk, sizeof chunk, static_cast<off_t>(taken_));
        if (got <= 0) break;
        text.append(chunk, static_cast<std::size_t>(got));
        taken_ += static_cast<std::size_t>(got);
    }
    return text;
}

HeadlessRun run_headless(krz::Program program, std::string_view script) {
    HeadlessRun run;
    std::string error;
    auto lines = krz::parse_script(script, error);
    if (!lines) {
        ADD_FAILURE() << "bad script: " << error;
        run.status = krz::exit_no_driver;
        return run;
    }
    krz::HeadlessDriver driver(std::move(*lines));
    krz::RunOutcome outcome = krz::run_on_driver(program, driver, &run.screen);
    run.status = outcome.status;
    run.hand_over_path = outcome.hand_over_path;
    run.rest_of_script = driver.hand_over_script().value_or("");
    run.beeps = driver.beeps();
    for (const krz::HeadlessDriver::Asked& asked : driver.asked()) {
        // Indexed by the numeric value of waiting, so the names must stay in the order of its
        // enumerators.
        static constexpr const char* kinds[] = {"play", "key", "choice", "line"};
        std::string told = kinds[static_cast<int>(asked.waiting)];
        for (const std::string& keys : asked.choices) told += " " + keys;
        run.asked.push_back(told);
    }
    return run;
}

ProcessRun run_process(const std::filesystem::path& program, std::string_view script) {
    write_file("script.txt", script);
    // The environment below holds a pointer into this string, so it must live until the spawn is
    // done.
    const std::string setting = "KRZ_SCRIPT=" + (std::filesystem::current_path() / "script.txt").string();
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // An inherited KRZ_SCRIPT is dropped, so the child finds one entry of that name, ours.
        if (std::string_view(*entry).rfind("KRZ_SCRIPT=", 0) != 0) environment.push_back(*entry);
    }
    environment.push_back(const_cast<char*>(setting.c_str()));
    environment.push_back(nullptr);

    ProcessRun run;
    int error_pipe[2];
    // With O_CLOEXEC the child loses both pipe ends at exec and keeps only the duplicate on
    // descriptor 2.
    if (pipe2(error_pipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe for " << program;
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, error_pipe[1], 2);
    char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t child = 0;
    const int spawn_error = posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    // While this process held the write end open, the read loop would never see the end of the
    // stream.
    close(error_pipe[1]);
    if (spawn_error != 0) {
        close(error_pipe[0]);
        ADD_FAILURE() << "cannot start " << program;
        return run;
    }
    char chunk[4096];
    // The pipe is drained before the wait: a child blocked on a full pipe would never exit. Zero
    // means the write ends are closed, and an interrupted read is tried again.
    for (ssize_t got; (got = read(error_pipe[0], chunk, sizeof chunk)) != 0;) {
        if (got > 0)
            run.errors.append(chunk, static_cast<std::size_t>(got));
        else if (errno != EINTR)
            break;
    }
    close(error_pipe[0]);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {}
    // A child killed by signal 9 gives 137.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.peak_kilobytes = usage.ru_maxrss;
    return run;
}

std::filesystem::path program_folder() { return KRZ_PROGRAM_DIR; }
std::filesystem::path probe_folder() { return KRZ_PROBE_DIR; }

int count_colour(const krz::Screen& screen, int x1, int y1, int x2, int y2, int colour) {
    int count = 0;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            if (krz::get_pixel(screen, krz::at(x, y)) == colour) ++count;
        }
    }
    return count;
}

// Unprinted cells become blanks, so the glyph of column c stands at index c - 1.
std::string text_row(const krz::Screen& screen, int row) {
    std::string text;
    for (int column = 1; column <= screen.mode->columns; ++column) {
        const krz::TextCell& cell = screen.cell(row, column);
        text += cell.printed ? static_cast<char>(cell.glyph) : ' ';
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

void write_file(const std::string& name, std::span<const std::uint8_t> bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one check covers it.
    if (!out) ADD_FAILURE() << "cannot write " << name;
}

void write_file(const std::string& name, std::string_view text) {
    write_file(name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::vector<std::uint8_t> read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string read_text(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds width and height as two bytes each, low byte first, then four planes per row, plane 0
// taking the lowest colour bit. Width 10, height 1, colour 5 gives 2 bytes per plane: FF C0, 00
// 00, FF C0, 00 00, so 12 bytes with the sizes.
void write_block_file(const std::string& name, int width, int height, int colour, std::size_t storage_elements) {
    const std::size_t plane_row = static_cast<std::size_t>(width + 7) / 8;
    std::vector<std::uint8_t> block{static_cast<std::uint8_t>(width & 0xFF), static_cast<std::uint8_t>(width >> 8),
                                    static_cast<std::uint8_t>(height & 0xFF), static_cast<std::uint8_t>(height >> 8)};
    for (int row = 0; row < height; ++row) {
        for (int plane = 0; plane < 4; ++plane) {
            const bool set = (colour >> plane) & 1;
            for (std::size_t byte = 0; byte < plane_row; ++byte) {
                // Only the bits of pixels inside the picture are set.
                const int pixels_here = std::min(8, width - static_cast<int>(byte) * 8);
                // The low byte keeps the leftmost pixels_here bits: 8 gives FF, and 2 gives 3FC0,
                // cut to C0.
                const auto bits = static_cast<std::uint8_t>(0xFF00 >> pixels_here);
                block.push_back(set ? bits : 0);
            }
        }
    }
    const std::size_t length = std::max(block.size(), storage_elements * 2);
    // The file header stores the length in two bytes.
    if (length > 0xFFFF) {
        ADD_FAILURE() << name << ": " << length << " data bytes do not fit an image file";
        return;
    }
    block.resize(length, 0);
    std::vector<std::uint8_t> file{
        0xFD, 0, 0, 0, 0, static_cast<std::uint8_t>(length & 0xFF), static_cast<std::uint8_t>(length >> 8)};
    file.insert(file.end(), block.begin(), block.end());
    write_file(name, file);
}

}  // namespace krz::test
