// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one failure type of the system, and the two other ways a program unwinds.
//
// A failing service throws Failure; end_program throws ProgramEnd and
// run_program throws ProgramHandOver. Only the entry harness (program_main)
// catches them, so files close by RAII on the way out and nothing calls exit()
// from the middle of a program.

#include <stdexcept>
#include <string>
#include <string_view>

namespace krz {

// The failure texts, exactly as the failure screen shows them.
namespace failure_text {
inline constexpr std::string_view file_not_found = "File not found";
inline constexpr std::string_view input_past_end = "Input past end of file";
inline constexpr std::string_view bad_file_mode = "Bad file mode";
inline constexpr std::string_view bad_file_name = "Bad file name";
inline constexpr std::string_view illegal_function_call = "Illegal function call";
inline constexpr std::string_view bad_record_number = "Bad record number";
inline constexpr std::string_view disk_full = "Disk full";
inline constexpr std::string_view permission_denied = "Permission denied";
inline constexpr std::string_view stop = "STOP";
inline constexpr std::string_view overflow = "Overflow";
inline constexpr std::string_view subscript_out_of_range = "Subscript out of range";
}  // namespace failure_text

// The failure screen's second line.
inline constexpr std::string_view hit_any_key_text = "Hit any key to return to system";

// A failed operation: its failure text and where it happened (for a file, its
// name; otherwise the operation's name). A program that stops itself may
// give the reason it has just shown on the screen ("Not a GIF"), so that
// standard error tells it too.
class Failure : public std::runtime_error {
public:
    Failure(std::string_view text, std::string_view where, std::string_view reason = {})
        : std::runtime_error(std::string(text)), text_(text), where_(where), reason_(reason) {}
    const std::string& text() const { return text_; }
    const std::string& where() const { return where_; }
    const std::string& reason() const { return reason_; }

private:
    std::string text_;
    std::string where_;
    std::string reason_;
};

[[noreturn]] inline void fail(std::string_view text, std::string_view where) { throw Failure(text, where); }

// Thrown by end_program, and by the window driver when its window is closed.
struct ProgramEnd {};

// Thrown by run_program once the named program has been found beside the
// running one; the harness starts it after everything has unwound.
struct ProgramHandOver {
    std::string program;  // bare name, e.g. "grfconv"
    std::string path;     // the executable that will replace this program
};

// Thrown by the headless driver when its script runs out or meets `end`.
struct ScriptEnd {};

}  // namespace krz
