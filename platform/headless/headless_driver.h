// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The headless script driver: keys come from a script, time is virtual and
// screens and text grids are written to files on request.
//
// Script lines: `type TEXT`, `key NAME ...`, `wait N`, `shot FILE`,
// `text FILE`, `end`; blank lines and lines starting with # are skipped.
//
// How a run goes: the program runs until it polls. At a poll the driver takes
// lines in order (keys go into the queue as their line is taken, shots and
// texts are written at once) until it meets a `wait N` or the end of the
// script. The poll that meets `wait N` is the first of its N polls, and the
// next N - 1 polls take nothing (`wait 0` is no wait at all). Meeting the end
// of the script, or `end`, throws ScriptEnd at that poll; so a script lets the
// program see its last keys by ending with a wait.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/driver.h"

namespace krz {

struct ScriptLine {
    enum class Kind { keys, wait, shot, text, end } kind;
    std::vector<std::string> keys;  // for keys: the key texts in order
    std::int64_t count = 0;         // for wait
    std::string file;               // for shot and text
    std::string source;             // the line as written, for the hand-over
};

// The key of a script key name (`enter`, `up`, `f1`, ...; any case) or of
// a single character that code page 437 shows; false for anything else.
bool key_of_name(std::string_view name, std::string& key);

// Parses a script; on a bad line returns nothing and sets error to a message
// naming the line number ("line 3: ...").
std::optional<std::vector<ScriptLine>> parse_script(std::string_view text, std::string& error);

class HeadlessDriver : public Driver {
public:
    // The virtual clock starts at noon and moves by poll_step per poll and by
    // the tick period per paced tick; it wraps at midnight like a real one.
    static constexpr double start_of_clock = 12.0 * 3600.0;
    static constexpr double poll_step = 0.01;

    explicit HeadlessDriver(std::vector<ScriptLine> script);

    void poll(Machine& machine) override;
    double clock_seconds() override;
    void pace(Machine& machine, double period_seconds) override;
    void beep() override { ++beeps_; }
    void asks(const Asking& asking) override;
    // The lines not yet taken, after what is left of a wait in progress.
    std::optional<std::string> hand_over_script() override;

    int beeps() const { return beeps_; }
    // What the program told it waits for, the latest last (at most the last
    // most_asked): the kind and each choice's keys.
    struct Asked {
        Waiting waiting;
        std::vector<std::string> choices;
        bool operator==(const Asked&) const = default;
    };
    static constexpr std::size_t most_asked = 64;
    const std::vector<Asked>& asked() const { return asked_; }
    std::uint64_t polls() const { return polls_; }
    // When off, pace() does not advance the clock (benchmarks).
    void set_pacing(bool on) { pacing_ = on; }

private:
    // The lines up to the next wait, apart from poll so that a poll within a
    // wait is a few instructions.
    [[gnu::noinline]] void take_lines(Machine& machine);
    void take_line(Machine& machine, const ScriptLine& line);

    std::vector<ScriptLine> script_;
    std::size_t next_ = 0;
    std::int64_t waiting_ = 0;  // polls left of the current `wait`
    // Counted rather than summed, so the clock carries no rounding drift.
    std::uint64_t polls_ = 0;
    double paced_seconds_ = 0;
    int beeps_ = 0;
    std::vector<Asked> asked_;
    bool pacing_ = true;
};

// The headless driver on the script in the named file; null, with the
// reason on standard error, when the file cannot be read or has a bad line.
std::unique_ptr<HeadlessDriver> load_script_driver(std::string_view program_name, const char* script_file);

}  // namespace krz
