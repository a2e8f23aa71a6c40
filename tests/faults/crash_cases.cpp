// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/faults/crash_cases.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <utility>

#include "episode/level_file.h"
#include "game/game_state.h"
#include "game/saved_game.h"
#include "machine/failure.h"
#include "machine/file_steps.h"
#include "machine/files.h"
#include "machine/machine.h"
#include "platform/headless/headless_driver.h"
#include "tests/faults/crash_states.h"

namespace krz::test {

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// ---- files ----

std::optional<Bytes> file_bytes(const fs::path& file) {
    // symlink_status does not follow links, so a symbolic link gives no bytes, just as a missing
    // name does. An empty regular file gives an empty vector instead, and the pair and copy checks
    // below rely on that difference.
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(file, error))) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file is replaced from its start. A failed open and a failed write both leave the stream in a
// bad state, so the one test after the write catches either and throws.
void put_file(const fs::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

void put_text(const fs::path& file, const std::string& text) { put_file(file, Bytes(text.begin(), text.end())); }

// Copies the top level alone: subfolders are skipped, and a file of the same name in the target is
// overwritten. The target is created first, parents included, so callers may name a folder that
// does not exist yet.
void copy_files(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        if (entry.is_regular_file()) {
            fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing);
        }
    }
}

// The error code makes a folder that cannot be read, or does not exist, count as zero instead of
// throwing. This matters for a player's folder that a launcher may not have made. Files and
// folders count alike, by their prefix.
int our_names(const fs::path& folder) {
    int count = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().filename().string().starts_with(".krz-")) ++count;
    }
    return count;
}

// Cleared before a round, so that the leftovers counted after it belong to that round. Unlike
// our_names, this throws if the folder is missing. remove_all also takes a folder of that prefix
// with its contents.
void remove_our_names(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(".krz-")) fs::remove_all(entry.path());
    }
}

// A fresh folder below the system's temporary folder, removed at the end.
class Scratch {
public:
    Scratch() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/krz-crash-XXXXXX";
        // mkdtemp overwrites the X's in place, so the pattern must be a writable string;
        // afterwards it holds the real name.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder");
        path_ = pattern;
        // Scripts, error outputs and traces go to this subfolder, so that they don't appear in the
        // folders whose contents are judged, listed or snapshotted.
        fs::create_directories(path_ / "side");
    }
    ~Scratch() {
        std::error_code ignored;
        // A folder without owner rights could not be emptied, so they are added first. Both calls
        // take an error code because a destructor must not throw.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const fs::path& path() const { return path_; }
    fs::path side(const std::string& name) const { return path_ / "side" / name; }

private:
    fs::path path_;
};

// ---- processes ----

struct Launch {
    fs::path program;
    fs::path folder;
    std::string script;
    std::vector<std::pair<std::string, std::string>> environment{};
};

struct Started {
    pid_t pid = -1;
    // Where the child's standard error goes. finish() reads this file and then removes it.
    fs::path errors;
};

struct Ended {
    int status = -1;  // -1: ended by a signal
    std::string errors;
};

// Makes the side file names differ when several programs run at once from the same scratch folder.
// The first launch of process 4711 uses 4711-0.script and 4711-0.errors, the next one 4711-1.
int launches = 0;

// Starts the program and returns without waiting, so that a case can have several running at once.
// The caller passes each result to finish() once, which reaps the child and collects its error
// output.
Started start(const Scratch& scratch, const Launch& launch) {
    const std::string number = std::to_string(::getpid()) + "-" + std::to_string(launches++);
    const fs::path script = scratch.side(number + ".script");
    const fs::path errors = scratch.side(number + ".errors");
    put_text(script, launch.script);
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(120);  // survives the exec: a program that hangs ends
        // The child leaves by _exit, since exit would run the destructors of the parent's static
        // objects here too, among them the one that deletes the copied trace library. Status 125
        // means the set-up failed and 126 that the program could not be executed; the cases want
        // neither, so both show up as failures.
        if (::chdir(launch.folder.c_str()) != 0) ::_exit(125);
        ::setenv("KRZ_SCRIPT", script.c_str(), 1);
        // These are set after KRZ_SCRIPT and replace inherited values, so an entry given by the
        // launch wins over both.
        for (const auto& [name, value] : launch.environment) ::setenv(name.c_str(), value.c_str(), 1);
        const int out = ::open("/dev/null", O_WRONLY);
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Standard output is thrown away and standard error kept in a file, not a pipe, so the
        // child can't block on a full pipe while the parent waits for another program.
        if (out < 0 || err < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) ::_exit(125);
        ::execl(launch.program.c_str(), launch.program.c_str(), static_cast<char*>(nullptr));
        ::_exit(126);
    }
    if (child < 0) throw std::runtime_error("cannot start " + launch.program.string());
    return {child, errors};
}

Ended finish(const Started& started) {
    int status = 0;
    // A signal handled by this process can interrupt the wait; it is then taken up again, as the
    // child would otherwise stay unreaped and its status unread.
    while (::waitpid(started.pid, &status, 0) < 0 && errno == EINTR) {}
    Ended ended;
    // After death by a signal, including the alarm that start() sets, status keeps its -1. No case
    // wants -1, so a crash or a hang is counted as a failure.
    if (WIFEXITED(status)) ended.status = WEXITSTATUS(status);
    if (const auto bytes = file_bytes(started.errors)) ended.errors.assign(bytes->begin(), bytes->end());
    std::error_code ignored;
    fs::remove(started.errors, ignored);
    return ended;
}

Ended run(const Scratch& scratch, const Launch& launch) { return finish(start(scratch, launch)); }

void note(CaseCounts& counts, const std::string& line) {
    // The counters go on counting while the notes stop at five, so one repeated fault does not
    // flood the report.
    if (counts.notes.size() < 5) counts.notes.push_back(line);
}

std::string one_line(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    // Trailing line breaks are dropped before this, so they do not become blanks at the end:
    // "a\nb\n" gives "a b".
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// A wrong status is counted and noted but does not stop the case; the round's files are still
// judged afterwards.
void expect_status(CaseCounts& counts, const Ended& ended, int wanted, const std::string& who) {
    if (ended.status == wanted) return;
    ++counts.failed;
    note(counts, who + " ended with status " + std::to_string(ended.status) + ": " + one_line(ended.errors));
}

// ---- scripts (as the game's and the editor's fixtures have them) ----

std::string key_line(const std::string& names) { return "key " + names + "\n"; }
std::string wait_polls(int polls) { return "wait " + std::to_string(polls) + "\n"; }
std::string new_game() { return key_line("1") + wait_polls(1) + key_line("space") + wait_polls(2); }
std::string resume_game() { return key_line("2") + wait_polls(1) + key_line("space") + wait_polls(2); }
// The last wait gives the program polls in which to finish before the script runs out. A saver is
// expected to end by itself with exit_ended, not because its script ended.
std::string quit_and_save() { return key_line("q") + wait_polls(2) + "type y\n" + key_line("enter") + wait_polls(5); }
std::string open_room_editor() { return "type 1\nkey enter\nwait 150\ntype E\nkey enter\nwait 150\n"; }
std::string typed(const std::string& text) { return "type " + text + "\nwait 50\n"; }
// A script with nothing but its end: the program starts and stops. The cases run it after the
// savers so that the folder is judged as a later start leaves it.
const std::string end_script = "end\n";

// The game that resumes the slot and moves, and the one that starts anew.
std::string resuming_saver() { return resume_game() + key_line("right") + wait_polls(6) + quit_and_save(); }
std::string new_saver() { return new_game() + quit_and_save(); }

// ---- the game's slot ----

constexpr int exit_ended = 0;
// Also the status that save_marked_game gives when the save throws a Failure.
constexpr int exit_failed = 1;
constexpr int exit_script_ended = 3;

// An absent file is part of the value: two pairs that both lack a file agree on it, and Pair{}
// stands for a slot with no saved game at all.
struct Pair {
    std::optional<Bytes> savegame;
    std::optional<Bytes> robostat;
    bool operator==(const Pair&) const = default;
};

// The two files are read one after the other, so the result describes one moment only when no
// saver is still running. The cases wait for their programs first.
Pair pair_in(const fs::path& folder) {
    return {file_bytes(folder / "savegame.001"), file_bytes(folder / "robostat.001")};
}

// Makes the slot exactly this pair: a file that the pair lacks is removed, so nothing of an
// earlier round stays behind.
void put_pair(const fs::path& folder, const Pair& pair) {
    for (const auto& [name, bytes] :
         {std::pair{"savegame.001", pair.savegame}, std::pair{"robostat.001", pair.robostat}}) {
        if (bytes) {
            put_file(folder / name, *bytes);
        } else {
            std::error_code ignored;
            fs::remove(folder / name, ignored);
        }
    }
}

Bytes numbers_file(const std::vector<long>& numbers) {
    std::string text;
    // Each number is written in decimal and followed by CR LF, the last one too: {55, 70} becomes
    // the 8 bytes "55\r\n70\r\n".
    for (const long n : numbers) text += std::to_string(n) + "\r\n";
    return Bytes(text.begin(), text.end());
}

Bytes orb_file(const std::array<std::int16_t, 108>& entries) {
    // These 7 bytes and the 108 entries of 2 bytes make a file of 223 bytes. The comparisons are
    // byte for byte, so the header counts as much as the entries.
    Bytes bytes{253, 0, 0, 0, 0, 216, 0};
    for (const std::int16_t entry : entries) {
        // Low byte first. The cast to unsigned makes the shift well defined for negative entries:
        // 258 gives 2, 1 and -1 gives 255, 255.
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(entry) & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(entry) >> 8));
    }
    return bytes;
}

// The slot the rounds start from: room 55 at the start position with the
// first key carried, and the orbs of rooms 12 and 40 destroyed, so that the
// resuming saver's pair differs from the new game's in both files.
Pair first_slot() {
    std::array<std::int16_t, 108> orbs{};
    // Entries are indexed by room number less one, so 11 is room 12 and 39 is room 40.
    orbs[11] = 9;
    orbs[39] = 9;
    return {numbers_file({55, 70, 75, 2, 1, 1, 1, 100}), orb_file(orbs)};
}

// Which of the known pairs, or parts of them, the folder holds.
enum class PairVerdict { whole_old, whole_new, mixed, torn };

// What a pair holds, in a few words, for a note.
std::string describe(const Pair& pair) {
    const auto side = [](const std::optional<Bytes>& bytes) {
        if (!bytes) return std::string("missing");
        std::string text(bytes->begin(),
                         bytes->begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(bytes->size(), 40)));
        // Keeps a note on one printable line. Line breaks become blanks first, and a blank (32)
        // passes the second test, so only other unprintable bytes turn into dots.
        for (char& c : text) {
            if (c == '\r' || c == '\n') c = ' ';
            if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '.';
        }
        return std::to_string(bytes->size()) + " bytes \"" + text + "\"";
    };
    return "savegame " + side(pair.savegame) + ", robostat " + side(pair.robostat);
}

PairVerdict judge_pair(const Pair& found, const std::vector<Pair>& news, const Pair& old) {
    // The old pair is tested first, so if a saver's pair were equal to it the verdict would be
    // whole_old. The cases therefore note when their reference results cannot be told apart.
    if (found == old) return PairVerdict::whole_old;
    for (const Pair& p : news) {
        if (found == p) return PairVerdict::whole_new;
    }
    // From here on no known pair fits as a whole, and each file is looked up by itself. The
    // savegame of one saver beside the robostat of the other is mixed; a file that matches none of
    // the known ones makes the pair torn. A missing file is known if some known pair lacks it as
    // well.
    std::vector<Pair> known = news;
    known.push_back(old);
    bool savegame_known = false;
    bool robostat_known = false;
    for (const Pair& p : known) {
        savegame_known = savegame_known || found.savegame == p.savegame;
        robostat_known = robostat_known || found.robostat == p.robostat;
    }
    return savegame_known && robostat_known ? PairVerdict::mixed : PairVerdict::torn;
}

// ---- the level file ----

constexpr int room_a = 55;
constexpr int room_b = 56;

// Record numbers count from 1 and byte offsets from 0, hence the subtraction: record 1 starts at
// byte 0, record 3 at twice record_length.
std::size_t room_start(int room) { return static_cast<std::size_t>(record_number(room, 1, 1) - 1) * record_length; }

// Both ends are cut to the size, so a short or empty level gives a short slice and not a read past
// the end. Of 10 bytes, the slice from 20 to 30 is empty.
Bytes slice(const Bytes& bytes, std::size_t from, std::size_t to) {
    from = std::min(from, bytes.size());
    to = std::min(to, bytes.size());
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

// A room ends where the next one begins.
Bytes room_bytes(const Bytes& level, int room) { return slice(level, room_start(room), room_start(room + 1)); }

// A code key the room's first cell does not hold yet, so that placing it
// there changes the room.
std::string changing_key(const Bytes& level, int room) {
    const std::size_t at = room_start(room);
    // The first cell is read as two bytes, low byte first, and as 0 if the file is too short. Both
    // bytes matter: 1, 0 is code 1 and asks for key 2, while 1, 1 is code 257 and asks for key 1.
    const int code = at + 1 < level.size() ? level[at] | (level[at + 1] << 8) : 0;
    return code == 1 ? "2" : "1";
}

// Bytes outside the given rooms equal the original's.
bool rest_unchanged(const Bytes& level, const Bytes& original, std::initializer_list<int> rooms) {
    // Equal sizes are required first, because a file that grew or shrank has changed outside the
    // rooms too, and because the same ranges are blanked in both copies below.
    if (level.size() != original.size()) return false;
    Bytes a = level;
    Bytes b = original;
    for (const int room : rooms) {
        // Filling the listed rooms with zeros in both copies leaves only the other bytes to decide
        // the comparison. The end is cut to the file's size; a listed room must start within the
        // file.
        std::fill(a.begin() + static_cast<std::ptrdiff_t>(room_start(room)),
                  a.begin() + static_cast<std::ptrdiff_t>(std::min(room_start(room + 1), a.size())), 0);
        std::fill(b.begin() + static_cast<std::ptrdiff_t>(room_start(room)),
                  b.begin() + static_cast<std::ptrdiff_t>(std::min(room_start(room + 1), b.size())), 0);
    }
    return a == b;
}

// ---- the launcher's tree ----

// bin/ with the launcher and krz1, the episodes where the launcher looks.
struct InstalledTree {
    fs::path bin;
    fs::path episode;
};

InstalledTree install(const CrashPrograms& programs, const fs::path& at) {
    // The data folder is given relative to bin. Normalizing works on the text alone, so bin need
    // not exist yet: with data_from_bin "../share", the episode is at/share/episode1.
    InstalledTree tree{at / "bin", (at / "bin" / programs.data_from_bin / "episode1").lexically_normal()};
    fs::create_directories(tree.bin);
    for (const fs::path& program : {programs.korvanth, programs.krz1}) {
        // Programs keep their own file names, and launcher_start looks for "korvanth", so the
        // launcher passed in programs must bear that name.
        fs::copy_file(program, tree.bin / program.filename(), fs::copy_options::overwrite_existing);
        fs::permissions(tree.bin / program.filename(), fs::perms(0755));
    }
    copy_files(programs.game_files, tree.episode);
    return tree;
}

Launch launcher_start(const InstalledTree& tree, const fs::path& home, const std::string& script) {
    // Both variables point into the test's own home, so that the launcher works there and not in
    // the real user's folders. player_folder must follow the same layout, or the copies would be
    // looked for in the wrong place.
    return {
        tree.bin / "korvanth", home, script, {{"HOME", home.string()}, {"XDG_DATA_HOME", (home / "data").string()}}};
}

fs::path player_folder(const fs::path& home) { return home / "data" / "korvanth" / "episode1"; }

// Every installed file is in the player's folder, whole: 0; one missing: 1;
// one different: 2.
int judge_copies(const InstalledTree& tree, const fs::path& folder) {
    // The installed side is walked, so additional files in the player's folder, such as a saved
    // game, are not compared. If the folder does not exist, each installed file counts as missing.
    int worst = 0;
    for (const auto& entry : fs::directory_iterator(tree.episode)) {
        const auto copy = file_bytes(folder / entry.path().filename());
        if (!copy) {
            // max keeps an earlier 2 from being lowered: a different file outweighs a missing one
            // in whichever order they are met.
            worst = std::max(worst, 1);
        } else if (*copy != file_bytes(entry.path())) {
            worst = 2;
        }
    }
    return worst;
}

// ---- the in-process save of the third case ----

int lock_steps_to_hold = 0;
int lock_delay_ms = 0;
int reached_pipe = -1;

// At the first "lock" step (a staged file made, not yet locked): tell the
// parent, then wait there.
void hold_at_lock(std::string_view step, const std::string&) {
    if (step != "lock" || lock_steps_to_hold == 0) return;
    // Counted down before the wait, so later lock steps of the same save pass without delay.
    --lock_steps_to_hold;
    const char byte = 1;
    // One byte is enough to end the parent's poll. It is sent before the sleep, so the other
    // program starts while this save is being held.
    if (::write(reached_pipe, &byte, 1) < 0) ::_exit(124);
    ::usleep(static_cast<useconds_t>(lock_delay_ms) * 1000);
}

// Save n: strength n and orb entry k n + k, as the crash worker's saves.
std::int16_t mark(long n, int k = 0) { return static_cast<std::int16_t>((n + k) % 30000); }

// The bytes expected of save n. They must match what save_marked_game produces exactly, or a good
// save would be judged torn. Neighbouring saves differ in both files: save 0 has strength 0 and
// save 1 has strength 1, and their orb entries are shifted by one.
Pair marked_pair(long n) {
    std::array<std::int16_t, 108> orbs{};
    for (int k = 0; k < 108; ++k) orbs[static_cast<std::size_t>(k)] = mark(n, k);
    return {numbers_file({1 + n % 100, 70, 75, 1, 1, 1, 1, mark(n)}), orb_file(orbs)};
}

[[noreturn]] void save_marked_game(long n) {
    try {
        HeadlessDriver driver({});
        Machine machine(driver);
        game::Game game(machine, 1);
        // marked_pair takes the remainder by 100 for the same number, so the two agree for all n
        // only while room_count is 100.
        game.room_number = 1 + static_cast<int>(n % room_count);
        game.tank_y = 70;
        game.tank_x = 75;
        game.strength = mark(n);
        game.key_states.fill(game::KeyState::not_found);
        for (std::size_t k = 0; k < game.orb_table.size(); ++k) game.orb_table[k] = mark(n, static_cast<int>(k));
        game::save_game(game);
    } catch (const Failure& failure) {
        const std::string line = failure.text() + " in " + failure.where() + "\n";
        // Written straight to the descriptor, since _exit does not flush streams. The caller has
        // pointed standard error at a file, and the text is read back from there for the note.
        if (::write(STDERR_FILENO, line.data(), line.size()) < 0) ::_exit(2);
        ::_exit(exit_failed);
    }
    ::_exit(exit_ended);
}

// ---- power loss ----

// The dynamic loader splits LD_PRELOAD at blanks and colons, so a library in
// a folder whose path holds one (a checkout in "My Projects") is preloaded
// from a copy in a fresh folder of /tmp, made once and removed at exit.
fs::path preloadable(const fs::path& library) {
    const std::string path = library.string();
    // With no blank or colon in its path the library is used where it is, and nothing is copied.
    if (path.find_first_of(" :") == std::string::npos) return library;
    struct Copy {
        fs::path folder, file;
        explicit Copy(const fs::path& from) {
            char name[] = "/tmp/krz-trace-XXXXXX";
            if (::mkdtemp(name) == nullptr) throw std::runtime_error("no folder for the trace library in /tmp");
            folder = name;
            file = folder / from.filename();
            fs::copy_file(from, file);
        }
        ~Copy() {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    };
    // Made at the first call that needs it and shared by later calls, which get this same file
    // whatever library they name. A process can therefore use one such library.
    static const Copy copy(library);
    return copy.file;
}

struct Traced {
    Snapshot before;
    std::vector<TracedStep> steps;
    Ended ended;
};

// Runs a program under the trace library and returns all that is needed to build crash states: the
// files before, the steps taken and how it ended. launch is a copy, so the variables added here do
// not reach the caller's.
Traced trace_run(const Scratch& scratch, const CrashPrograms& programs, Launch launch, const fs::path& root) {
    Traced traced;
    // Must be taken before the run, as the recorded steps start from this state.
    traced.before = take_snapshot(root);
    const fs::path trace = scratch.side("trace");
    std::error_code ignored;
    // The name is the same for each traced run in a scratch folder, so the old trace goes first
    // and its steps cannot be mistaken for this run's.
    fs::remove(trace, ignored);
    launch.environment.push_back({"LD_PRELOAD", preloadable(programs.trace_library).string()});
    // The root is given with symbolic links resolved, which matters where the temporary folder is
    // itself reached through a link.
    launch.environment.push_back({"KRZ_TRACE_ROOT", fs::canonical(root).string()});
    launch.environment.push_back({"KRZ_TRACE_FILE", trace.string()});
    // A sanitizer runtime would rather come first; the trace library needs none.
    launch.environment.push_back({"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"});
    traced.ended = run(scratch, launch);
    traced.steps = read_trace(trace);
    return traced;
}

void count_leftovers(CaseCounts& counts, const fs::path& folder) { counts.leftovers += our_names(folder); }

// What a crash state left, as counted.
enum class Outcome { whole, mixed, lost, torn };

void tally(CaseCounts& counts, Outcome outcome) {
    // The round is counted here together with its one outcome, so whole, mixed, lost and torn add
    // up to rounds in the power loss cases.
    ++counts.rounds;
    switch (outcome) {
    case Outcome::whole: ++counts.whole; break;
    case Outcome::mixed: ++counts.mixed; break;
    case Outcome::lost: ++counts.lost; break;
    case Outcome::torn: ++counts.torn; break;
    }
}

// A pair after a crash: the old one counts as lost once the save had
// finished.
Outcome pair_outcome(PairVerdict verdict, bool finished) {
    switch (verdict) {
    case PairVerdict::whole_new: return Outcome::whole;
    // Before the last step the save has not been reported as done, so keeping the old pair is a
    // proper result. After it, the player was told of a save that is no longer there.
    case PairVerdict::whole_old: return finished ? Outcome::lost : Outcome::whole;
    case PairVerdict::mixed: return Outcome::mixed;
    case PairVerdict::torn: break;
    }
    return Outcome::torn;
}

}  // namespace

std::string counts_line(const CaseCounts& c) {
    return c.name + ": rounds " + std::to_string(c.rounds) + ", whole " + std::to_string(c.whole) + ", mixed " +
           std::to_string(c.mixed) + ", lost " + std::to_string(c.lost) + ", torn " + std::to_string(c.torn) +
           ", failed " + std::to_string(c.failed) + ", leftovers " + std::to_string(c.leftovers);
}

// Finds out first what each saver leaves when it runs alone, then lets both run at once from the
// same old pair. A round is whole if the folder ends with one of the three reference pairs, no
// matter whose save came last.
CaseCounts two_game_saves(const CrashPrograms& programs, int rounds) {
    CaseCounts counts{.name = "two game saves"};
    Scratch scratch;
    const fs::path play = scratch.path() / "play";
    copy_files(programs.game_files, play);
    const Pair old = first_slot();
    // Each saver alone, for the pair it leaves; and the resuming one after
    // the new game's save, as it is when the other saves first and it
    // resumes that.
    std::vector<Pair> news;
    for (const std::string& script : {resuming_saver(), new_saver(), resuming_saver()}) {
        // The first two runs start from the old pair, and the third from news[1], the new game's
        // result. Its own result, news[2], is what a round leaves if the resuming saver comes
        // wholly after the other.
        put_pair(play, news.size() < 2 ? old : news[1]);
        const Ended alone = run(scratch, {programs.krz1, play, script});
        expect_status(counts, alone, exit_ended, "a saver alone");
        news.push_back(pair_in(play));
    }
    // If these files were equal, a mixture could pass for a whole pair or a save for the old
    // state. The note warns that the counts mean less; the rounds still run.
    if (news[0].savegame == news[1].savegame || news[0].robostat == news[1].robostat ||
        news[0].savegame == old.savegame || news[2].savegame == news[1].savegame) {
        note(counts, "the two savers' pairs cannot be told apart");
    }
    for (int round = 0; round < rounds; ++round) {
        remove_our_names(play);
        put_pair(play, old);
        const Started a = start(scratch, {programs.krz1, play, resuming_saver()});
        // Started before the first is waited for, so that the two saves can overlap.
        const Started b = start(scratch, {programs.krz1, play, new_saver()});
        expect_status(counts, finish(a), exit_ended, "the resuming saver");
        expect_status(counts, finish(b), exit_ended, "the new game's saver");
        run(scratch, {programs.krz1, play, end_script});  // the next start
        ++counts.rounds;
        const Pair found = pair_in(play);
        switch (judge_pair(found, news, old)) {
        case PairVerdict::whole_new: ++counts.whole; break;
        // Both savers have ended by now, so finding the old pair means that neither save lasted.
        case PairVerdict::whole_old: ++counts.lost; break;
        case PairVerdict::mixed: ++counts.mixed; break;
        case PairVerdict::torn:
            ++counts.torn;
            note(counts, "torn: " + describe(found));
            break;
        }
        count_leftovers(counts, play);
    }
    return counts;
}

CaseCounts two_editors_on_different_rooms(const CrashPrograms& programs, int rounds) {
    CaseCounts counts{.name = "two editors"};
    Scratch scratch;
    const fs::path play = scratch.path() / "play";
    copy_files(programs.editor_files, play);
    const auto original_file = file_bytes(play / "levels.001");
    if (!original_file) throw std::runtime_error("no levels.001 among the editor's files");
    const Bytes& original = *original_file;
    // The first changes room 55; the second moves to room 56 (saving room
    // 55 as it found it) and changes that.
    const std::string first = open_room_editor() + typed(changing_key(original, room_a)) + typed("S");
    const std::string second = open_room_editor() + typed("R") + typed(changing_key(original, room_b)) + typed("S");
    Bytes first_alone;
    Bytes second_alone;
    // Each editor runs alone on the original level, and the result is stored through the pointer.
    // These two files show what each room should hold after its own change; the rounds are
    // compared with them room by room.
    for (auto [script, result] : {std::pair{&first, &first_alone}, std::pair{&second, &second_alone}}) {
        put_file(play / "levels.001", original);
        expect_status(counts, run(scratch, {programs.krzedit, play, *script}), exit_script_ended, "an editor alone");
        *result = file_bytes(play / "levels.001").value_or(Bytes{});
    }
    // Without a change in its room an editor's lost work would look like success, so this is
    // noted.
    if (room_bytes(first_alone, room_a) == room_bytes(original, room_a) ||
        room_bytes(second_alone, room_b) == room_bytes(original, room_b)) {
        note(counts, "an editor alone did not change its room");
    }
    for (int round = 0; round < rounds; ++round) {
        remove_our_names(play);
        put_file(play / "levels.001", original);
        const Started a = start(scratch, {programs.krzedit, play, first});
        const Started b = start(scratch, {programs.krzedit, play, second});
        expect_status(counts, finish(a), exit_script_ended, "the editor of room 55");
        expect_status(counts, finish(b), exit_script_ended, "the editor of room 56");
        run(scratch, {programs.krzedit, play, end_script});  // the next start
        ++counts.rounds;
        // A missing level becomes an empty one, which differs in size from the original and is
        // counted as torn below.
        const Bytes level = file_bytes(play / "levels.001").value_or(Bytes{});
        const Bytes a_room = room_bytes(level, room_a);
        const Bytes b_room = room_bytes(level, room_b);
        // The order of the tests matters. Damage outside the two rooms is torn, whatever the rooms
        // hold, and both changes present is whole. When the third test is reached at least one
        // change is absent, so rooms that each hold their old or new contents mean a lost change.
        // A room with neither is mixed.
        if (!rest_unchanged(level, original, {room_a, room_b})) {
            ++counts.torn;
        } else if (a_room == room_bytes(first_alone, room_a) && b_room == room_bytes(second_alone, room_b)) {
            ++counts.whole;
        } else if ((a_room == room_bytes(original, room_a) || a_room == room_bytes(first_alone, room_a)) &&
                   (b_room == room_bytes(original, room_b) || b_room == room_bytes(second_alone, room_b))) {
            ++counts.lost;
        } else {
            ++counts.mixed;
        }
        count_leftovers(counts, play);
    }
    return counts;
}

// Holds a save just before it locks its staged file and starts another program in that gap. The
// saver is a forked copy of this process, because the hook must be set inside the program that
// saves.
CaseCounts save_while_another_program_starts(const CrashPrograms& programs, int rounds, int delay_ms) {
    CaseCounts counts{.name = "save and start"};
    Scratch scratch;
    const fs::path play = scratch.path() / "play";
    copy_files(programs.game_files, play);
    // Rounds count from 1 because the old pair is that of save round - 1, which gives save 0 for
    // the first round.
    for (int round = 1; round <= rounds; ++round) {
        remove_our_names(play);
        put_pair(play, marked_pair(round - 1));
        int reached[2];
        if (::pipe(reached) != 0) throw std::runtime_error("no pipe");
        const fs::path errors = scratch.side("saver.errors");
        const pid_t saver = ::fork();
        if (saver == 0) {
            ::close(reached[0]);
            // Set after the fork, so they apply to this child alone.
            reached_pipe = reached[1];
            lock_steps_to_hold = 1;
            lock_delay_ms = delay_ms;
            const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err < 0 || ::dup2(err, STDERR_FILENO) < 0 || ::chdir(play.c_str()) != 0) ::_exit(125);
            set_file_step_hook(hold_at_lock);
            save_marked_game(round);
        }
        ::close(reached[1]);
        // The parent has closed its writing end, so a saver that ends without a lock step closes
        // the last one. The poll then returns at once and the read gives 0 bytes: held is false
        // without the full ten seconds' wait.
        pollfd wait_for{reached[0], POLLIN, 0};
        char byte = 0;
        const bool held = ::poll(&wait_for, 1, 10000) == 1 && ::read(reached[0], &byte, 1) == 1;
        ::close(reached[0]);
        if (held) {
            // run() waits for this program to end. The saver sleeps for delay_ms meanwhile, so the
            // delay has to outlast the other program's start for the two to meet.
            run(scratch, {programs.krz1, play, end_script});  // another program starts meanwhile
        } else {
            note(counts, "the save took no lock step");
        }
        int status = 0;
        ::waitpid(saver, &status, 0);
        // This saver was not made by start(), so its result is put together here in the same form:
        // -1 for a signal, and its error output as text.
        const Ended saved{WIFEXITED(status) ? WEXITSTATUS(status) : -1, [&] {
                              const auto bytes = file_bytes(errors);
                              return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
                          }()};
        expect_status(counts, saved, exit_ended, "the delayed saver");
        run(scratch, {programs.krz1, play, end_script});  // the next start
        ++counts.rounds;
        const PairVerdict verdict = judge_pair(pair_in(play), {marked_pair(round)}, marked_pair(round - 1));
        switch (verdict) {
        case PairVerdict::whole_new: ++counts.whole; break;
        case PairVerdict::whole_old:
            // The old pair is a loss only if the save claimed success. A save that failed and left
            // the old pair intact counts as whole, though expect_status has already counted the
            // failure.
            if (saved.status == exit_ended) {
                ++counts.lost;
            } else {
                ++counts.whole;
            }
            break;
        case PairVerdict::mixed: ++counts.mixed; break;
        case PairVerdict::torn: ++counts.torn; break;
        }
        count_leftovers(counts, play);
    }
    return counts;
}

CaseCounts three_launchers(const CrashPrograms& programs, int rounds) {
    CaseCounts counts{.name = "three launchers"};
    Scratch scratch;
    const InstalledTree tree = install(programs, scratch.path() / "installed");
    for (int round = 0; round < rounds; ++round) {
        // A new home for each round makes every round a first start, in which the episode's files
        // are not there yet.
        const fs::path home = scratch.path() / ("home" + std::to_string(round));
        fs::create_directories(home);
        std::vector<Started> started;
        // All three are started before any is waited for, so that they fill the same player's
        // folder at once.
        for (int i = 0; i < 3; ++i) started.push_back(start(scratch, launcher_start(tree, home, end_script)));
        for (const Started& s : started) expect_status(counts, finish(s), exit_script_ended, "a launcher");
        ++counts.rounds;
        switch (judge_copies(tree, player_folder(home))) {
        // The numbers come from judge_copies: a file still missing after three launchers is
        // counted as lost, a different one as torn.
        case 0: ++counts.whole; break;
        case 1: ++counts.lost; break;
        default: ++counts.torn; break;
        }
        count_leftovers(counts, player_folder(home));
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }
    return counts;
}

CaseCounts power_loss_game_save(const CrashPrograms& programs, int states, std::uint64_t seed) {
    CaseCounts counts{.name = "power loss, game save"};
    Scratch scratch;
    // Three saves, each traced on its own: a new game's over the slot, the
    // resumed game's over the slot it resumed, and the first save of all.
    struct Save {
        // The slot before the save. An empty pair means there was no saved game.
        Pair old;
        std::string script;
    };
    for (const Save& save :
         {Save{first_slot(), new_saver()}, Save{first_slot(), resuming_saver()}, Save{Pair{}, new_saver()}}) {
        const fs::path traced_folder = scratch.path() / "traced";
        std::error_code ignored;
        // Each save is traced in a new folder, so the snapshot holds nothing of the run before.
        fs::remove_all(traced_folder, ignored);
        copy_files(programs.game_files, traced_folder);
        put_pair(traced_folder, save.old);
        const Traced traced = trace_run(scratch, programs, {programs.krz1, traced_folder, save.script}, traced_folder);
        expect_status(counts, traced.ended, exit_ended, "the traced save");
        // Taken from the traced run itself, so the pair wanted after a crash is the one this very
        // save wrote.
        const Pair saved = pair_in(traced_folder);
        if (traced.steps.empty()) note(counts, "nothing was traced");
        const fs::path folder = scratch.path() / "state";
        for_each_crash_state(
            traced.before, traced.steps, static_cast<std::size_t>(states), seed, [&](const CrashState& state) {
                lay_out(state, folder);
                // The game is started in the crash state before the pair is read, so what it
                // repairs at its start counts. The script resumes and waits but does not save, so
                // the pair should still be the old or the new one.
                const Ended resumed = run(scratch, {programs.krz1, folder, resume_game() + wait_polls(4)});
                const PairVerdict verdict = judge_pair(pair_in(folder), {saved}, save.old);
                const Outcome outcome = pair_outcome(verdict, state.after_steps == traced.steps.size());
                // A state after all the steps is one in which the save had run to its end. After
                // 11 of 12 steps the old pair is still accepted; after 12 it is lost.
                tally(counts, outcome);
                if (outcome == Outcome::whole) {
                    // Without a saved game, the resume is refused ("File not found").
                    const bool slot = verdict == PairVerdict::whole_new || save.old.savegame;
                    expect_status(counts, resumed, slot ? exit_script_ended : exit_failed,
                                  "resuming after step " + std::to_string(state.after_steps));
                }
                count_leftovers(counts, folder);
            });
    }
    return counts;
}

CaseCounts power_loss_room_save(const CrashPrograms& programs, int states, std::uint64_t seed) {
    CaseCounts counts{.name = "power loss, room save"};
    Scratch scratch;
    const fs::path traced_folder = scratch.path() / "traced";
    copy_files(programs.editor_files, traced_folder);
    const Bytes original = file_bytes(traced_folder / "levels.001").value_or(Bytes{});
    const std::string script = open_room_editor() + typed(changing_key(original, room_a)) + typed("S");
    const Traced traced = trace_run(scratch, programs, {programs.krzedit, traced_folder, script}, traced_folder);
    expect_status(counts, traced.ended, exit_script_ended, "the traced room save");
    const Bytes saved = file_bytes(traced_folder / "levels.001").value_or(Bytes{});
    if (saved == original) note(counts, "the traced room save changed nothing");
    const fs::path folder = scratch.path() / "state";
    for_each_crash_state(traced.before, traced.steps, static_cast<std::size_t>(states), seed,
                         [&](const CrashState& state) {
                             lay_out(state, folder);
                             // Opened before the file is read, so the level is judged as the
                             // editor's start leaves it, as in the game's case.
                             const Ended opened = run(scratch, {programs.krzedit, folder, open_room_editor()});
                             const auto level = file_bytes(folder / "levels.001");
                             const bool finished = state.after_steps == traced.steps.size();
                             // Stays torn if the level is missing or has changed outside room 55.
                             Outcome outcome = Outcome::torn;
                             // The saved level is accepted at any step, the original only before
                             // the last one. The original after the last step falls to the next
                             // branch and is lost, and a level that differs from both in room 55
                             // alone is mixed.
                             if (level && (*level == saved || (*level == original && !finished))) {
                                 outcome = Outcome::whole;
                             } else if (level && *level == original) {
                                 outcome = Outcome::lost;
                             } else if (level && rest_unchanged(*level, original, {room_a})) {
                                 outcome = Outcome::mixed;
                             }
                             tally(counts, outcome);
                             if (outcome == Outcome::whole) {
                                 expect_status(counts, opened, exit_script_ended,
                                               "opening after step " + std::to_string(state.after_steps));
                             }
                             count_leftovers(counts, folder);
                         });
    return counts;
}

CaseCounts power_loss_launcher(const CrashPrograms& programs, int states, std::uint64_t seed) {
    CaseCounts counts{.name = "power loss, launcher"};
    Scratch scratch;
    const InstalledTree tree = install(programs, scratch.path() / "installed");
    const fs::path traced_home = scratch.path() / "home";
    fs::create_directories(traced_home);
    // The first start of the episode, and a saved game in it.
    const Traced traced = trace_run(scratch, programs, launcher_start(tree, traced_home, new_saver()), traced_home);
    expect_status(counts, traced.ended, exit_ended, "the traced first start");
    const Pair saved = pair_in(player_folder(traced_home));
    const fs::path home = scratch.path() / "state";
    for_each_crash_state(
        traced.before, traced.steps, static_cast<std::size_t>(states), seed, [&](const CrashState& state) {
            lay_out(state, home);
            // This start is also the chance to complete a copy that the crash cut short, so the
            // files are compared after it.
            const Ended started = run(scratch, launcher_start(tree, home, resume_game() + wait_polls(4)));
            const bool finished = state.after_steps == traced.steps.size();
            const int copies = judge_copies(tree, player_folder(home));
            // The old pair is empty, since this home had no saved game before the traced run.
            const PairVerdict verdict = judge_pair(pair_in(player_folder(home)), {saved}, Pair{});
            Outcome outcome = pair_outcome(verdict, finished);
            // The copies can only make the pair's outcome worse. A different file makes it torn in
            // any case; a missing one turns whole into lost but leaves mixed and torn as they are.
            if (copies == 2) outcome = Outcome::torn;
            if (copies == 1 && outcome == Outcome::whole) outcome = Outcome::lost;
            tally(counts, outcome);
            if (outcome == Outcome::whole) {
                // Without a saved game the resume is refused as the title's choice 2 is.
                expect_status(counts, started, verdict == PairVerdict::whole_new ? exit_script_ended : exit_failed,
                              "starting after step " + std::to_string(state.after_steps));
            }
            count_leftovers(counts, player_folder(home));
        });
    return counts;
}

}  // namespace krz::test
