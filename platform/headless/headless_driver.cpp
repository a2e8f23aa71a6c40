// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/headless/headless_driver.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "machine/failure.h"
#include "machine/font.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "platform/base/screen_files.h"

namespace krz {

namespace {

// The longest wait a script may ask for; far more polls than any run makes.
constexpr std::int64_t longest_wait = 1'000'000'000'000;

// The name is a view, so it has to point at text that outlives the table, as the string literals
// below do. Names are held in lower case because key_of_name lowers what it looks for before
// comparing.
struct NamedKey {
    std::string_view name;
    std::string key;
};

// Built on the first call and shared by later ones; the reference stays good until the program
// ends.
const std::vector<NamedKey>& named_keys() {
    static const std::vector<NamedKey> table = [] {
        std::vector<NamedKey> keys{
            {"enter", key::enter},    {"esc", key::escape}, {"backspace", key::backspace},
            {"tab", key::tab},        {"space", " "},       {"up", key::up},
            {"down", key::down},      {"left", key::left},  {"right", key::right},
            {"home", key::home},      {"end", key::end},    {"pgup", key::page_up},
            {"pgdn", key::page_down}, {"ins", key::insert}, {"del", key::del},
        };
        static constexpr std::array<std::string_view, 10> function_names{"f1", "f2", "f3", "f4", "f5",
                                                                         "f6", "f7", "f8", "f9", "f10"};
        // The names count from index 0 and the keys from 1, so n = 1 pairs "f1" with
        // key::function(1) and n = 10 pairs "f10" with key::function(10).
        for (int n = 1; n <= 10; ++n)
            keys.push_back({function_names[static_cast<std::size_t>(n - 1)], key::function(n)});
        return keys;
    }();
    return table;
}

// The key of one typed character: Tab, or a character code page 437 shows
// that types no control key.
bool character_key(const TypedCharacter& typed, std::string& key) {
    if (typed.code_point == U'\t') {
        key = key::tab;
        return true;
    }
    // A refusal leaves key as it was, so callers read it only after true.
    if (!typed.glyph) return false;
    // The key is the glyph's single byte, not the character's UTF-8 bytes.
    key = std::string(1, static_cast<char>(*typed.glyph));
    return true;
}

// Only A to Z change. Bytes of multi-byte characters pass through untouched, and the locale plays
// no part.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}

}  // namespace

bool key_of_name(std::string_view name, std::string& key) {
    std::size_t at = 0;
    const TypedCharacter typed = next_typed_character(name, at);
    // When one character uses up the whole name, it is the key itself and keeps its case: "A" and
    // "a" are different keys. Such a name is settled here even when no key types it. "F1" leaves a
    // character over, so it goes on to the table as "f1".
    if (typed.well_formed && at == name.size()) return character_key(typed, key);
    const std::string wanted = lower(name);
    for (const NamedKey& named : named_keys()) {
        if (named.name == wanted) {
            key = named.key;
            return true;
        }
    }
    return false;
}

namespace {

std::string_view trim_end(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The words are views into text, so they may be used only as long as text lives. For "up  f1" the
// first word spans 0 to 2, the search then skips to 4, and the second spans 4 to 6.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < text.size()) {
        at = text.find_first_not_of(" \t", at);
        if (at == std::string_view::npos) break;
        // The last word has no blank after it; the minimum turns npos into the end of the text.
        std::size_t end = std::min(text.find_first_of(" \t", at), text.size());
        out.push_back(text.substr(at, end - at));
        at = end;
    }
    return out;
}

std::string_view trim_start(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

// One line that is neither blank nor a comment; "" when it is good, otherwise the reason.
// A tab counts as a blank between the command and what follows it.
std::string parse_line(std::string_view line, ScriptLine& out) {
    const std::size_t blank = line.find_first_of(" \t");
    // Without a blank, npos makes the whole line the command. The command has to start in the
    // first column, since a leading blank leaves it empty.
    const std::string_view command = line.substr(0, blank);
    const std::string_view after = blank == std::string_view::npos ? std::string_view{} : line.substr(blank + 1);
    // Only type keeps its blanks: everything after its separator is typed.
    const std::string_view rest = command == "type" ? after : trim_start(after);
    out.source = std::string(line);
    if (command == "type") {
        // Everything after "type " counts, spaces too.
        std::vector<TypedCharacter> characters;
        // next_typed_character moves at forward, which is why the loop has no step of its own. The
        // whole text is checked as UTF-8 before a character is turned into a key, so that reason
        // is given first.
        for (std::size_t at = 0; at < rest.size();) {
            characters.push_back(next_typed_character(rest, at));
            if (!characters.back().well_formed) return "the text is not UTF-8";
        }
        out.kind = ScriptLine::Kind::keys;
        for (const TypedCharacter& typed : characters) {
            std::string key;
            if (!character_key(typed, key)) return "a character that no key types";
            out.keys.push_back(std::move(key));
        }
        return {};
    }
    if (command == "key") {
        out.kind = ScriptLine::Kind::keys;
        const auto names = words(rest);
        if (names.empty()) return "key needs at least one key name";
        for (std::string_view name : names) {
            std::string key;
            if (!key_of_name(name, key)) return "unknown key \"" + std::string(name) + "\"";
            out.keys.push_back(std::move(key));
        }
        return {};
    }
    if (command == "wait") {
        const std::string_view number = trim_end(rest);
        std::int64_t count = -1;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), count);
        // from_chars stops at the first character that is no digit, so "5x" is caught by the end
        // test, and a number too big for 64 bits by the error code. The sign test is needed for
        // "-0", which would otherwise parse as 0.
        if (number.empty() || number.front() == '-' || number.front() == '+' || error != std::errc{} ||
            end != number.data() + number.size() || count > longest_wait) {
            return "wait needs a whole number of polls from 0 to " + std::to_string(longest_wait);
        }
        out.kind = ScriptLine::Kind::wait;
        out.count = count;
        return {};
    }
    if (command == "shot" || command == "text") {
        // Only the ends are trimmed, so a file name may have blanks inside it.
        const std::string_view file = trim_end(rest);
        if (file.empty()) return std::string(command) + " needs a file name";
        // A name with a control character could not pass through a hand-over
        // unchanged (a carriage return would be taken for the line's end).
        const bool control = std::any_of(file.begin(), file.end(),
                                         [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; });
        if (control) return std::string(command) + " file names take no control characters";
        out.kind = command == "shot" ? ScriptLine::Kind::shot : ScriptLine::Kind::text;
        out.file = std::string(file);
        return {};
    }
    if (command == "end" && trim_end(rest).empty()) {
        out.kind = ScriptLine::Kind::end;
        return {};
    }
    return "unknown command \"" + std::string(command) + "\"";
}

}  // namespace

std::optional<std::vector<ScriptLine>> parse_script(std::string_view text, std::string& error) {
    std::vector<ScriptLine> script;
    std::size_t number = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        // Steps over the newline. A last line without one puts at beyond the size, which ends the
        // loop too.
        at = end + 1;
        // Counted before blank lines and comments are skipped, so an error names the line as an
        // editor numbers it.
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The blank test comes first and also catches an empty line, on which front() would not be
        // allowed.
        if (line.find_first_not_of(" \t") == std::string_view::npos || line.front() == '#') continue;
        ScriptLine parsed{};
        std::string reason = parse_line(line, parsed);
        if (!reason.empty()) {
            error = "line " + std::to_string(number) + ": " + reason;
            return std::nullopt;
        }
        script.push_back(std::move(parsed));
    }
    return script;
}

HeadlessDriver::HeadlessDriver(std::vector<ScriptLine> script) : script_(std::move(script)) {}

void HeadlessDriver::poll(Machine& machine) {
    // Counted before anything can return or throw, so the clock moves on polls within a wait too.
    ++polls_;
    if (waiting_ > 0) [[likely]] {
        --waiting_;
        return;
    }
    take_lines(machine);
}

void HeadlessDriver::take_lines(Machine& machine) {
    while (next_ < script_.size()) {
        // Moved on before the line is acted on, so hand_over_script does not repeat a line that
        // threw.
        const ScriptLine& line = script_[next_++];
        if (line.kind == ScriptLine::Kind::wait && line.count > 0) {
            // With `wait 3` this sets 2: this poll and the next two take nothing more, and the
            // fourth goes on with the script.
            waiting_ = line.count - 1;  // this poll is the first of the wait
            return;
        }
        take_line(machine, line);
    }
    throw ScriptEnd{};
}

void HeadlessDriver::take_line(Machine& machine, const ScriptLine& line) {
    switch (line.kind) {
    case ScriptLine::Kind::keys:
        for (const std::string& key : line.keys) machine.keys.press(key);
        break;
    case ScriptLine::Kind::shot: write_screen_png(machine.screen, line.file); break;
    case ScriptLine::Kind::text: write_text_grid(machine.screen, line.file); break;
    case ScriptLine::Kind::end: throw ScriptEnd{};
    case ScriptLine::Kind::wait: break;  // wait 0
    }
}

void HeadlessDriver::asks(const Asking& asking) {
    // The oldest goes before the new one is added, so the list stays within most_asked.
    if (asked_.size() == most_asked) asked_.erase(asked_.begin());
    Asked told{asking.waiting, {}};
    // The keys are copied into strings, so the record does not depend on asking after the call.
    for (const Choice& choice : asking.choices) told.choices.emplace_back(choice.keys);
    asked_.push_back(std::move(told));
}

double HeadlessDriver::clock_seconds() {
    constexpr double day = 24.0 * 3600.0;
    // 100 polls without pacing move the clock from 43200 to 43201 seconds. A sum of 90000 lies one
    // day and 3600 seconds on, and is told as 3600.
    const double seconds = start_of_clock + static_cast<double>(polls_) * poll_step + paced_seconds_;
    if (seconds < day) return seconds;
    // std::fmod's exact value without its call into libm: below 2^59 s a
    // whole number of days is a multiple of the seconds' last bit, so the
    // difference is exact; a quotient rounded up is taken back once.
    const double rest = seconds - std::floor(seconds / day) * day;
    return rest < 0 ? rest + day : rest;
}

void HeadlessDriver::pace(Machine&, double period_seconds) {
    // Nothing sleeps here; a paced wait only adds to the virtual time. A period that is zero,
    // negative or not a number adds nothing, so the clock cannot run backwards.
    if (pacing_ && period_seconds > 0) paced_seconds_ += period_seconds;
}

std::optional<std::string> HeadlessDriver::hand_over_script() {
    std::string rest;
    // After two polls of `wait 5` this writes "wait 3", and a driver that parses it counts its own
    // first poll among those three, so the wait keeps its length.
    if (waiting_ > 0) rest += "wait " + std::to_string(waiting_) + "\n";
    for (std::size_t i = next_; i < script_.size(); ++i) rest += script_[i].source + "\n";
    return rest;
}

}  // namespace krz
