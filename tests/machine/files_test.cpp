// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <filesystem>

#include "machine/failure.h"
#include "tests/support/headless.h"

namespace krz {
namespace {

using test::read_file;
using test::read_text;
using test::ScratchDir;
using test::write_file;

// Runs the call and gives the failure's text and place ("" when it did not fail).
template <typename Call>
std::pair<std::string, std::string> failure_of(Call call) {
    // Only Failure is caught. Any other exception leaves the helper and fails the test by itself,
    // so it cannot be mistaken for a refusal.
    try {
        call();
    } catch (const Failure& failure) {
        // The text and the place are returned as strings of the pair's own, so they can be
        // compared after the exception is gone.
        return {failure.text(), failure.where()};
    }
    return {};
}

TEST(RecordFile, WritesLandAtTheirRecordsOffsetAndExtendWithZeros) {
    struct Case {
        std::int64_t record;
        std::uintmax_t length;  // of an empty file after one 2-byte write
    };
    // Record n starts at byte (n - 1) * 128 and the write adds 2 bytes. Record 5 therefore gives 4
    // * 128 + 2 = 514, and record 10800 gives 10799 * 128 + 2 = 1382274.
    const Case cases[] = {{1, 2}, {2, 130}, {5, 514}, {10800, 1'382'274}};
    for (const Case& c : cases) {
        ScratchDir scratch;
        RecordFile file = open_records("r.dat");
        write_record(file, c.record, -2);
        // The file must be closed before it is read back, because writes reach it only at
        // close_file.
        close_file(file);
        const auto bytes = read_file("r.dat");
        ASSERT_EQ(bytes.size(), c.length) << c.record;
        const auto offset = static_cast<std::size_t>((c.record - 1) * 128);
        // -2 is 0xFFFE as a 16-bit number, stored with its low byte first.
        EXPECT_EQ(bytes[offset], 0xFE);
        EXPECT_EQ(bytes[offset + 1], 0xFF);
        // ASSERT ends the test at the first wrong byte. With EXPECT, a bad gap before record 10800
        // could print more than a million failures.
        for (std::size_t i = 0; i < offset; ++i) ASSERT_EQ(bytes[i], 0) << "gap byte " << i;
    }
}

TEST(RecordFile, Record10800IsAtByte1382272) {
    ScratchDir scratch;
    RecordFile file = open_records("levels.001");
    write_record_single(file, 10800, 1.0f);
    close_file(file);
    const auto bytes = read_file("levels.001");
    // A single takes 4 bytes where an integer record takes 2, so the file ends at 1382272 + 4.
    ASSERT_EQ(bytes.size(), 1'382'276u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 1'382'272, bytes.end()),
              (std::vector<std::uint8_t>{0x00, 0x00, 0x80, 0x3F}));  // 1.0f little-endian
}

TEST(RecordFile, ReadsLittleEndianSignedAndZeroBeyondTheEnd) {
    ScratchDir scratch;
    // 129 bytes are one whole record of 128 and a single byte of the next.
    std::vector<std::uint8_t> bytes(129, 0);
    bytes[0] = 0x34, bytes[1] = 0x12;
    bytes[128] = 0xFF;  // record 2 holds only its first byte
    write_file("r.dat", bytes);
    RecordFile file = open_records("r.dat");
    EXPECT_EQ(read_record(file, 1), 0x1234);
    // The absent high byte counts as 0, so the result is 255. Extending the sign of the one byte
    // that is there would give -1.
    EXPECT_EQ(read_record(file, 2), 0x00FF);
    EXPECT_EQ(read_record(file, 3), 0);
    EXPECT_EQ(read_record(file, 1'000'000), 0);
    // The same open file sees its own write at once, before any close_file.
    write_record(file, 1, -1);
    EXPECT_EQ(read_record(file, 1), -1);
}

TEST(RecordFile, ARunOfRecordsReadsAsEachOneAlone) {
    ScratchDir scratch;
    // Five records and the first byte of a sixth: the run crosses the end.
    std::vector<std::uint8_t> bytes(5 * 128 + 1);
    // Neighbouring bytes differ, so a run read from a wrong offset, or with its two bytes swapped,
    // does not match.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    write_file("r.dat", bytes);
    RecordFile file = open_records_to_read("r.dat");
    // Nine records from record 2 reach record 10, while the file ends inside record 6. The run
    // thus covers whole records, one cut short and four wholly past the end.
    std::array<std::int16_t, 9> run{};
    read_records(file, 2, run);
    for (std::size_t i = 0; i < run.size(); ++i)
        EXPECT_EQ(run[i], read_record(file, 2 + static_cast<std::int64_t>(i))) << i;
    // run[4] is record 6, of which only byte 640 exists. Its value is 640 * 7 + 3 = 4483, or
    // 0x1183, cut to the byte 0x83, with 0 as the high byte.
    EXPECT_EQ(run[4], 0x00FF & (5 * 128 * 7 + 3));
    EXPECT_EQ(failure_of([&] { read_records(file, 0, run); }).first, failure_text::bad_record_number);
    // The first record number still fits in 32 signed bits, but the ninth would be 2147483648,
    // which does not. The range is checked for the run as a whole, not just for its start.
    EXPECT_EQ(failure_of([&] { read_records(file, 2147483640, run); }).first, failure_text::bad_record_number);
    // Opening to read a file that does not exist is no failure; its records all read as 0. The
    // array was filled from the pattern above, so the zeros have to be stored by this read.
    RecordFile missing = open_records_to_read("none.dat");
    read_records(missing, 1, run);
    EXPECT_EQ(run, (std::array<std::int16_t, 9>{}));
}

TEST(RecordFile, WritesTouchOnlyTheirBytesAndNeverShorten) {
    ScratchDir scratch;
    // The length is not a multiple of 128, so a write that padded or cut the file to whole records
    // would change it.
    write_file("r.dat", std::vector<std::uint8_t>(1000, 0xAA));
    RecordFile file = open_records("r.dat");
    write_record(file, 2, 0x0102);
    close_file(file);
    auto bytes = read_file("r.dat");
    ASSERT_EQ(bytes.size(), 1000u);
    // Record 2 is bytes 128 and 129. The bytes on either side, 127 and 130, must keep their old
    // value.
    EXPECT_EQ(bytes[127], 0xAA);
    EXPECT_EQ(bytes[128], 0x02);
    EXPECT_EQ(bytes[129], 0x01);
    EXPECT_EQ(bytes[130], 0xAA);
}

TEST(RecordFile, OpeningAMissingFileCreatesItEmpty) {
    ScratchDir scratch;
    RecordFile file = open_records("new.dat");
    EXPECT_TRUE(file.is_open());
    // Reading past the end gives 0 and does not lengthen the file, which is still 0 bytes long
    // below.
    EXPECT_EQ(read_record(file, 1), 0);
    close_file(file);
    EXPECT_FALSE(file.is_open());
    EXPECT_TRUE(std::filesystem::exists("new.dat"));
    EXPECT_EQ(std::filesystem::file_size("new.dat"), 0u);
}

TEST(RecordFile, RecordsBelowOneAreBadRecordNumbers) {
    ScratchDir scratch;
    RecordFile file = open_records("r.dat");
    // The lowest 64-bit number is included because taking 1 from it to find the offset would
    // overflow. The range has to be checked before the arithmetic.
    for (std::int64_t record : {std::int64_t{0}, std::int64_t{-1}, std::numeric_limits<std::int64_t>::min()}) {
        EXPECT_EQ(failure_of([&] { read_record(file, record); }).first, failure_text::bad_record_number);
        EXPECT_EQ(failure_of([&] { write_record(file, record, 1); }),
                  (std::pair<std::string, std::string>{std::string(failure_text::bad_record_number), "r.dat"}));
    }
    // Far beyond anything a disk holds: refused, not written as terabytes of zeros.
    EXPECT_EQ(failure_of([&] { write_record(file, std::numeric_limits<std::int64_t>::max(), 1); }).first,
              failure_text::bad_record_number);
    // Closing after nothing but refused writes must leave the file empty: a refused write may not
    // leave a pending change behind.
    close_file(file);
    EXPECT_EQ(std::filesystem::file_size("r.dat"), 0u);
}

TEST(RecordFile, MovesKeepOneOwner) {
    ScratchDir scratch;
    RecordFile file = open_records("r.dat");
    // After the move only the new object is open. Using the old one is reported as an illegal
    // function call, and does not reach the file through the other's handle.
    RecordFile other = std::move(file);
    EXPECT_FALSE(file.is_open());
    write_record(other, 1, 5);
    EXPECT_EQ(failure_of([&] { write_record(file, 1, 5); }).first, failure_text::illegal_function_call);
}

TEST(WriteNumbers, OneNumberALineInTheFileFormWithCrLf) {
    ScratchDir scratch;
    const std::int64_t one[] = {123};
    write_numbers("n.txt", one);
    EXPECT_EQ(read_text("n.txt"), "123\r\n");
    // A positive number is written without a leading space, and a negative one with its sign
    // directly before the digits.
    const std::int64_t several[] = {0, -13, 55, 2147483647};
    write_numbers("n.txt", several);
    EXPECT_EQ(read_text("n.txt"), "0\r\n-13\r\n55\r\n2147483647\r\n");
    // Each call replaces the whole file. An empty list therefore leaves an empty file, not the
    // numbers of the call before.
    write_numbers("n.txt", {});
    EXPECT_EQ(read_text("n.txt"), "");
}

TEST(ReadNumbers, TheFormsOfANumberFile) {
    // count is how many numbers are asked for, which may be fewer than the text holds.
    struct Case {
        std::string_view text;
        std::size_t count;
        std::vector<std::int32_t> numbers;
    };
    // Commas and line ends both separate numbers, and blanks around a number are skipped. A value
    // too large for 32 bits becomes the largest one, 2147483647. Asking for no numbers succeeds
    // even on an empty file.
    const Case cases[] = {
        {"123\r\n", 1, {123}},
        {"1\r\n-2\r\n3\r\n", 3, {1, -2, 3}},
        {"1,2,3", 3, {1, 2, 3}},
        {"  7 \n\t8\n", 2, {7, 8}},
        {"4\n\n\r\n5", 2, {4, 5}},         // blank lines are skipped
        {"9", 1, {9}},                     // the end of the file ends the last number
        {"1\r\n2\r\n3\r\n", 2, {1, 2}},    // more than asked for is fine
        {"2.5\r\n3.5\r\n", 2, {2, 4}},     // whole numbers, halves to even
        {"12abc\r\nxyz\r\n", 2, {12, 0}},  // the leading number, 0 when there is none
        {"99999999999\r\n", 1, {2147483647}},
        {"", 0, {}},
    };
    for (const Case& c : cases) {
        ScratchDir scratch;
        write_file("n.txt", c.text);
        EXPECT_EQ(read_numbers("n.txt", c.count), c.numbers) << c.text;
    }
}

TEST(ReadNumbers, MissingFilesAndTooFewNumbersFail) {
    ScratchDir scratch;
    EXPECT_EQ(failure_of([] { read_numbers("none.txt", 1); }),
              (std::pair<std::string, std::string>{std::string(failure_text::file_not_found), "none.txt"}));
    // Each text holds fewer than the three numbers asked for. The comma that ends "1,2," does not
    // begin a third number worth 0, and lines of blanks do not count as numbers either.
    for (std::string_view text : {"", "1\r\n2\r\n", "1,2,\r\n", "  \r\n\r\n"}) {
        write_file("short.txt", text);
        EXPECT_EQ(failure_of([] { read_numbers("short.txt", 3); }),
                  (std::pair<std::string, std::string>{std::string(failure_text::input_past_end), "short.txt"}))
            << text;
    }
}

// A number file far longer than any the programs write is refused by its
// length before a byte of it is read; a long line within reason still gives
// its leading number.
TEST(ReadNumbers, AHugeFileIsRefusedAtOnce) {
    ScratchDir scratch;
    write_file("savegame.001", "55\r\n  320\r\n");
    // The two numbers asked for stand at the very front, so a reader that merely stopped after
    // them would succeed. The failure shows that the length is looked at first.
    std::filesystem::resize_file("savegame.001", std::uint64_t{8} << 30);  // sparse
    EXPECT_EQ(failure_of([] { read_numbers("savegame.001", 2); }),
              (std::pair<std::string, std::string>{std::string(failure_text::bad_file_mode), "savegame.001"}));
    // Everything after the leading 12 is passed over to the end of the line, and the next number
    // is then found on the second line.
    write_file("long.txt", "12" + std::string(100'000, 'x') + "\r\n7\r\n");
    EXPECT_EQ(read_numbers("long.txt", 2), (std::vector<std::int32_t>{12, 7}));
}

TEST(WriteNumbers, RoundTripsThroughReadNumbers) {
    ScratchDir scratch;
    const std::int64_t numbers[] = {55, 320, 240, 3, -1, 0, 100, 1};
    write_numbers("savegame.001", numbers);
    EXPECT_EQ(read_numbers("savegame.001", 8), (std::vector<std::int32_t>{55, 320, 240, 3, -1, 0, 100, 1}));
}

// Names that start with a dot are counted as well, so a temporary file left behind shows up in the
// total.
std::size_t entries_in_current_folder() {
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++entries;
    return entries;
}

// Makes every write beyond a few bytes fail, as a full disk would.
class FileSizeLimit {
public:
    // The limit holds for the whole process until the destructor runs, so an object of this class
    // belongs in a narrow scope. Only the soft limit is lowered; the hard one stays, which is what
    // lets the destructor raise the soft one again.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // By default SIGXFSZ ends the process. With the signal ignored, the write returns an error
        // instead, which the file code can turn into a failure.
        old_handler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit{bytes, saved_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit is lifted before the old handler returns, so at no moment can a long write
        // raise the signal with its default action in force.
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit saved_{};
    void (*old_handler_)(int) = nullptr;
};

// The records written between an open and a close land together: a write
// the disk cannot hold is "Disk full" and leaves the file as it was, and so
// does a file dropped without close_file.
TEST(RecordFile, ChangesLandWholeAtCloseOrNotAtAll) {
    ScratchDir scratch;
    std::vector<std::uint8_t> old(5 * record_length, 0x11);
    write_file("levels.001", old);
    {
        // This object goes out of scope without close_file. It reads its own 7 back, yet the file
        // on disk keeps its old bytes.
        RecordFile dropped = open_records("levels.001");
        write_record(dropped, 1, 7);
        EXPECT_EQ(read_record(dropped, 1), 7);
    }
    EXPECT_EQ(read_file("levels.001"), old);
    {
        RecordFile file = open_records("levels.001");
        write_record(file, 1, 7);
        // The limit is the file's present size, 640 bytes. Record 6 would start exactly there, so
        // writing it is the first thing that cannot fit. Being declared after the file, the limit
        // is lifted before the file object is destroyed.
        FileSizeLimit limit(old.size());
        EXPECT_EQ(failure_of([&] { write_record(file, 6, 7); }),
                  (std::pair<std::string, std::string>{std::string(failure_text::disk_full), "levels.001"}));
    }
    // The write to record 1 had succeeded, but it is given up together with the one that failed.
    EXPECT_EQ(read_file("levels.001"), old);
    EXPECT_EQ(entries_in_current_folder(), 1u);

    RecordFile file = open_records("levels.001");
    write_record(file, 1, 7);
    write_record(file, 7, -2);
    // Both writes are still pending, so a reader of the file by name sees the old contents until
    // close_file.
    EXPECT_EQ(read_file("levels.001"), old);
    close_file(file);
    std::vector<std::uint8_t> changed = old;
    changed[0] = 7;
    changed[1] = 0;
    // Record 7 starts at 6 * 128 = 768, so the new length is 770. Record 6, which was not written,
    // is filled with zeros.
    changed.resize(6 * record_length + 2, 0);
    changed[6 * record_length] = 0xFE;
    changed[6 * record_length + 1] = 0xFF;
    EXPECT_EQ(read_file("levels.001"), changed);
    EXPECT_EQ(entries_in_current_folder(), 1u);
}

TEST(WholeFileWrites, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryBehind) {
    ScratchDir scratch;
    const std::int64_t old_numbers[] = {1, 2};
    write_numbers("savegame.001", old_numbers);
    // The first image takes 7 bytes of header and 20 of data; the one tried below would take 207.
    const std::vector<std::uint8_t> storage(200, 9);
    save_image_file("robostat.001", storage, 20);
    const auto old_image = read_file("robostat.001");
    {
        // Neither new file fits in 8 bytes: the three numbers need 24, six digits and a line end
        // each. The old files are already on disk, and the limit does not affect them.
        FileSizeLimit limit(8);
        const std::int64_t numbers[] = {111111, 222222, 333333};
        EXPECT_EQ(failure_of([&] { write_numbers("savegame.001", numbers); }),
                  (std::pair<std::string, std::string>{std::string(failure_text::disk_full), "savegame.001"}));
        EXPECT_EQ(failure_of([&] { save_image_file("robostat.001", storage, 200); }),
                  (std::pair<std::string, std::string>{std::string(failure_text::disk_full), "robostat.001"}));
    }
    EXPECT_EQ(read_text("savegame.001"), "1\r\n2\r\n");
    EXPECT_EQ(read_file("robostat.001"), old_image);
    // Just the two old files remain, so each failed write has removed whatever it had begun.
    EXPECT_EQ(entries_in_current_folder(), 2u);
}

// Any name the file system takes can be written, up to its longest (255
// bytes); a longer one is refused as a bad name by every service, and
// nothing is left behind.
TEST(WholeFileWrites, NamesOfAnyLegalLengthAreWrittenAndLongerOnesAreBadNames) {
    struct Case {
        std::size_t length;
        std::string_view failure;  // "" when it is written
    };
    // 255 is the last length accepted and 256 the first refused. The lengths just below matter if
    // a temporary name is ever built by adding to the final one: eleven more characters would fit
    // after 244 but not after 245.
    const Case cases[] = {{244, ""},
                          {245, ""},
                          {250, ""},
                          {255, ""},
                          {256, failure_text::bad_file_name},
                          {1000, failure_text::bad_file_name}};
    const std::int64_t numbers[] = {7, -3};
    std::vector<std::uint8_t> storage(4, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        ScratchDir scratch;
        const std::string name(c.length, 'n');
        // The ending takes 4 characters, so both names have exactly the length under test.
        const std::string image_name = std::string(c.length - 4, 'i') + ".grf";
        EXPECT_EQ(failure_of([&] { write_numbers(name, numbers); }).first, c.failure);
        EXPECT_EQ(failure_of([&] { save_image_file(image_name, storage, 4); }).first, c.failure);
        if (c.failure.empty()) {
            EXPECT_EQ(read_numbers(name, 2), (std::vector<std::int32_t>{7, -3}));
            EXPECT_EQ(load_image_file(image_name, storage), 4u);
            EXPECT_EQ(entries_in_current_folder(), 2u);
        } else {
            // Services that read must also say "bad name" here, and not that the file was not
            // found.
            EXPECT_EQ(failure_of([&] { read_numbers(name, 2); }).first, c.failure);
            EXPECT_EQ(failure_of([&] { load_image_file(name, storage); }).first, c.failure);
            EXPECT_EQ(failure_of([&] { open_binary(name); }).first, c.failure);
            EXPECT_EQ(failure_of([&] { open_records(name); }).first, c.failure);
            // open_binary and open_records create a file that does not exist, so the empty folder
            // shows that they check the name before creating anything.
            EXPECT_EQ(entries_in_current_folder(), 0u);
        }
    }
}

TEST(WholeFileWrites, StagedFilesChangeNothingUntilCommittedAndLeaveNothingWhenDropped) {
    ScratchDir scratch;
    const std::int64_t old_numbers[] = {1};
    write_numbers("savegame.001", old_numbers);
    const std::int64_t new_numbers[] = {2};
    {
        // Staging prepares the new contents beside the old file. When the object is destroyed
        // without commit(), they are discarded and the folder holds one entry again.
        StagedFile dropped = stage_numbers("savegame.001", new_numbers);
        EXPECT_EQ(read_text("savegame.001"), "1\r\n");
    }
    EXPECT_EQ(read_text("savegame.001"), "1\r\n");
    EXPECT_EQ(entries_in_current_folder(), 1u);

    const std::vector<std::uint8_t> storage(3, 9);
    // Both files are staged before either is committed, so a failure to write the second would
    // come while the first is still unchanged on disk.
    StagedFile numbers = stage_numbers("savegame.001", new_numbers);
    StagedFile image = stage_image_file("robostat.001", storage, 3);
    EXPECT_FALSE(std::filesystem::exists("robostat.001"));
    image.commit();
    numbers.commit();
    EXPECT_EQ(read_text("savegame.001"), "2\r\n");
    // The length 3 stands in bytes 5 and 6, low byte first, and the data follow the 7-byte header.
    EXPECT_EQ(read_file("robostat.001"), (std::vector<std::uint8_t>{0xFD, 0, 0, 0, 0, 3, 0, 9, 9, 9}));
    EXPECT_EQ(entries_in_current_folder(), 2u);
}

TEST(ImageFile, SaveWritesTheHeaderAndTheFirstCountBytes) {
    ScratchDir scratch;
    std::vector<std::uint8_t> storage(10);
    for (std::size_t i = 0; i < storage.size(); ++i) storage[i] = static_cast<std::uint8_t>(i + 1);
    // The length written is the count asked for, 6, and not the 10 bytes the storage has.
    save_image_file("a.grf", storage, 6);
    EXPECT_EQ(read_file("a.grf"), (std::vector<std::uint8_t>{0xFD, 0, 0, 0, 0, 6, 0, 1, 2, 3, 4, 5, 6}));
    // A count of 0 is allowed and leaves the header alone, with nothing remaining of the longer
    // file it replaces.
    save_image_file("a.grf", storage, 0);
    EXPECT_EQ(read_file("a.grf"), (std::vector<std::uint8_t>{0xFD, 0, 0, 0, 0, 0, 0}));
}

TEST(ImageFile, SaveRefusesCountsBeyondTheStorageOrTheLengthWord) {
    ScratchDir scratch;
    const std::vector<std::uint8_t> small(4);
    EXPECT_EQ(failure_of([&] { save_image_file("a.grf", small, 5); }).first, failure_text::illegal_function_call);
    // 65536 bytes are well within this storage, but the header's length word has 16 bits and ends
    // at 65535. Without the check the length would be written as 0.
    const std::vector<std::uint8_t> big(70000);
    EXPECT_EQ(failure_of([&] { save_image_file("a.grf", big, 65536); }).first, failure_text::illegal_function_call);
    // Both counts are refused before a file is created.
    EXPECT_FALSE(std::filesystem::exists("a.grf"));
}

TEST(ImageFile, LoadShapes) {
    // One file to load, the size of the storage it is loaded into and what is expected of both.
    struct Case {
        std::string_view what;
        std::vector<std::uint8_t> file;
        std::size_t storage;
        std::string_view failure;          // "" when it loads
        std::vector<std::uint8_t> stored;  // the storage afterwards
    };
    // The four bytes between the mark and the length are not zero here, though the saving side
    // writes zeros. The cases that load with this header show that their values make no
    // difference.
    auto header = [](std::uint16_t length) {
        return std::vector<std::uint8_t>{0xFD,
                                         0x12,
                                         0x34,
                                         0x56,
                                         0x78,
                                         static_cast<std::uint8_t>(length & 0xFF),
                                         static_cast<std::uint8_t>(length >> 8)};
    };
    auto with = [](std::vector<std::uint8_t> bytes, std::vector<std::uint8_t> more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return bytes;
    };
    // The length word decides how much is loaded: surplus bytes in the file are ignored, and data
    // beyond the storage are dropped without a failure. A file with fewer bytes than its length
    // word says is refused. Its 50 data bytes are ones, so the expected zeros show that nothing
    // was copied before the refusal.
    const Case cases[] = {
        {"exact", with(header(3), {1, 2, 3}), 4, "", {1, 2, 3, 0}},
        {"beyond the storage is discarded", with(header(5), {1, 2, 3, 4, 5}), 2, "", {1, 2}},
        {"bytes after the data are ignored", with(header(2), {1, 2, 3, 4}), 4, "", {1, 2, 0, 0}},
        {"the mark is not checked", with({0, 0, 0, 0, 0, 1, 0}, {7}), 2, "", {7, 0}},
        {"empty", {}, 2, failure_text::bad_file_mode, {0, 0}},
        {"header cut short", {0xFD, 0, 0, 0, 0, 1}, 2, failure_text::bad_file_mode, {0, 0}},
        {"L = 100, 50 data bytes", with(header(100), std::vector<std::uint8_t>(50, 1)), 100,
         failure_text::bad_file_mode, std::vector<std::uint8_t>(100, 0)},
    };
    for (const Case& c : cases) {
        ScratchDir scratch;
        write_file("p.grf", c.file);
        std::vector<std::uint8_t> storage(c.storage, 0);
        const auto failure = failure_of([&] { load_image_file("p.grf", storage); });
        EXPECT_EQ(failure.first, c.failure) << c.what;
        if (!c.failure.empty()) {
            EXPECT_EQ(failure.second, "p.grf") << c.what;
        }
        EXPECT_EQ(storage, c.stored) << c.what;
    }
}

TEST(ImageFile, LoadReturnsTheLengthAndFailsOnMissingFiles) {
    ScratchDir scratch;
    // A planar block 50 pixels wide takes 7 bytes a row in each of 4 planes. With 50 rows and the
    // 4 bytes of width and height that is 4 + 7 * 4 * 50 = 1404, so index 1403 is its last byte.
    // The other 96 bytes are padding.
    std::vector<std::uint8_t> storage(1404 + 96, 0);
    storage[0] = 50, storage[2] = 50, storage[1403] = 0xAB;
    save_image_file("tankn.001", storage, storage.size());
    // Filled with a value other than 0, so that the padding can only compare equal if the load
    // really stored its zeros.
    std::vector<std::uint8_t> loaded(storage.size(), 0xEE);
    EXPECT_EQ(load_image_file("tankn.001", loaded), storage.size());
    EXPECT_EQ(loaded, storage);  // the zero bytes after the block came back too
    EXPECT_EQ(failure_of([&] { load_image_file("none.001", loaded); }),
              (std::pair<std::string, std::string>{std::string(failure_text::file_not_found), "none.001"}));
}

TEST(BinaryFile, ReadsByteByByteAndCreatesMissingFilesEmpty) {
    ScratchDir scratch;
    write_file("pic.gif", std::vector<std::uint8_t>{'G', 'I', 'F', 0x87});
    BinaryFile file = open_binary("pic.gif");
    EXPECT_EQ(file.file_length(), 4u);
    EXPECT_EQ(file.read_byte(), 'G');
    EXPECT_EQ(file.read_byte(), 'I');
    EXPECT_EQ(file.read_byte(), 'F');
    EXPECT_EQ(file.read_byte(), 0x87);
    // A 0 past the end looks just like a 0 in the file, so a caller that must tell them apart has
    // to count against file_length().
    EXPECT_EQ(file.read_byte(), 0);  // past the end
    // Opening a name that does not exist leaves an empty file of that name in the folder and does
    // not fail.
    BinaryFile missing = open_binary("none.gif");
    EXPECT_EQ(missing.file_length(), 0u);
    EXPECT_TRUE(std::filesystem::exists("none.gif"));
}

TEST(BinaryFile, AHugeFileIsReadOnlyAsFarAsAsked) {
    ScratchDir scratch;
    // 8 GiB, sparse: held whole in memory it would not fit.
    constexpr std::uint64_t huge = std::uint64_t{8} << 30;
    write_file("huge.gif", std::vector<std::uint8_t>{'G', 'I', 'F'});
    std::filesystem::resize_file("huge.gif", huge);
    BinaryFile file = open_binary("huge.gif");
    EXPECT_EQ(file.file_length(), huge);
    EXPECT_EQ(file.read_byte(), 'G');
    EXPECT_EQ(file.read_byte(), 'I');
    EXPECT_EQ(file.read_byte(), 'F');

    // Byte by byte across the blocks it is read in, and 0 past the end.
    std::vector<std::uint8_t> pattern(140'000);
    // The pattern repeats every 251 bytes. That number is prime, so the pattern does not line up
    // with blocks of a power of two, and a block that is repeated, skipped or shifted gives wrong
    // bytes.
    for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(i % 251);
    write_file("pattern.bin", pattern);
    BinaryFile patterned = open_binary("pattern.bin");
    for (std::size_t i = 0; i < pattern.size(); ++i) ASSERT_EQ(patterned.read_byte(), pattern[i]) << i;
    EXPECT_EQ(patterned.read_byte(), 0);
}

TEST(Files, AFolderGivenAsAFileFailsNamingIt) {
    ScratchDir scratch;
    std::filesystem::create_directory("dir");
    std::vector<std::uint8_t> storage(4);
    // Only the place is compared: whatever the text of the failure, it has to name the folder.
    EXPECT_EQ(failure_of([&] { open_records("dir"); }).second, "dir");
    EXPECT_EQ(failure_of([&] { load_image_file("dir", storage); }).second, "dir");
    EXPECT_EQ(failure_of([&] { read_numbers("dir", 1); }).second, "dir");
    EXPECT_EQ(failure_of([&] { open_binary("dir"); }).second, "dir");
}

// Every service takes bare names only: nothing outside the current folder is
// opened, created or written, whatever name a user types.
TEST(Files, NamesThatAreNotBareFileNamesAreRefusedAndTouchNothing) {
    ScratchDir scratch;
    // The test runs one level down, so a file made through "../escaped" would land in the scratch
    // folder, where it can be looked for.
    std::filesystem::create_directory("inner");
    std::filesystem::current_path("inner");
    std::vector<std::uint8_t> storage(8);
    const std::int64_t numbers[] = {1};
    const std::string bad_file_name(failure_text::bad_file_name);
    // The last name has a zero byte inside, so its length is given; built from the literal alone,
    // the string would end at "nul". A service that passed such a name on as a C string would open
    // "nul" instead of refusing it.
    const std::string names[] = {
        "../escaped", "/tmp/krz-escaped", "sub/file", "", ".", "..", std::string("nul\0inside", 11)};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(failure_of([&] { open_records(name); }).first, bad_file_name);
        EXPECT_EQ(failure_of([&] { open_binary(name); }).first, bad_file_name);
        EXPECT_EQ(failure_of([&] { read_numbers(name, 1); }).first, bad_file_name);
        EXPECT_EQ(failure_of([&] { load_image_file(name, storage); }).first, bad_file_name);
        EXPECT_EQ(failure_of([&] { write_numbers(name, numbers); }).first, bad_file_name);
        EXPECT_EQ(failure_of([&] { save_image_file(name, storage, 8); }).first, bad_file_name);
    }
    EXPECT_FALSE(std::filesystem::exists("../escaped"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/krz-escaped"));
    // The services that create files have left none here either, not even one under a shortened
    // name.
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

}  // namespace
}  // namespace krz

namespace krz {
namespace {

TEST(TestHarness, WriteBlockFileMakesASolidPlanarBlockPaddedToTheStorage) {
    test::ScratchDir scratch;
    test::write_block_file("b.grf", 9, 2, 13, 20);
    // The storage starts as 0xEE, so the zeros expected at its end must come from the file.
    std::vector<std::uint8_t> storage(40, 0xEE);
    EXPECT_EQ(load_image_file("b.grf", storage), 40u);
    // Colour 13 = planes 0, 2 and 3; 9 pixels = a full byte and bit 7 of the next.
    const std::vector<std::uint8_t> row{0xFF, 0x80, 0x00, 0x00, 0xFF, 0x80, 0xFF, 0x80};
    // The block opens with its width 9 and height 2 as 16-bit numbers, low byte first. Two rows of
    // 8 bytes bring it to 20 bytes, and zeros fill the rest up to 40.
    std::vector<std::uint8_t> expected{9, 0, 2, 0};
    expected.insert(expected.end(), row.begin(), row.end());
    expected.insert(expected.end(), row.begin(), row.end());
    expected.resize(40, 0);
    EXPECT_EQ(storage, expected);
}

}  // namespace
}  // namespace krz
