// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/keyboard.h"

#include <gtest/gtest.h>

#include "machine/machine.h"
#include "platform/headless/headless_driver.h"

namespace krz {
namespace {

// A script that doesn't parse marks the test as failed with the parser's message and gives an
// empty script, so the test goes on without reading a missing value.
std::vector<ScriptLine> script(std::string_view text) {
    std::string error;
    auto lines = parse_script(text, error);
    EXPECT_TRUE(lines) << error;
    return lines.value_or(std::vector<ScriptLine>{});
}

TEST(ExtendedKey, IsZeroThenTheScanCode) {
    // The length of 2 is needed because the text starts with a zero byte; 'H' is character 72.
    EXPECT_EQ(extended_key(72), std::string("\0H", 2));
    EXPECT_EQ(key::up.size(), 2u);
    // The function keys have consecutive scan codes, so key n has code 58 + n: 59 for the first
    // and 68 for the tenth.
    EXPECT_EQ(key::function(1), extended_key(59));
    EXPECT_EQ(key::function(10), extended_key(68));
}

TEST(ReadKey, NeverWaitsAndGivesEachKeyOnceInOrder) {
    HeadlessDriver driver(script("key a up enter\nwait 10"));
    Machine machine(driver);
    EXPECT_EQ(read_key(machine), "a");
    EXPECT_EQ(read_key(machine), key::up);
    EXPECT_EQ(read_key(machine), "\r");
    // With nothing left in the queue, the answer is an empty string.
    EXPECT_EQ(read_key(machine), "");
    EXPECT_EQ(driver.polls(), 4u);  // one poll per read_key
}

TEST(WaitKey, TheKeyThatEndsTheWaitStaysQueued) {
    HeadlessDriver driver(script("wait 5\nkey x\nwait 5"));
    Machine machine(driver);
    wait_key(machine);
    EXPECT_EQ(driver.polls(), 6u);  // five empty polls, then the one that took the key
    EXPECT_EQ(read_key(machine), "x");
}

TEST(WaitKey, KeysQueuedBeforeTheCallDoNotEndIt) {
    HeadlessDriver driver(script("key a\nwait 3\nkey b\nwait 5"));
    Machine machine(driver);
    machine.driver.poll(machine);  // "a" arrives before the wait starts
    ASSERT_EQ(machine.keys.keys.size(), 1u);
    // The queue is not empty here, so the wait must look for a new key press and not for a filled
    // queue. The key already queued stays in front of the new one.
    wait_key(machine);
    EXPECT_EQ(driver.polls(), 4u);  // the rest of wait 3, then the poll that took "b"
    EXPECT_EQ(read_key(machine), "a");
    EXPECT_EQ(read_key(machine), "b");
}

TEST(WaitKey, AKeyWithoutTextEndsTheWait) {
    // Shift goes down at the second poll.
    struct ShiftDriver : Driver {
        int polls = 0;
        void poll(Machine& m) override {
            // This press adds nothing to the queue, so wait_key can't detect it by comparing queue
            // sizes; the press itself has to be noticed.
            if (++polls == 2) m.keys.press_without_text();
        }
        double clock_seconds() override { return 0; }
        void pace(Machine&, double) override {}
        void beep() override {}
    } shift;
    Machine shifted(shift);
    wait_key(shifted);
    EXPECT_EQ(shift.polls, 2);
    EXPECT_TRUE(shifted.keys.keys.empty());
}

TEST(WaitKeyOrSeconds, ReturnsAfterTheSecondsOfVirtualTime) {
    HeadlessDriver driver(script("wait 1000"));
    Machine machine(driver);
    const double start = driver.clock_seconds();
    wait_key_or_seconds(machine, 2);
    // Virtual time moves in steps of poll_step, so the wait can end up to one step late. The extra
    // half step allows for rounding.
    EXPECT_NEAR(driver.clock_seconds() - start, 2.0, HeadlessDriver::poll_step * 1.5);
}

TEST(WaitKeyOrSeconds, AKeyEndsItEarlyAndStaysQueued) {
    HeadlessDriver driver(script("wait 20\nkey q\nwait 1000"));
    Machine machine(driver);
    wait_key_or_seconds(machine, 5);
    EXPECT_EQ(driver.polls(), 21u);
    EXPECT_EQ(read_key(machine), "q");
}

TEST(WaitKeyOrSeconds, CountsAcrossMidnight) {
    struct LateClock : Driver {
        double now = 86399.5;
        // The clock starts again at 0 after 86400 seconds. From 86399.5 four polls give 86399.75,
        // 0, 0.25 and 0.5, which is one second in all. Subtracting the start time without allowing
        // for the wrap would give a negative duration, and the wait would not end at that point.
        void poll(Machine&) override { now = now + 0.25 >= 86400 ? now + 0.25 - 86400 : now + 0.25; }
        double clock_seconds() override { return now; }
        void pace(Machine&, double) override {}
        void beep() override {}
    } late;
    Machine machine(late);
    wait_key_or_seconds(machine, 1);
    EXPECT_NEAR(late.now, 0.5, 1e-9);
}

}  // namespace
}  // namespace krz
