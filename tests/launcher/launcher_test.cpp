// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/command_line.h"
#include "launcher/player_folder.h"
#include "tests/support/headless.h"

namespace krz::launcher {
namespace {

namespace fs = std::filesystem;
using test::read_text;
using test::ScratchDir;
using test::write_file;

// Checks four things: how the launcher's arguments become a program, an episode and handed-on
// arguments; which folder is chosen for the player's files; how messages are made printable; and
// how the installed episode is copied into that folder. The command line tests go through a helper
// that captures both output streams, while the rest call the launcher functions directly and judge
// the returned text, where an empty string means success. The copying tests share a fixture whose
// paths are relative, so they depend on the current directory staying the same throughout a test.
struct Read {
    Launch launch;
    std::string out;
    std::string errors;
};

// The list is taken by value, so putting the program name in front leaves the caller's table
// untouched. With it in place an empty list still gives an argument count of 1, as a real start
// would.
Read read(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "korvanth");
    std::ostringstream out, errors;
    // The two texts start empty and are filled in below, because the streams hold nothing until
    // the call has returned.
    Read result{read_command_line(static_cast<int>(arguments.size()), arguments.data(), out, errors), {}, {}};
    result.out = out.str();
    result.errors = errors.str();
    return result;
}

TEST(CommandLine, ChoosesTheProgramAndTheEpisode) {
    struct Case {
        std::vector<const char*> arguments;
        std::string program;
        int episode;
        std::vector<std::string> handed_on;
    };
    // The episode defaults to 1 when none is given. An option may stand before or after the
    // number, and the last of two window options wins: "2 --fullscreen --window" hands on only
    // "--window".
    const Case cases[] = {
        {{}, "krz1", 1, {}},
        {{"3"}, "krz3", 3, {}},
        {{"--fullscreen", "2"}, "krz2", 2, {"--fullscreen"}},
        {{"2", "--fullscreen", "--window"}, "krz2", 2, {"--window"}},
        {{"edit"}, "krzedit", 1, {}},
        {{"edit", "3"}, "krzedit", 3, {}},
        {{"convert", "2"}, "grfconv", 2, {}},
    };
    for (const Case& c : cases) {
        const Read r = read(c.arguments);
        EXPECT_TRUE(r.launch.run) << c.program;
        EXPECT_EQ(r.launch.program, c.program);
        EXPECT_EQ(r.launch.episode, c.episode) << c.program;
        EXPECT_EQ(r.launch.arguments, c.handed_on) << c.program;
        // Joining both streams checks in one go that an accepted command line prints nothing at
        // all.
        EXPECT_EQ(r.out + r.errors, "");
    }
}

TEST(CommandLine, HelpAndVersionAnswerAndEnd) {
    // Help is answered even after a program word, and nothing is started.
    const Read help = read({"edit", "--help"});
    EXPECT_FALSE(help.launch.run);
    EXPECT_EQ(help.launch.status, 0);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test. The help text after its first line may change freely.
    EXPECT_EQ(help.out.rfind("Usage: korvanth [--fullscreen | --window] [EPISODE]\n", 0), 0u);
    const Read version = read({"--version"});
    EXPECT_FALSE(version.launch.run);
    EXPECT_EQ(version.out, "korvanth (Korvanth) " + std::string(version_text()) + "\n");
}

TEST(CommandLine, RefusesWhatItDoesNotTakeInOneLine) {
    // Episodes run from 1 to 3, so "0", "4" and "12" fail. A second episode or program word fails
    // too, as do a program word after the number and a window option given to "edit".
    const std::vector<std::vector<const char*>> bad = {
        {"4"}, {"0"}, {"12"}, {"play"}, {"1", "2"}, {"2", "edit"}, {"edit", "convert"}, {"edit", "--fullscreen"},
        {"-x"}};
    for (const auto& arguments : bad) {
        const Read r = read(arguments);
        EXPECT_FALSE(r.launch.run) << arguments.front();
        // Status 2 tells a refused command line from the 0 of help and version.
        EXPECT_EQ(r.launch.status, 2) << arguments.front();
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.errors.rfind("korvanth: unknown argument \"", 0), 0u) << r.errors;
        EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
    }
}

TEST(PlayerFolder, FollowsXdgDataHomeThenHome) {
    // An absolute data folder wins even though a home is given as well.
    EXPECT_EQ(player_folder(2, "/data", "/home/p").folder, fs::path("/data/korvanth/episode2"));
    // Unset, empty or relative: ignored.
    for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/data"})
        EXPECT_EQ(player_folder(3, ignored, "/home/p").folder, fs::path("/home/p/.local/share/korvanth/episode3"));
    const FolderChoice none = player_folder(1, nullptr, nullptr);
    EXPECT_TRUE(none.folder.empty());
    EXPECT_NE(none.error, "");
    // Empty strings count as unset, so neither variable yields a folder here.
    EXPECT_NE(player_folder(1, "", "").error, "");
}

// What is ignored is said, naming the variable; what is missing too.
TEST(PlayerFolder, NamesTheVariableItIgnoresOrMisses) {
    struct Case {
        const char* xdg_data_home;
        const char* home;
        std::vector<std::string> notes;
        std::string error;
    };
    // An empty variable is passed over silently, but a relative one leaves a note, even when the
    // home folder then fails as well and an error is reported beside it.
    const Case cases[] = {
        {"/data", "/home/p", {}, ""},
        {"", "/home/p", {}, ""},
        {"data", "/home/p", {"XDG_DATA_HOME \"data\" is not an absolute path: ignored, as the XDG rules say"}, ""},
        {nullptr, nullptr, {}, "no folder for the player's files: XDG_DATA_HOME is not set and HOME is not set"},
        {"data",
         nullptr,
         {"XDG_DATA_HOME \"data\" is not an absolute path: ignored, as the XDG rules say"},
         "no folder for the player's files: XDG_DATA_HOME is not an absolute path and HOME is not set"},
        {nullptr,
         "home/p",
         {},
         "no folder for the player's files: XDG_DATA_HOME is not set and HOME \"home/p\" is not an absolute path"},
    };
    for (const Case& c : cases) {
        const FolderChoice choice = player_folder(1, c.xdg_data_home, c.home);
        EXPECT_EQ(choice.notes, c.notes) << (c.xdg_data_home ? c.xdg_data_home : "unset");
        EXPECT_EQ(choice.error, c.error) << (c.home ? c.home : "unset");
        // Folder and error exclude each other: exactly one of them is empty in every case.
        EXPECT_EQ(choice.folder.empty(), !c.error.empty());
    }
}

TEST(Messages, ShowControlCharactersAsQuestionMarks) {
    // The literal is split before the "d" because a hex escape takes in every hex digit that
    // follows, so "\x01d" would be read as one character. The newline, the tab, 0x7f and 0x01 each
    // become one question mark.
    EXPECT_EQ(printable("cannot make the folder \"/a\nb\tc\x7f\x01"
                        "d\": x"),
              "cannot make the folder \"/a?b?c??d\": x");
    // These two bytes are one UTF-8 letter. Both are above 0x7f, and would be negative in a signed
    // char, so a plain "less than space" test would wrongly replace them.
    EXPECT_EQ(printable("caf\xc3\xa9"), "caf\xc3\xa9") << "only control characters change";
}

// An installed episode of two files, and the player's folder beside it.
class FillingTheFolder : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories("installed");
        write_file("installed/levels.001", std::string_view("installed rooms"));
        write_file("installed/title1.123", std::string_view("title picture"));
    }
    ScratchDir scratch_;
    // Set-up creates no part of this path, so the first fill has to make all three levels.
    const fs::path player_ = "data/korvanth/episode1";
};

TEST_F(FillingTheFolder, TheFirstStartCopiesEverythingForThePlayerToChange) {
    // The installed file is read-only even for its owner. A copy that merely kept these
    // permissions could not be edited by the player.
    fs::permissions("installed/levels.001", fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(fill_player_folder("installed", player_), "");
    const fs::perms copied = fs::status(player_ / "levels.001").permissions();
    EXPECT_NE(copied & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(read_text((player_ / "levels.001").string()), "installed rooms");
    EXPECT_EQ(read_text((player_ / "title1.123").string()), "title picture");
    // The iterator also counts names that start with a dot, so a leftover temporary file would
    // raise the count above the two copies.
    EXPECT_EQ(std::distance(fs::directory_iterator(player_), fs::directory_iterator()), 2);  // no temporaries left
}

TEST_F(FillingTheFolder, LaterStartsCopyOnlyWhatIsMissing) {
    ASSERT_EQ(fill_player_folder("installed", player_), "");
    write_file((player_ / "levels.001").string(), std::string_view("edited rooms"));
    write_file((player_ / "savegame.001").string(), std::string_view("saved"));
    fs::remove(player_ / "title1.123");
    // The source now differs from the player's copy, which shows that an existing file is kept by
    // name, whatever the installed one holds.
    write_file("installed/levels.001", std::string_view("a newer version's rooms"));

    EXPECT_EQ(fill_player_folder("installed", player_), "");
    EXPECT_EQ(read_text((player_ / "levels.001").string()), "edited rooms");
    EXPECT_EQ(read_text((player_ / "savegame.001").string()), "saved");
    EXPECT_EQ(read_text((player_ / "title1.123").string()), "title picture");
}

// Links planted in the player's folder, at the old fixed temporary name or
// at the names of the files copied in: nothing outside the folder is
// written, created or changed, and a link the player made stays.
TEST_F(FillingTheFolder, NothingIsWrittenThroughALinkInTheFolder) {
    fs::create_directories(player_);
    write_file("outside", std::string_view("not the game's"));
    fs::permissions("outside", fs::perms::owner_read | fs::perms::owner_write);
    const fs::path outside = fs::absolute("outside");
    fs::create_symlink(outside, player_ / ".levels.001.part");
    fs::create_symlink(outside, player_ / ".title1.123.part");
    // This link points at nothing. A check that follows links would call the file missing, and
    // copying to that name could then create the target outside the folder.
    fs::create_symlink(fs::absolute("missing"), player_ / "title1.123");

    EXPECT_EQ(fill_player_folder("installed", player_), "");
    EXPECT_EQ(read_text("outside"), "not the game's");
    // The contents alone would not reveal a permission change made through a link, so the mode set
    // above is compared too.
    EXPECT_EQ(fs::status("outside").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // The link status is asked for so that even a dangling link at this name would count as
    // something created.
    EXPECT_FALSE(fs::exists(fs::symlink_status("missing")));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(player_ / "levels.001")));
    EXPECT_EQ(read_text((player_ / "levels.001").string()), "installed rooms");
    EXPECT_TRUE(fs::is_symlink(player_ / "title1.123")) << "the player's own link stays";
}

// Two first starts at once: both fill the folder, neither fails, and no
// temporary file is left.
TEST_F(FillingTheFolder, TwoFirstStartsAtOnceBothSucceed) {
    // One mebibyte makes each copy last longer, so the two processes are likelier to overlap; the
    // rounds repeat the race because its timing varies.
    write_file("installed/big.001", std::string(1 << 20, 'b'));
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // Without this, later rounds would find the files in place and have nothing to copy.
        fs::remove_all("data");
        pid_t starts[2];
        for (pid_t& start : starts) {
            start = fork();
            // The child must leave at once: going on would fork again and run the parent's checks
            // and clean-up. Its exit status is the only result it passes back.
            if (start == 0) _exit(fill_player_folder("installed", player_).empty() ? 0 : 1);
        }
        for (const pid_t start : starts) {
            // If the wait fails, -1 stays here, which does not read as a normal exit, so the check
            // below fails.
            int status = -1;
            waitpid(start, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        EXPECT_EQ(read_text((player_ / "levels.001").string()), "installed rooms");
        EXPECT_EQ(fs::file_size(player_ / "big.001"), 1u << 20);
        EXPECT_EQ(std::distance(fs::directory_iterator(player_), fs::directory_iterator()), 3);
    }
}

// A folder on a disk too small for the episode: the message says so in the
// system's words, and nothing cut short is left in the folder. (It needs a
// small file system of its own: mounted where the test may mount one.)
TEST_F(FillingTheFolder, AFullDiskIsToldAsSuch) {
    fs::create_directories("small");
    // Mounting usually needs privileges, so the test is skipped where it is not allowed. The 64
    // KiB file system cannot hold the 1 MiB file written next, whose source lies outside it.
    if (::mount("tmpfs", "small", "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "no small file system to fill";
    write_file("installed/big.001", std::string(1 << 20, 'b'));
    const fs::path folder = "small/korvanth/episode1";
    const std::string problem = fill_player_folder("installed", folder);
    std::vector<std::string> left;
    // The names are gathered before unmounting, since the folder vanishes with the file system.
    // The iterator is also gone by the end of the loop, so it does not keep the mount busy.
    for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
    ::umount("small");
    EXPECT_NE(problem.find("No space left on device"), std::string::npos) << problem;
    // Smaller files may have been copied before space ran out, so only the big one must be absent.
    for (const std::string& name : left) EXPECT_NE(name, "big.001") << "a copy cut short passed for a copy";
    for (const std::string& name : left) EXPECT_FALSE(name.starts_with(".")) << name << " was left behind";
}

TEST_F(FillingTheFolder, AFolderThatCannotBeMadeOrWrittenIsNamed) {
    write_file("a_file", std::string_view("in the way"));
    // A regular file blocks the path in two ways: here as a parent, below as the folder itself.
    const std::string in_the_way = fill_player_folder("installed", "a_file/korvanth/episode1");
    EXPECT_NE(in_the_way.find("cannot make the folder \"a_file/korvanth/episode1\""), std::string::npos) << in_the_way;
    const std::string taken = fill_player_folder("installed", "a_file");
    EXPECT_NE(taken.find("cannot make the folder \"a_file\""), std::string::npos) << taken;

    // Permissions bind everyone but root.
    if (::geteuid() != 0) {
        fs::create_directories(player_);
        // Reading and entering stay allowed, so the folder can be inspected but no file can be
        // created in it.
        fs::permissions(player_, fs::perms::owner_read | fs::perms::owner_exec);
        const std::string locked = fill_player_folder("installed", player_);
        // Access is restored before the result is checked, so that the folder can be used and
        // removed again.
        fs::permissions(player_, fs::perms::owner_all);
        EXPECT_NE(locked.find("cannot write in the folder"), std::string::npos) << locked;
    }
    EXPECT_NE(fill_player_folder("not_installed", player_).find("cannot read the installed episode"),
              std::string::npos);
}

}  // namespace
}  // namespace krz::launcher
