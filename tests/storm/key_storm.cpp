// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/storm/key_storm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <numeric>
#include <string_view>

#include "machine/failure.h"
#include "platform/headless/headless_driver.h"

namespace krz::test {

namespace {

// Draws random key scripts from a weighted alphabet, runs a program on them one after another and
// adds up how the runs ended. A single generator seeded once feeds all the scripts, so a seed
// repeats the same sequence of them. Standard error stays captured throughout, and its first line
// tells why a failed run ended. The totals then go to the expectations, together with the nested
// folder that shows stray files.
std::vector<ScriptLine> parsed(const std::string& script) {
    std::string error;
    auto lines = parse_script(script, error);
    if (!lines) throw std::runtime_error("bad storm script: " + error);
    return std::move(*lines);
}

constexpr std::string_view table_texts[] = {
    failure_text::file_not_found,
    failure_text::input_past_end,
    failure_text::bad_file_mode,
    failure_text::illegal_function_call,
    failure_text::bad_record_number,
    failure_text::disk_full,
    failure_text::stop,
    failure_text::overflow,
    failure_text::subscript_out_of_range,
    failure_text::bad_file_name,
};

// A line of the failure path; a STOP may carry the program's own message
// before it ("Not a GIF: STOP in stop_program").
bool is_table_failure(std::string_view line) {
    // A message must stand before the colon, so a line that begins with ": " does not match here.
    // A bare STOP line is left to the loop below.
    const std::string stop_with_reason = ": " + std::string(failure_text::stop) + " in ";
    if (const std::size_t at = line.find(stop_with_reason); at != std::string_view::npos && at > 0) return true;
    for (const std::string_view text : table_texts) {
        if (line.starts_with(std::string(text) + " in ")) return true;
    }
    return false;
}

}  // namespace

// outer_ is constructed before this body and has already made itself the current folder, so the
// relative name lands inside it.
NestedFolder::NestedFolder() {
    std::filesystem::create_directory("inside");
    std::filesystem::current_path("inside");
}

// Steps back to the outer folder first; outer_ is destroyed after this body and then removes the
// whole tree.
NestedFolder::~NestedFolder() { std::filesystem::current_path(outer_.path()); }

std::vector<std::string> NestedFolder::names_outside() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(outer_.path())) {
        if (entry.path().filename() != "inside") names.push_back(entry.path().filename().string());
    }
    return names;
}

StormAlphabet storm_keys(const std::vector<std::string>& names, int weight) {
    StormAlphabet alphabet;
    for (const std::string& name : names) alphabet.push_back({"key " + name, weight});
    return alphabet;
}

// The alphabet must not be empty, as the drawn index is used unchecked, and longest_wait must be
// at least 1 for the wait's range to be valid.
std::string storm_script(std::mt19937& random, const StormAlphabet& alphabet, std::size_t keys, int longest_wait) {
    std::vector<int> weights;
    for (const StormKey& key : alphabet) weights.push_back(key.weight);
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    std::uniform_int_distribution<int> wait(1, longest_wait);
    std::string script;
    std::size_t pressed = 0;
    while (pressed < keys) {
        const std::string& line = alphabet[pick(random)].line;
        script += line + "\nwait " + std::to_string(wait(random)) + "\n";
        // A typed text counts its characters, "type tank" 9 - 5 = 4, and a key line its blanks,
        // "key y enter" 2. Lines are added whole, so the last one may carry the script past the
        // number asked for.
        pressed += line.starts_with("type ") ? line.size() - 5
                                             : static_cast<std::size_t>(std::count(line.begin(), line.end(), ' '));
    }
    return script;
}

std::size_t keys_in_script(const std::string& script) {
    std::size_t keys = 0;
    for (const ScriptLine& line : parsed(script)) keys += line.keys.size();
    return keys;
}

std::ostream& operator<<(std::ostream& out, const StormTotals& totals) {
    out << totals.keys << " keys, " << totals.runs << " runs";
    for (const auto& [line, count] : totals.failures) out << "; " << count << " x " << line;
    return out;
}

StormTotals run_storm(Program program, std::uint32_t seed, const Storm& storm) {
    std::mt19937 random(seed);
    StormTotals totals;
    CapturedErrors errors;
    // The limits are looked at between runs only, so the last run can take the total past
    // storm.keys.
    while (totals.keys < storm.keys && totals.runs < storm.max_runs) {
        std::string script;
        if (!storm.run_starts.empty()) script = storm.run_starts[totals.runs % storm.run_starts.size()];
        script += storm_script(random, storm.alphabet, storm.keys_per_run, storm.longest_wait);
        HeadlessDriver driver(parsed(script));
        const RunOutcome outcome = run_on_driver(program, driver);
        ++totals.runs;
        // The keys taken are those of the whole script less those the driver still holds: 500
        // written and 120 left over count as 380.
        totals.keys += keys_in_script(script) - keys_in_script(driver.hand_over_script().value_or(""));
        if (outcome.status == exit_failed) {
            const std::string text = errors.take();
            const std::string first_line = text.substr(0, text.find('\n'));
            // Cuts off the place after " in ", so that one failure met in different places shares
            // a count; a line without it is kept whole.
            ++totals.failures[first_line.substr(0, first_line.find(" in "))];
            if (!is_table_failure(first_line)) totals.failure_texts.push_back(first_line);
        } else if (outcome.status != exit_ended && outcome.status != exit_script_ended) {
            ++totals.bad_endings;
        }
        // Drops whatever is still unread, also after runs that did not fail, so that the next
        // failure's first line is its own.
        errors.take();
    }
    return totals;
}

void expect_calm_storm(const char* program, std::uint32_t seed, const Storm& storm, const StormTotals& totals,
                       const NestedFolder& folder) {
    std::cout << program << " storm " << seed << ": " << totals << "\n";
    EXPECT_GE(totals.keys, storm.keys);
    EXPECT_EQ(totals.bad_endings, 0u);
    // Comparing with an empty list, rather than asking for its size, makes a failed test print the
    // offending lines.
    EXPECT_EQ(totals.failure_texts, std::vector<std::string>{});
    EXPECT_EQ(folder.names_outside(), std::vector<std::string>{});
}

}  // namespace krz::test
