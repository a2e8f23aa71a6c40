// SPDX-License-Identifier: GPL-3.0-or-later
// The beat of paced ticks the window and web drivers share.

#include "platform/base/tick_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace krz {
namespace {

struct Case {
    const char* what;
    std::vector<int> asked;  // when each tick is asked for
    std::vector<int> due;    // when each is due
};

TEST(TickClock, KeepsTheBeatUnlessAWholePeriodLateOrMoreThanWasSleptAndStartsAfreshWhenStopped) {
    const std::vector<Case> cases = {
        {"on time", {0, 1, 12, 21}, {0, 10, 20, 30}},
        {"a little late: the next comes sooner", {0, 15, 16}, {0, 15, 20}},
        {"a whole period late: counted from now", {0, 10, 35, 36}, {0, 10, 35, 45}},
    };
    for (const Case& c : cases) {
        TickClock<int, int> clock;
        for (std::size_t i = 0; i < c.asked.size(); ++i)
            EXPECT_EQ(clock.next(c.asked[i], 10), c.due[i]) << c.what << ", tick " << i;
    }
    // Asked at 1 for the tick due at 10, the driver slept to 41 across three
    // ticks on purpose: those behind keep their times, the next is due as ever.
    TickClock<int, int> slept;
    slept.next(0, 10);
    EXPECT_EQ(slept.next(1, 10), 10);
    const std::vector<int> asked = {41, 41, 42}, beats = {20, 30, 40};
    for (std::size_t i = 0; i < asked.size(); ++i) {
        EXPECT_EQ(slept.next(asked[i], 10, 3), asked[i]) << "tick " << i << " slept over is due at once";
        EXPECT_EQ(slept.beat(), beats[i]) << "tick " << i << " slept over keeps its time";
    }
    EXPECT_EQ(slept.next(42, 10), 50);
    slept.next(85, 10, 3);  // 25 behind: within three periods
    EXPECT_EQ(slept.beat(), 60);
    slept.next(100, 10, 3);  // 30 behind: counted from now
    EXPECT_EQ(slept.beat(), 100);
    TickClock<int, int> clock;
    clock.next(0, 10);
    clock.next(5, 10);
    clock.stop();  // the page hidden from 5 to 500
    EXPECT_EQ(clock.next(500, 10), 500);
    EXPECT_EQ(clock.next(501, 10), 510);
}

}  // namespace
}  // namespace krz
