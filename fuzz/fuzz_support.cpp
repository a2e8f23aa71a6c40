// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "machine/keyboard.h"
#include "tests/support/headless.h"

namespace krz::fuzz {

// Gives the fuzz targets a folder to work in, input files, input bytes cut into pieces or keys,
// and a headless run whose ending is checked. A target enters the scratch folder first, because
// write_file creates relative names in the current directory. write_file and run_script report
// trouble through check, which aborts the process. The function-local statics make the folder and
// the silencing happen once, and the folder object lives until the process exits.
void enter_scratch_folder() {
    static const auto folder = std::make_unique<test::ScratchDir>();
    static const bool quiet = [] {
        // Only the C++ stream loses its buffer; check prints through C stdio, so its message still
        // comes out.
        std::cerr.rdbuf(nullptr);  // the stream stays silent from now on
        return true;
    }();
    (void)quiet;
}

void write_file(const std::string& name, Bytes bytes) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    check(fd >= 0, "cannot create an input file");
    std::size_t written = 0;
    // One write may take fewer bytes than asked, so the loop goes on from where it stopped. Empty
    // input skips it and leaves an empty file.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        check(n > 0, "cannot write an input file");
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

void check(bool condition, std::string_view message) {
    if (condition) return;
    // A string_view need not end in a zero byte, so the length goes along as the precision.
    std::fprintf(stderr, "fuzz finding: %.*s\n", static_cast<int>(message.size()), message.data());
    std::abort();
}

std::vector<Bytes> split(Bytes input, std::string_view separator, std::size_t count) {
    std::vector<Bytes> pieces;
    const std::string_view text = as_text(input);
    std::size_t start = 0;
    // The + 1 keeps room for the rest, pushed after the loop, so there is always at least one
    // piece. With count 2, "a@@b@@c" gives "a" and "b@@c". The pieces point into the input and
    // must not outlive it.
    while (pieces.size() + 1 < count) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) break;
        pieces.push_back(input.subspan(start, at - start));
        start = at + separator.size();
    }
    pieces.push_back(input.subspan(start));
    return pieces;
}

std::string_view as_text(Bytes bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

std::vector<std::string> keys_of_bytes(Bytes bytes) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Bytes 0, 72, 65 give extended_key(72) and then "A". A zero in last place has no partner
        // and becomes a one-character key itself.
        if (bytes[i] == 0 && i + 1 < bytes.size()) {
            keys.push_back(extended_key(bytes[++i]));
        } else {
            keys.emplace_back(1, static_cast<char>(bytes[i]));
        }
    }
    return keys;
}

ScriptLine key_line(std::vector<std::string> keys) {
    ScriptLine line{ScriptLine::Kind::keys, std::move(keys), 0, {}, {}};
    return line;
}

ScriptLine wait_line(std::int64_t polls) {
    ScriptLine line{ScriptLine::Kind::wait, {}, polls, {}, {}};
    return line;
}

int run_script(Program program, std::vector<ScriptLine> script) {
    HeadlessDriver driver(std::move(script));
    const RunOutcome outcome = run_on_driver(program, driver);
    check(outcome.status == exit_ended || outcome.status == exit_failed || outcome.status == exit_script_ended,
          "an exit status the programs never give");
    return outcome.status;
}

}  // namespace krz::fuzz
