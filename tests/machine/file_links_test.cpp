// SPDX-License-Identifier: GPL-3.0-or-later
// Links and special files in the program's folder: nothing of ours writes,
// creates or changes a file outside it, and nothing waits on a pipe or a
// device.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "episode/level_file.h"
#include "machine/failure.h"
#include "machine/files.h"
#include "tests/support/headless.h"

namespace krz {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::read_text;
using test::ScratchDir;
using test::write_file;

std::string failure_text_of(const std::function<void()>& call) {
    try {
        call();
    } catch (const Failure& failure) {
        return failure.text();
    }
    return {};
}

// The scratch folder holds "play", where the program runs, and "outside",
// which links in "play" lead to.
class PlantedLinks : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories("play");
        fs::create_directories("outside");
        write_file("outside/target", std::string_view("not the game's"));
        fs::permissions("outside/target", fs::perms::owner_read | fs::perms::owner_write);
        fs::current_path("play");
    }
    void TearDown() override { fs::current_path(".."); }
    void expect_outside_untouched() {
        EXPECT_EQ(read_text("../outside/target"), "not the game's");
        EXPECT_EQ(fs::status("../outside/target").permissions(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_FALSE(fs::exists(fs::symlink_status("../outside/missing")));
    }
    ScratchDir scratch_;
};

const std::int64_t saved_numbers[] = {55, 70};
const std::vector<std::uint8_t> orb_bytes(216, 9);

// A write replaces the link itself by a regular file holding what was
// written; the file the link led to, or the one it names but that does not
// exist, stays as it is.
TEST_F(PlantedLinks, AWriteReplacesTheLinkAndNeverWritesWhereItLeads) {
    struct Case {
        const char* name;
        std::function<void()> write;
        std::function<void()> expect_written;
    };
    const Case cases[] = {
        {"savegame.001", [] { write_numbers("savegame.001", saved_numbers); },
         [] { EXPECT_EQ(read_text("savegame.001"), "55\r\n70\r\n"); }},
        {"robostat.001", [] { save_image_file("robostat.001", orb_bytes, orb_bytes.size()); },
         [] { EXPECT_EQ(fs::file_size("robostat.001"), 223u); }},
        {"savegame.001",
         [] {
             StagedFile pair[] = {stage_numbers("savegame.001", saved_numbers),
                                  stage_image_file("robostat.001", orb_bytes, orb_bytes.size())};
             commit_together(pair);
         },
         [] { EXPECT_EQ(read_text("savegame.001"), "55\r\n70\r\n"); }},
        {"levels.001",
         [] {
             RoomGrid grid;
             grid.at(1, 1) = 18;
             write_room("levels.001", 1, grid);
         },
         [] { EXPECT_EQ(read_room("levels.001", 1).at(1, 1), 18); }},
        {"levels.001", [] { initialise_room("levels.001", 2); },
         [] { EXPECT_EQ(fs::file_size("levels.001"), static_cast<std::uintmax_t>((2 * 108 - 1) * 128 + 4)); }},
    };
    for (const char* leads_to : {"../outside/target", "../outside/missing"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " -> " + leads_to);
            fs::create_symlink(leads_to, c.name);
            c.write();
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.name)));
            c.expect_written();
            expect_outside_untouched();
            for (const auto& entry : fs::directory_iterator(".")) fs::remove(entry.path());
        }
    }
}

// Reading goes through a link the player made; nothing that reads creates
// the file a dangling link names.
TEST_F(PlantedLinks, AReadGoesThroughALinkAndCreatesNothing) {
    fs::create_symlink("../outside/target", "case.gif");
    BinaryFile through = open_binary("case.gif");
    EXPECT_EQ(through.file_length(), 14u);
    EXPECT_EQ(through.read_byte(), 'n');

    fs::create_symlink("../outside/missing", "tank.gif");
    EXPECT_EQ(open_binary("tank.gif").file_length(), 0u);
    fs::create_symlink("../outside/missing", "levels.001");
    EXPECT_EQ(read_room("levels.001", 55), RoomGrid{});
    std::vector<std::uint8_t> storage(4);
    EXPECT_EQ(failure_text_of([&] { load_image_file("levels.001", storage); }), failure_text::file_not_found);
    EXPECT_EQ(failure_text_of([] { read_numbers("levels.001", 1); }), failure_text::file_not_found);
    expect_outside_untouched();
}

// Names of ours planted as links (a temporary name, an intent record) are
// never followed: the start removes the temporary one's link, and sets the
// record's aside, a link still, for the player to look at.
TEST_F(PlantedLinks, LinksUnderOurOwnNamesAreNeverFollowed) {
    fs::create_symlink("../outside/target", ".krz-Ab12Cd");
    fs::create_symlink("../outside/missing", ".krz-Zz99Yy");
    fs::create_symlink("../outside/target", ".krz-pair-savegame.001");
    finish_interrupted_writes();
    EXPECT_FALSE(fs::exists(fs::symlink_status(".krz-Ab12Cd")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(".krz-Zz99Yy")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(".krz-pair-savegame.001")));
    EXPECT_TRUE(fs::is_symlink(".krz-bad-pair-savegame.001"));
    expect_outside_untouched();
}

// A file replaced by a write keeps its permissions and, when root writes in
// another user's folder, its owner.
TEST(Replacements, KeepTheModeAndTheOwnerOfTheFileTheyReplace) {
    ScratchDir scratch;
    write_file("savegame.001", std::string_view("old"));
    fs::permissions("savegame.001", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    constexpr uid_t nobody = 65534;
    const bool given_away = ::geteuid() == 0 && ::chown("savegame.001", nobody, nobody) == 0;
    write_numbers("savegame.001", saved_numbers);
    struct stat info {};
    ASSERT_EQ(::stat("savegame.001", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (given_away) {
        EXPECT_EQ(info.st_uid, nobody);
        EXPECT_EQ(info.st_gid, nobody);
    }
}

// A pipe with no writer, a device and a folder where a file is read: each
// is refused at once with "Bad file mode", by every service that reads.
TEST(SpecialFiles, AreRefusedAtOnceByEveryServiceThatReads) {
    struct Reader {
        const char* what;
        std::function<void(const std::string&)> read;
    };
    std::vector<std::uint8_t> storage(16);
    const Reader readers[] = {
        {"read_numbers", [](const std::string& name) { read_numbers(name, 8); }},
        {"load_image_file", [&](const std::string& name) { load_image_file(name, storage); }},
        {"open_binary", [](const std::string& name) { open_binary(name); }},
        {"read_room", [](const std::string& name) { read_room(name, 1); }},
        {"write_room", [](const std::string& name) { write_room(name, 1, RoomGrid{}); }},
    };
    ScratchDir scratch;
    ASSERT_EQ(::mkfifo("pipe", 0644), 0);
    // A device node of our own where we may make one, else a link to one.
    if (::mknod("device", S_IFCHR | 0666, makedev(1, 5)) != 0) fs::create_symlink("/dev/zero", "device");
    fs::create_directories("folder/inside");
    ::alarm(60);  // a read that waits for ever ends the test here
    for (const char* special : {"pipe", "device", "folder"}) {
        for (const Reader& reader : readers) {
            SCOPED_TRACE(std::string(reader.what) + " of " + special);
            EXPECT_EQ(failure_text_of([&] { reader.read(special); }), failure_text::bad_file_mode);
        }
    }
    ::alarm(0);
    EXPECT_TRUE(fs::is_fifo("pipe"));
    EXPECT_TRUE(fs::is_directory("folder/inside"));
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 3);
}

}  // namespace
}  // namespace krz
