// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the fuzz targets share: a scratch folder to put their input files in,
// the program's own ways of ending told apart from findings, and scripts for
// the headless driver built from input bytes.
//
// A finding is anything the program did not mean: a crash, a sanitizer
// report, an exception that is not one of the program's own ways to end, an
// exit status it never gives, or a broken oracle. check() and
// the uncaught exception end the process with abort(), which libFuzzer and
// the replay both report.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/failure.h"
#include "machine/program_main.h"
#include "platform/headless/headless_driver.h"

namespace krz::fuzz {

using Bytes = std::span<const std::uint8_t>;

// Makes a fresh temporary folder the current directory for the rest of the
// process (the first call; later calls do nothing), and silences the
// programs' own standard error, which every failure path writes to.
void enter_scratch_folder();

// Writes the bytes as the whole file.
void write_file(const std::string& name, Bytes bytes);

// Aborts with the message when the condition is false.
void check(bool condition, std::string_view message);

// Runs fn; the program's failure and its three other ways of unwinding are
// expected outcomes. Returns true when fn returned normally.
template <class Fn>
bool run_guarded(Fn&& fn);

// Splits the input at every occurrence of the separator into at most count
// pieces (the last piece keeps the rest, separators included).
std::vector<Bytes> split(Bytes input, std::string_view separator, std::size_t count);

std::string_view as_text(Bytes bytes);

// A key for every byte: a zero byte followed by another gives the key
// without a character of that scan code; any other byte is its character.
std::vector<std::string> keys_of_bytes(Bytes bytes);

// Script lines without text: pressed keys, and a wait of polls.
ScriptLine key_line(std::vector<std::string> keys);
ScriptLine wait_line(std::int64_t polls);

// Runs the program on a headless driver with the script and checks that it
// ended in one of the program's own ways (ended, failed, script ran out).
int run_script(Program program, std::vector<ScriptLine> script);

// ---- templates ----

template <class Fn>
bool run_guarded(Fn&& fn) {
    try {
        fn();
        return true;
    } catch (const Failure&) {
    } catch (const ProgramEnd&) {
    } catch (const ScriptEnd&) {
    } catch (const ProgramHandOver&) {}
    return false;
}

}  // namespace krz::fuzz
