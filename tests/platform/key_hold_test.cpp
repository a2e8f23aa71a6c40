// SPDX-License-Identifier: GPL-3.0-or-later
// The keys the window and web drivers hold for the program: a game that
// reads twice a tick loses none, a held key does not pile up, and a program
// that only polls gets every key in order.

#include "platform/base/key_hold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/keyboard.h"

namespace krz {
namespace {

using Hold = KeyHold<int, int>;
constexpr int grace = 20;

std::string read(KeyQueue& queue) {
    if (queue.keys.empty()) return {};
    std::string key = queue.keys.front();
    queue.keys.pop_front();
    return key;
}

struct Acted {
    int tick;
    std::string key;
    bool operator==(const Acted&) const = default;
};
using Presses = std::vector<std::vector<std::pair<std::string, bool>>>;

// Ticks of play as the game plays them, 33 ms apart: a read, a second read
// whose key would be dropped, then the paced wait; presses[i] (key, repeat)
// go down during the wait that ends tick i. The keys the game acted on.
std::vector<Acted> play(const Presses& presses, int ticks) {
    Hold hold(grace);
    KeyQueue queue;
    std::vector<Acted> acted;
    int now = 0;
    for (int tick = 0; tick < ticks; ++tick) {
        hold.polled(queue, now);
        const std::string first = read(queue);
        hold.polled(queue, now + 1);
        EXPECT_EQ(read(queue), "") << "a key met by the second read of tick " << tick << " is lost";
        if (!first.empty()) acted.push_back({tick, first});
        if (static_cast<std::size_t>(tick) < presses.size())
            for (const auto& [key, repeat] : presses[static_cast<std::size_t>(tick)]) hold.pressed(key, repeat);
        now += 33;
        hold.tick_ended(queue, now);
    }
    return acted;
}

TEST(KeyHold, KeysOfOneTickReachTheGameOneATickInOrder) {
    EXPECT_EQ(play({{{"u", false}, {"r", false}, {"q", false}}}, 6),
              (std::vector<Acted>{{1, "u"}, {2, "r"}, {3, "q"}}));
}

TEST(KeyHold, AHeldKeyRepeatsOnlyWhenNoneIsHeld) {
    // Up held down against a wall, its repeats three a tick, faster than the
    // game takes them; then Right, acted on at the very next tick.
    Presses presses{{{"u", false}, {"u", true}, {"u", true}}};
    for (int tick = 1; tick < 20; ++tick) presses.push_back({{"u", true}, {"u", true}, {"u", true}});
    presses.push_back({{"r", false}});
    const std::vector<Acted> acted = play(presses, 23);
    ASSERT_FALSE(acted.empty());
    EXPECT_EQ(acted.back(), (Acted{21, "r"}));
    EXPECT_EQ(acted.size(), 21u) << "one Up a tick, then Right";
}

TEST(KeyHold, AProgramThatOnlyPollsGetsEveryKeyInOrderAfterTheGrace) {
    Hold hold(grace);
    KeyQueue queue;
    for (const char* key : {"Y", "\r"}) hold.pressed(key, false);
    std::string typed;
    std::vector<int> times;
    for (int now = 0; now < 200; ++now) {
        hold.polled(queue, now);
        if (const std::string key = read(queue); !key.empty()) {
            typed += key;
            times.push_back(now);
        }
    }
    EXPECT_EQ(typed, "Y\r");
    ASSERT_EQ(times.size(), 2u);
    EXPECT_GE(times[1] - times[0], grace);
    EXPECT_EQ(queue.presses, 2u);
}

TEST(KeyHold, AWaitEndsOnAHeldKeyEvenWithAKeyStillQueued) {
    // The title's wait: a key sits in the program's queue, unread, and the
    // wait watches the presses; the next key must still go down.
    Hold hold(grace);
    KeyQueue queue;
    queue.press("3");
    const auto before = queue.presses;
    hold.pressed("1", false);
    for (int now = 0; now < 100 && queue.presses == before; ++now) hold.polled(queue, now);
    EXPECT_EQ(queue.presses, before + 1);
    EXPECT_EQ(queue.keys, (std::deque<std::string>{"3", "1"}));
}

TEST(KeyHold, ATickHandsNoKeyWhileTheQueueHoldsOne) {
    Hold hold(grace);
    KeyQueue queue;
    queue.press("p");
    hold.pressed("a", false);
    hold.tick_ended(queue, 33);
    EXPECT_EQ(queue.keys.size(), 1u);
    read(queue);
    hold.tick_ended(queue, 66);
    EXPECT_EQ(queue.keys, (std::deque<std::string>{"a"}));
}

}  // namespace
}  // namespace krz
