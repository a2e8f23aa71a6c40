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

TEST(TickClock, KeepsTheBeatUnlessAWholePeriodLateAndStartsAfreshWhenStopped) {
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
    TickClock<int, int> clock;
    clock.next(0, 10);
    clock.next(5, 10);
    clock.stop();  // the page hidden from 5 to 500
    EXPECT_EQ(clock.next(500, 10), 500);
    EXPECT_EQ(clock.next(501, 10), 510);
}

}  // namespace
}  // namespace krz
