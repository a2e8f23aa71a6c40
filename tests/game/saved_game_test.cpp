// SPDX-License-Identifier: GPL-3.0-or-later
// Saving on quit and resuming from the title menu.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "machine/staged_files.h"
#include "tests/game/game_fixture.h"
#include "tests/support/stopped_writes.h"

namespace krz::test {
namespace {

// Ends each row with a newline, so a search for text such as "in savegame.001\n" matches when the
// file name is the last thing on its row. A longer name or trailing words would not match.
std::string screen_text(const Screen& screen) {
    std::string all;
    for (int row = 1; row <= screen.mode->rows; ++row) all += text_row(screen, row) + "\n";
    return all;
}

// Directory iteration has no promised order, so the names are sorted before two listings are
// compared. Names with a leading dot are listed too, which is how a staged file left behind would
// show up as a difference.
std::vector<std::string> folder_names() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Builds the expected form of saved_lines: one decimal string a line, in the order room, tank y,
// tank x, the four key states, strength.
std::vector<std::string> numbers(std::initializer_list<int> values) {
    std::vector<std::string> lines;
    for (int value : values) lines.push_back(std::to_string(value));
    return lines;
}

// The parameter is the episode number, which selects the file suffix and the pictures. The scratch
// member is constructed before SetUp runs, so the pictures are written once the folder for this
// test is there.
class SavedGameTest : public ::testing::TestWithParam<int> {
protected:
    int episode() const { return GetParam(); }
    ScratchDir scratch;
    void SetUp() override { write_game_pictures(episode()); }
};

TEST_P(SavedGameTest, QuitAndSaveOnTheFirstTickWritesTheNewGame) {
    const HeadlessRun run = run_game(episode(), start_new_game() + quit_and_answer("y"));
    EXPECT_EQ(run.status, exit_ended);
    EXPECT_EQ(run.screen.mode->number, 9);
    // Compared as raw text and not through saved_lines, so the carriage return and line feed after
    // every number, the last one included, are part of the check.
    EXPECT_EQ(read_text("savegame" + episode_suffix(episode())), "55\r\n70\r\n75\r\n1\r\n1\r\n1\r\n1\r\n123\r\n");
    const std::vector<std::uint8_t> robostat = read_file("robostat" + episode_suffix(episode()));
    // 223 bytes are a 7-byte header and 216 bytes of table, two for each of its 108 entries. Bytes
    // 5 and 6 hold that length with the low byte first: 216 + (0 << 8) = 216. A new game has
    // destroyed no orb, so the whole table is zero.
    ASSERT_EQ(robostat.size(), 223u);
    EXPECT_EQ(robostat[0], 253);
    EXPECT_EQ(robostat[5] | (robostat[6] << 8), 216);
    EXPECT_EQ(std::count(robostat.begin() + 7, robostat.end(), 0), 216);
    // Only this episode's slot, and nothing staged left behind; the level
    // file is only read, so a missing one is not created.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++files;
    const int pictures = 28;
    EXPECT_EQ(files, pictures + 2) << "pictures and the two saved-game files";
}

TEST_P(SavedGameTest, ResumeRestoresPlaceKeysStrengthAndDestroyedOrbs) {
    // Key of code 7 carried, strength 84 after three contacts, room 55's orb destroyed.
    write_saved_game(
        episode(),
        {.room = 55, .tank_y = 70, .tank_x = 75, .keys = {2, 1, 1, 1}, .strength = 84, .destroyed_rooms = {55, 99}});
    // Each entry is row, column, code. Room 55 is in the destroyed list, so its orb on code 10
    // must not appear. Key 7 has state 2 and is gone from the floor, while key 8 still has state 1
    // and must be drawn. The pixel counts below tell these cases apart.
    write_game_room(episode(), 55, {{5, 5, 10}, {3, 4, 7}, {7, 7, 8}});
    const std::vector<std::uint8_t> saved_before = read_file("savegame" + episode_suffix(episode()));
    const std::vector<std::uint8_t> orbs_before = read_file("robostat" + episode_suffix(episode()));

    const HeadlessRun run = run_game(episode(), resume_game());
    ASSERT_EQ(run.status, exit_script_ended);
    EXPECT_EQ(count_colour(run.screen, cell_x(5), cell_y(5), cell_x(5) + 49, cell_y(5) + 49, fixture::orb_colour), 0);
    EXPECT_EQ(count_colour(run.screen, cell_x(4), cell_y(3), cell_x(4) + 49, cell_y(3) + 49, fixture::key_colour), 0);
    // The empty cells to the right and below blank the key's last column and row.
    EXPECT_EQ(count_colour(run.screen, cell_x(7), cell_y(7), cell_x(7) + 49, cell_y(7) + 49, fixture::key_colour),
              49 * 49);
    EXPECT_EQ(get_pixel(run.screen, at(507, 468)), 10);
    EXPECT_EQ(get_pixel(run.screen, at(527, 468)), 0);
    // No tank until the first move.
    EXPECT_EQ(count_colour(run.screen, 75, 70, 115, 110, 0), 41 * 41);
    // Resuming leaves the slot as it was.
    EXPECT_EQ(read_file("savegame" + episode_suffix(episode())), saved_before);
    EXPECT_EQ(read_file("robostat" + episode_suffix(episode())), orbs_before);

    // The strength bar after the first tick: 85 pixels of green from x 286.
    const HeadlessRun ticked = run_game(episode(), resume_game() + key_line("space") + wait_ticks(1));
    // The bar reaches x 286 + strength inclusive: 286 + 84 = 370, which makes 85 columns over the
    // 7 rows 467..473. The pixel at 371 must already be gauge colour, so a bar one pixel too long
    // fails as well.
    EXPECT_EQ(count_colour(ticked.screen, 286, 467, 370, 473, 10), 85 * 7);
    EXPECT_EQ(get_pixel(ticked.screen, at(371, 470)), fixture::gauge_colour);

    // Resuming and saving at once has to give back what was loaded. This catches a value that is
    // read correctly but reset before play, such as the carried key or the strength.
    run_game(episode(), resume_game() + quit_and_answer("y"));
    EXPECT_EQ(saved_lines(episode()), numbers({55, 70, 75, 2, 1, 1, 1, 84}));
    // The entry for a room is at index room - 1, and 9 marks its orb as destroyed. Rooms 55 and 99
    // therefore land at 54 and 98. Room 99 was never entered in this run, so its mark shows that
    // the whole table is carried over, not just the current room's entry.
    std::vector<int> orbs(108, 0);
    orbs[54] = 9;
    orbs[98] = 9;
    EXPECT_EQ(saved_orb_table(episode()), orbs);
}

INSTANTIATE_TEST_SUITE_P(Episodes, SavedGameTest, ::testing::Values(1, 2, 3));

// Each pair is the text typed at the save question and whether it must save.
class SaveAnswerTest : public ::testing::TestWithParam<std::pair<const char*, bool>> {
protected:
    ScratchDir scratch;
    void SetUp() override { write_game_pictures(1); }
};

// The earlier slot differs from a new game in its room and in its orb table, so either file shows
// whether it was replaced. An answer that does not save must leave both byte for byte as they
// were.
TEST_P(SaveAnswerTest, OnlyAnAnswerOfYSaves) {
    // An earlier slot from room 12.
    write_saved_game(1, {.room = 12, .destroyed_rooms = {12}});
    const std::vector<std::uint8_t> saved_before = read_file("savegame.001");
    const std::vector<std::uint8_t> orbs_before = read_file("robostat.001");
    const auto [answer, saves] = GetParam();
    const HeadlessRun run = run_game(1, start_new_game() + wait_ticks(2) + quit_and_answer(answer));
    EXPECT_EQ(run.status, exit_ended);
    EXPECT_EQ(run.screen.mode->number, 9);
    if (saves) {
        // The new game's tank moves down 4 pixels a tick from y 70, so two ticks give 70 + 2 * 4 =
        // 78. The table is all zero again, which shows that room 12's mark from the earlier slot
        // was replaced and not merged.
        EXPECT_EQ(saved_lines(1), numbers({55, 78, 75, 1, 1, 1, 1, 123}));
        EXPECT_EQ(saved_orb_table(1), std::vector<int>(108, 0));
    } else {
        EXPECT_EQ(read_file("savegame.001"), saved_before);
        EXPECT_EQ(read_file("robostat.001"), orbs_before);
    }
}

// Case and surrounding blanks do not matter, and a pair of double quotes around the answer is
// dropped. Beyond that the answer must be the single letter: "yes" does not save, nor does an
// empty line.
INSTANTIATE_TEST_SUITE_P(Answers, SaveAnswerTest,
                         ::testing::Values(std::pair{"y", true}, std::pair{"Y", true}, std::pair{"  y ", true},
                                           std::pair{"yes", false}, std::pair{"n", false}, std::pair{"", false},
                                           std::pair{"\"y\"", true}));

TEST(SaveQuestion, IsAskedAtRow10Column30WithoutAQuestionMark) {
    ScratchDir scratch;
    write_game_pictures(1);
    // The script gives no answer, so it runs out while the question is still on the screen, and
    // the picture examined is that of the open question.
    const HeadlessRun run = run_game(1, start_new_game() + key_line("q") + wait_polls(3));
    ASSERT_EQ(run.status, exit_script_ended);
    EXPECT_EQ(run.screen.mode->number, 12);
    // 29 blanks put the first letter in column 30. The whole row is compared, so a question mark
    // or any other text after the closing bracket would fail.
    EXPECT_EQ(text_row(run.screen, 10), std::string(29, ' ') + "Save This Game (y/n)");
    // The screen was cleared for the question: the frame is gone.
    EXPECT_EQ(get_pixel(run.screen, at(1, 1)), 0);
}

// The different tick counts make each save recognisable by its tank y: 74 after one tick, 78 after
// two, 82 after three. Episode 3 saves between the two saves of episode 1, so a shared slot would
// show the wrong number.
TEST(SaveSlots, EachEpisodeHasItsOwnSlotAndASecondSaveReplacesTheFirst) {
    ScratchDir scratch;
    write_game_pictures(1);
    write_game_pictures(3);
    run_game(1, start_new_game() + wait_ticks(1) + quit_and_answer("y"));
    run_game(3, start_new_game() + wait_ticks(2) + quit_and_answer("y"));
    EXPECT_EQ(saved_lines(1), numbers({55, 74, 75, 1, 1, 1, 1, 123}));
    EXPECT_EQ(saved_lines(3), numbers({55, 78, 75, 1, 1, 1, 1, 123}));
    run_game(1, start_new_game() + wait_ticks(3) + quit_and_answer("y"));
    EXPECT_EQ(saved_lines(1), numbers({55, 82, 75, 1, 1, 1, 1, 123}));
    EXPECT_FALSE(std::filesystem::exists("savegame.002"));
}

TEST(SaveSlots, ASaveWhereAFolderStandsFailsWithBadFileModeNamingThePlayersFile) {
    ScratchDir scratch;
    write_game_pictures(1);
    write_saved_game(1, {.room = 12, .destroyed_rooms = {12}});
    const std::vector<std::uint8_t> saved_before = read_file("savegame.001");
    // The orb table cannot be written: a folder stands in its place.
    std::filesystem::remove("robostat.001");
    // The old file must be removed first, as a folder cannot be created over it. The folder inside
    // keeps this one from being empty, so neither a rename nor a plain remove can clear it out of
    // the way.
    std::filesystem::create_directories("robostat.001/in-the-way");
    write_file("levels.001", "");  // the game would create it empty
    const std::vector<std::string> names_before = folder_names();
    const HeadlessRun run = run_game(1, start_new_game() + quit_and_answer("y") + wait_polls(3));
    EXPECT_EQ(run.status, exit_failed);
    EXPECT_NE(screen_text(run.screen).find("Bad file mode in robostat.001\n"), std::string::npos)
        << screen_text(run.screen);
    // savegame.001 is as it was, and nothing staged was left behind.
    EXPECT_EQ(read_file("savegame.001"), saved_before);
    EXPECT_EQ(folder_names(), names_before);
}

// The save stopped at each step that changes the disk, in turn: killed on
// the spot, or with that step failing. After the next start the slot is
// the old one or the new one, both files of it, and nothing of ours is left.
TEST(SaveSlots, ASaveStoppedAtAnyStepLeavesTheOldSlotOrTheNewOneWhole) {
    // Every value differs from the new game's, and two orbs are marked. A slot with one file from
    // each save therefore matches neither side.
    const SavedGame old_slot{
        .room = 12, .tank_y = 100, .tank_x = 200, .keys = {2, 3, 1, 2}, .strength = 97, .destroyed_rooms = {12, 40}};
    const std::vector<std::string> old_lines = numbers({12, 100, 200, 2, 3, 1, 2, 97});
    const std::vector<std::string> new_lines = numbers({55, 70, 75, 1, 1, 1, 1, 123});
    for (const Stop stop : {Stop::kill, Stop::failure}) {
        int olds = 0;
        int news = 0;
        int step = 1;
        // There is no fixed number of steps. The loop goes on until a run gets through without
        // being stopped, and that last complete save is checked like the others before the break.
        for (;; ++step) {
            SCOPED_TRACE((stop == Stop::kill ? "killed at step " : "failing at step ") + std::to_string(step));
            ScratchDir scratch;
            write_game_pictures(1);
            write_saved_game(1, old_slot);
            // Read back from the file just written, so the comparison does not depend on how the
            // table marks an orb.
            const std::vector<int> old_orbs = saved_orb_table(1);
            const bool stopped = run_stopped_at_step(
                stop, step, [] { run_game(1, start_new_game() + quit_and_answer("y") + wait_polls(3)); });
            finish_interrupted_writes();  // the next start
            const std::vector<std::string> lines = saved_lines(1);
            const std::vector<int> orbs = saved_orb_table(1);
            // Both files must come from the same save. New numbers beside the old orb table, or
            // the reverse, fall through to the failure below.
            if (lines == old_lines && orbs == old_orbs) {
                ++olds;
            } else if (lines == new_lines && orbs == std::vector<int>(108, 0)) {
                ++news;
            } else {
                ADD_FAILURE() << "the slot is neither the old one nor the new one";
            }
            EXPECT_EQ(leftover_names(), std::vector<std::string>{});
            if (!stopped) break;
        }
        // At the break, step is one more than the number of stopped runs, so this asks for at
        // least ten of them. Without it the test would pass with hardly anything stopped if the
        // save no longer went through the counted file services.
        EXPECT_GT(step, 10) << "the save takes its steps through the file services";
        EXPECT_GT(olds, 0);
        // The final run that was not stopped gives one new slot by itself. More than one means
        // that at least one stopped save was also completed.
        EXPECT_GT(news, 1) << "a kill after the intent record is finished by the next start";
    }
}

// The save failing at each step in turn, as a disk that fills up anywhere
// would make it: every failure names a file of the player's slot, never a
// staged file or the intent record.
TEST(SaveSlots, EveryFailureOfASaveNamesAFileOfTheSlot) {
    for (int step = 1;; ++step) {
        SCOPED_TRACE("failing at step " + std::to_string(step));
        ScratchDir scratch;
        write_game_pictures(1);
        write_saved_game(1, {.room = 12, .destroyed_rooms = {12}});
        const bool stopped = run_stopped_at_step(Stop::failure, step, [] {
            const HeadlessRun run = run_game(1, start_new_game() + quit_and_answer("y") + wait_polls(3));
            const std::string text = screen_text(run.screen);
            const bool named = text.find(" in savegame.001\n") != std::string::npos ||
                               text.find(" in robostat.001\n") != std::string::npos;
            // A run that does not end in failure is not judged here. The search for ".krz-" covers
            // the staged files and the intent record together, since both kinds of name begin that
            // way.
            if (run.status == exit_failed && (!named || text.find(".krz-") != std::string::npos)) {
                // The finding leaves the callable as a file in the scratch folder, holding the
                // screen text, and the test body looks for it once the run is over.
                write_file("named-otherwise", text);
            }
        });
        // The operands streamed after an expectation are evaluated only when it fails, so the file
        // is not read on a pass, when it does not exist.
        EXPECT_FALSE(std::filesystem::exists("named-otherwise")) << read_text("named-otherwise");
        if (!stopped) break;
    }
}

// A disk with only so much room left: each staged file takes a page of it,
// so one of the pair, or the intent record, is the first that does not fit.
// The save fails naming a file of the slot, and the old slot stays whole.
TEST(SaveSlots, ADiskWithLittleRoomLeftKeepsTheOldSlotAndNamesTheSlotsFile) {
    ScratchDir scratch;
    std::filesystem::create_directories("small");
    // Mounting needs privileges that an ordinary user lacks, so the test is skipped there. The
    // skip returns before the guard below exists, and nothing is unmounted that was never mounted.
    if (::mount("tmpfs", "small", "tmpfs", 0, "size=1m") != 0) GTEST_SKIP() << "no small file system to fill";
    // Declared after scratch and so destroyed before it: the file system is detached before the
    // scratch folder goes, also when an assertion returns early. The outer path is taken before
    // the move into "small", and the destructor goes back there first because "small" is a
    // relative name.
    struct Unmount {
        std::filesystem::path outside = std::filesystem::current_path();
        ~Unmount() {
            std::filesystem::current_path(outside);
            ::umount2("small", MNT_DETACH);
        }
    } unmount;
    std::filesystem::current_path("small");
    write_game_pictures(1);
    write_saved_game(1, {.room = 12, .destroyed_rooms = {12}});
    const std::vector<std::uint8_t> savegame = read_file("savegame.001");
    const std::vector<std::uint8_t> robostat = read_file("robostat.001");
    // Zero to three pages of 4096 bytes, so the save runs out of room at a different file from one
    // round to the next.
    for (const std::uint64_t left : {0, 4096, 8192, 12288}) {
        SCOPED_TRACE(std::to_string(left) + " bytes left");
        struct statvfs space {};
        ASSERT_EQ(::statvfs(".", &space), 0);
        // f_bavail counts blocks of f_frsize bytes. The filler takes everything but the wanted
        // remainder, and the check before it matters because both numbers are unsigned: a larger
        // left would wrap round to an enormous filler.
        const std::uint64_t free = std::uint64_t{space.f_bavail} * space.f_frsize;
        ASSERT_GE(free, left);
        write_file("filler", std::string(static_cast<std::size_t>(free - left), 'f'));
        const HeadlessRun run = run_game(1, start_new_game() + quit_and_answer("y") + wait_polls(3));
        const std::string text = screen_text(run.screen);
        // Removed before anything else is written, so that restoring the slot has room and the
        // next round measures the free space afresh.
        std::filesystem::remove("filler");
        // With enough pages left the save may succeed. It must then be complete, and the old slot
        // is put back because later rounds compare with the bytes read before the loop.
        if (run.status == exit_ended) {
            EXPECT_EQ(saved_lines(1), numbers({55, 70, 75, 1, 1, 1, 1, 123})) << "saved whole";
            write_saved_game(1, {.room = 12, .destroyed_rooms = {12}});
            continue;
        }
        EXPECT_EQ(run.status, exit_failed);
        EXPECT_TRUE(text.find("Disk full in savegame.001\n") != std::string::npos ||
                    text.find("Disk full in robostat.001\n") != std::string::npos)
            << text;
        EXPECT_EQ(read_file("savegame.001"), savegame);
        EXPECT_EQ(read_file("robostat.001"), robostat);
        EXPECT_EQ(leftover_names(), std::vector<std::string>{});
    }
}

// What stands at the intent record's name and is no record of ours (a
// folder, a named pipe, a link, a file of other bytes, a record of files
// that never reached the disk) is never followed: the start sets it aside
// (the stale record, whose change is void, it removes), and the saved game,
// which it never touched, resumes.
class BadIntentRecord : public ::testing::TestWithParam<const char*> {
protected:
    ScratchDir scratch;
    void SetUp() override {
        write_game_pictures(1);
        write_saved_game(1, {.room = 41, .tank_x = 10});
    }
};

TEST_P(BadIntentRecord, IsSetAsideAndTheSavedGameResumes) {
    const std::string record = ".krz-pair-savegame.001";
    const std::string kind = GetParam();
    if (kind == "folder") std::filesystem::create_directories(record + "/inside");
    if (kind == "pipe") {
        // Opening a named pipe for reading normally waits for a writer, and none ever comes. A
        // start that opened the record without looking at its type first would hang here.
        ASSERT_EQ(::mkfifo(record.c_str(), 0644), 0);
    }
    // The link leads to the saved game itself, so a start that wrote through it would damage the
    // slot.
    if (kind == "link") std::filesystem::create_symlink("savegame.001", record);
    if (kind == "garbage") write_file(record, std::string_view("not a record of ours\n"));
    if (kind == "stale") {
        using namespace std::string_literals;
        // The fields end in zero bytes, and the s suffix keeps those in the string. The literals
        // are split before each number because "\029" would be read as the octal escape \02
        // followed by a 9. The sizes are those of a real pair: 29 bytes for eight numbers with
        // their line ends, 223 for the orb table.
        write_file(record, "krz-pair-2\0.krz-AAAAAA\0savegame.001\0"s + "29\0"s + "0123456789abcdef\0"s +
                               ".krz-BBBBBB\0robostat.001\0"s + "223\0"s + "fedcba9876543210\0"s);
    }
    const std::vector<std::string> lines = saved_lines(1);
    const HeadlessRun run = run_game(1, resume_game() + wait_ticks(3));
    EXPECT_EQ(run.status, exit_script_ended) << screen_text(run.screen);
    EXPECT_EQ(run.screen.mode->number, 12);
    EXPECT_EQ(saved_lines(1), lines);
    // symlink_status looks at the name itself and does not follow a link, so a link left at the
    // record's name is noticed even if its target is gone.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(record)));
    const std::filesystem::file_status aside = std::filesystem::symlink_status(".krz-bad-pair-savegame.001");
    if (kind == "stale") {
        EXPECT_FALSE(std::filesystem::exists(aside));
    } else {
        EXPECT_TRUE(std::filesystem::exists(aside)) << "kept for the player";
        if (kind == "folder") {
            EXPECT_TRUE(std::filesystem::exists(".krz-bad-pair-savegame.001/inside"));
        }
    }
    // The slot must still be a plain file of its own, not a link or something moved over it from
    // the record's name.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status("savegame.001")));
}

INSTANTIATE_TEST_SUITE_P(Records, BadIntentRecord, ::testing::Values("folder", "pipe", "link", "garbage", "stale"),
                         [](const auto& test_case) { return std::string(test_case.param); });

// A saved game whose files the player made read-only is not replaced: the
// save says "Permission denied" naming the file, and the slot stays.
TEST(SaveSlots, AReadOnlySavedGameIsNotReplaced) {
    // Root passes the permission check whatever the file's mode, so the refusal could not be
    // observed.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write a read-only file (the fault tests run this as nobody)";
    ScratchDir scratch;
    write_game_pictures(1);
    write_saved_game(1, {.room = 12});
    // Renaming a staged file over this one needs write permission on the folder, not on the file.
    // The system would allow it, so the refusal rests on the save looking at the file's own
    // permissions.
    std::filesystem::permissions("savegame.001", std::filesystem::perms::owner_read);
    const std::vector<std::uint8_t> robostat = read_file("robostat.001");
    const HeadlessRun run = run_game(1, start_new_game() + quit_and_answer("y") + wait_polls(3));
    EXPECT_EQ(run.status, exit_failed);
    EXPECT_NE(screen_text(run.screen).find("Permission denied in savegame.001\n"), std::string::npos)
        << screen_text(run.screen);
    EXPECT_EQ(saved_lines(1)[0], "12");
    // robostat.001 is still writable, but the two files belong together, so it must not be
    // replaced when its partner cannot be.
    EXPECT_EQ(read_file("robostat.001"), robostat);
    EXPECT_EQ(leftover_names(), std::vector<std::string>{});
}

// One saved game to refuse, with the message and the file name that must both appear on the
// screen.
struct BadSave {
    const char* name;
    SavedGame saved;
    const char* failure;
    const char* file;
};

class BadSavedGameTest : public ::testing::TestWithParam<BadSave> {
protected:
    ScratchDir scratch;
    void SetUp() override { write_game_pictures(1); }
};

TEST_P(BadSavedGameTest, IsRefusedWithAFailureNamingTheFile) {
    write_saved_game(1, GetParam().saved);
    // The ticks give a wrongly accepted game something to play. It would then reach the end of the
    // script and not exit with a failure.
    const HeadlessRun run = run_game(1, resume_game() + wait_ticks(5));
    EXPECT_EQ(run.status, exit_failed);
    const std::string text = screen_text(run.screen);
    EXPECT_NE(text.find(GetParam().failure), std::string::npos) << text;
    EXPECT_NE(text.find(GetParam().file), std::string::npos) << text;
}

// The tank pictures are 41 x 41, so a tank may stand at x 0..599 and y 0..439.
INSTANTIATE_TEST_SUITE_P(
    Saves, BadSavedGameTest,
    ::testing::Values(BadSave{"room_0", {.room = 0}, "Bad file mode", "savegame.001"},
                      BadSave{"room_101", {.room = 101}, "Bad file mode", "savegame.001"},
                      BadSave{"room_negative", {.room = -55}, "Bad file mode", "savegame.001"},
                      BadSave{"tank_above_screen", {.tank_y = -1}, "Bad file mode", "savegame.001"},
                      BadSave{"tank_below_screen", {.tank_y = 440}, "Bad file mode", "savegame.001"},
                      BadSave{"tank_left_of_screen", {.tank_x = -4}, "Bad file mode", "savegame.001"},
                      BadSave{"tank_right_of_screen", {.tank_x = 600}, "Bad file mode", "savegame.001"},
                      BadSave{"key_state_0", {.keys = {1, 0, 1, 1}}, "Bad file mode", "savegame.001"},
                      BadSave{"key_state_4", {.keys = {1, 1, 1, 4}}, "Bad file mode", "savegame.001"},
                      BadSave{"strength_huge", {.strength = 2000000000}, "Bad file mode", "savegame.001"},
                      BadSave{"strength_very_negative", {.strength = -2000000000}, "Bad file mode", "savegame.001"},
                      BadSave{"orb_table_short", {.robostat_length = 100}, "Bad file mode", "robostat.001"},
                      BadSave{"orb_table_long", {.robostat_length = 300}, "Bad file mode", "robostat.001"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

class UnusualSavedGameTest : public ::testing::TestWithParam<SavedGame> {
protected:
    ScratchDir scratch;
    void SetUp() override { write_game_pictures(1); }
};

// These are places and states at the edge of what is accepted, such as the corners of the screen
// or a strength of 1. Mode 12 at the end shows that the game is still on its playing screen after
// three ticks.
TEST_P(UnusualSavedGameTest, IsPlayedOnWhenTheGameCouldStandThere) {
    write_saved_game(1, GetParam());
    const HeadlessRun run = run_game(1, resume_game() + key_line("space") + wait_ticks(3));
    EXPECT_EQ(run.status, exit_script_ended);
    EXPECT_EQ(run.screen.mode->number, 12);
}

INSTANTIATE_TEST_SUITE_P(Saves, UnusualSavedGameTest,
                         ::testing::Values(SavedGame{.room = 41, .tank_x = 10},  // beyond the west limit, map edge
                                           SavedGame{.room = 100, .tank_y = 439, .tank_x = 599},
                                           SavedGame{.room = 1, .tank_y = 0, .tank_x = 0},
                                           SavedGame{.keys = {3, 3, 3, 3}, .strength = 1}));

TEST(MissingSavedGame, StopsWithTheFailureOfItsFile) {
    ScratchDir scratch;
    write_game_pictures(1);
    // Three stages, each getting one step further: no savegame.001 at all, then one that is too
    // short, then a complete one without its orb table.
    HeadlessRun run = run_game(1, resume_game());
    EXPECT_EQ(run.status, exit_failed);
    EXPECT_NE(screen_text(run.screen).find("File not found"), std::string::npos);

    // Seven numbers where eight are needed: the strength is missing. The orb table is missing too,
    // yet the short file is what gets reported, so savegame.001 is read to its end first.
    write_file("savegame.001", std::string_view("55\r\n70\r\n75\r\n1\r\n1\r\n1\r\n1\r\n"));
    run = run_game(1, resume_game());
    EXPECT_EQ(run.status, exit_failed);
    EXPECT_NE(screen_text(run.screen).find("Input past end of file"), std::string::npos) << screen_text(run.screen);

    write_file("savegame.001", std::string_view("55\r\n70\r\n75\r\n1\r\n1\r\n1\r\n1\r\n123\r\n"));
    run = run_game(1, resume_game());
    EXPECT_EQ(run.status, exit_failed);
    EXPECT_NE(screen_text(run.screen).find("File not found"), std::string::npos);
    // The first stage gives the same "File not found", so the name is needed to show that it is
    // now the orb table that is missing.
    EXPECT_NE(screen_text(run.screen).find("robostat.001"), std::string::npos);
}

}  // namespace
}  // namespace krz::test
