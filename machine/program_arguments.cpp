// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/program_arguments.h"

#include <ostream>
#include <string>

#ifndef KRZ_VERSION
#error "KRZ_VERSION is the project's version, set by the build"
#endif

namespace krz {

namespace {

// Turns a command line into an ArgumentAnswer that says whether to run and with which settings, or
// with which status to end. read_arguments starts from the answer of no_arguments and changes it
// from left to right; help, version and a refusal return at once, so whatever follows them is not
// looked at. All messages go to the two streams passed in, and the option texts are joined so that
// the help lists only what the ProgramInfo flags allow.
constexpr std::string_view window_options =
    "  --fullscreen  start in full screen\n"
    "  --window      start in a window (the default)\n";
constexpr std::string_view room_options =
    "  --room N      start a new game in room N at once (for authors: the tank at\n"
    "                row 2, column 2, or the first free cell within the room)\n";
constexpr std::string_view common_options =
    "  --help        show this help and end\n"
    "  --version     show the version and end\n"
    "\n"
    "In the window: Alt+Enter toggles full screen, F12 writes a screenshot into\n"
    "the current folder. The program works on the files of the current folder.\n";

// An argument as a message shows it: control characters as "?".
std::string shown_argument(std::string_view argument) {
    std::string shown(argument);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return shown;
}

// The room of "--room N": digits alone, 1 to 100; 0 for anything else.
int room_named(std::string_view text) {
    // Three digits make at most 999, so the sum cannot overflow. Leading zeros count: "007" is 7,
    // but "0007" gives 0.
    if (text.empty() || text.size() > 3) return 0;
    int room = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return 0;
        room = room * 10 + (c - '0');
    }
    return room >= first_room && room <= last_room ? room : 0;
}

}  // namespace

std::string_view version_text() { return KRZ_VERSION; }

void refuse_argument(std::ostream& errors, std::string_view program_name, std::string_view argument) {
    errors << program_name << ": unknown argument \"" << shown_argument(argument) << "\" (see " << program_name
           << " --help)\n";
}

ArgumentAnswer no_arguments(const ProgramInfo& info) {
    ArgumentAnswer answer;
    answer.window.title = std::string(info.window_title);
    return answer;
}

ArgumentAnswer read_arguments(const ProgramInfo& info, int argc, const char* const* argv, std::ostream& out,
                              std::ostream& errors) {
    ArgumentAnswer answer = no_arguments(info);
    for (int i = 1; i < argc; ++i) {
        // A null entry becomes empty text, which matches no option and is refused below.
        const std::string_view argument = argv[i] == nullptr ? "" : argv[i];
        if (argument == "--help") {
            out << info.help << "\nOptions:\n" << (info.window_choice ? window_options : "")
                << (info.room_choice ? room_options : "") << common_options;
            return {false, 0, {}};
        }
        if (argument == "--version") {
            out << info.name << " (Korvanth) " << version_text() << "\n";
            return {false, 0, {}};
        }
        // Without window_choice both fall through to the refusal.
        if (info.window_choice && (argument == "--fullscreen" || argument == "--window")) {
            answer.window.full_screen = argument == "--fullscreen";
            continue;
        }
        if (info.room_choice && argument == "--room") {
            // A missing value reads as empty text, for which room_named gives 0, so it is refused
            // like a bad one.
            const std::string_view room = i + 1 < argc && argv[i + 1] != nullptr ? argv[i + 1] : "";
            answer.start_room = room_named(room);
            if (answer.start_room == 0) {
                errors << info.name << ": --room takes a room from " << first_room << " to " << last_room
                       << ", not \"" << shown_argument(room) << "\" (see " << info.name << " --help)\n";
                return {false, exit_bad_argument, {}};
            }
            // Steps over the value, which would otherwise be refused as an argument of its own.
            ++i;
            continue;
        }
        refuse_argument(errors, info.name, argument);
        return {false, exit_bad_argument, {}};
    }
    return answer;
}

}  // namespace krz
