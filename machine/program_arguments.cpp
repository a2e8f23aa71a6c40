// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/program_arguments.h"

#include <ostream>
#include <string>

#ifndef KRZ_VERSION
#error "KRZ_VERSION is the project's version, set by the build"
#endif

namespace krz {

namespace {

// Joined into the --help text only when window_choice is set, the same condition under which
// read_arguments accepts these two options.
constexpr std::string_view window_options =
    "  --fullscreen  start in full screen\n"
    "  --window      start in a window (the default)\n";
constexpr std::string_view common_options =
    "  --help        show this help and end\n"
    "  --version     show the version and end\n"
    "\n"
    "In the window: Alt+Enter toggles full screen, F12 writes a screenshot into\n"
    "the current folder. The program works on the files of the current folder.\n";

}  // namespace

std::string_view version_text() { return KRZ_VERSION; }

void refuse_argument(std::ostream& errors, std::string_view program_name, std::string_view argument) {
    std::string shown(argument);
    // The cast matters where char is signed: bytes from 0x80 up would be negative, compare below
    // 0x20 and turn into "?", spoiling UTF-8 text.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    errors << program_name << ": unknown argument \"" << shown << "\" (see " << program_name << " --help)\n";
}

ArgumentAnswer no_arguments(const ProgramInfo& info) {
    ArgumentAnswer answer;
    answer.window.title = std::string(info.window_title);
    return answer;
}

ArgumentAnswer read_arguments(const ProgramInfo& info, int argc, const char* const* argv, std::ostream& out,
                              std::ostream& errors) {
    ArgumentAnswer answer = no_arguments(info);
    // Arguments are taken left to right from index 1, and the first one that is not a window
    // choice ends the reading: "--help --bogus" prints the help with status 0, "--bogus --help" is
    // refused with status 2.
    for (int i = 1; i < argc; ++i) {
        // A null entry becomes empty text, which matches no option and is refused like any unknown
        // argument.
        const std::string_view argument = argv[i] == nullptr ? "" : argv[i];
        if (argument == "--help") {
            out << info.help << "\nOptions:\n" << (info.window_choice ? window_options : "") << common_options;
            return {false, 0, {}};
        }
        if (argument == "--version") {
            out << info.name << " (Korvanth) " << version_text() << "\n";
            return {false, 0, {}};
        }
        // Without window_choice, both options fall through to the refusal below.
        if (info.window_choice && (argument == "--fullscreen" || argument == "--window")) {
            answer.window.full_screen = argument == "--fullscreen";
            continue;
        }
        refuse_argument(errors, info.name, argument);
        return {false, exit_bad_argument, {}};
    }
    return answer;
}

}  // namespace krz
