// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/episode_texts.h"

#include "machine/failure.h"

namespace krz::game {

namespace {

// Keeps the wording and pictures that differ by episode in one compile-time table and hands out
// the entry of the episode asked for. Lines that several entries share stand first as named
// constants. The table's views point at string literals, so an entry stays valid for the whole
// run.
constexpr std::string_view exit_directions = " You must find keys to unlock the doors to gain access to the EXIT!";
constexpr std::string_view vexor_will_be_back = "    GENERAL VEXOR WILL BE BACK!";
// The closing list of episode 1 names only the other two, so its third slot is empty and its
// length is 2; episodes 2 and 3 list all three.
constexpr std::string_view list_episode_1 = "                   Episode 1: The Evil Zyndral!";
constexpr std::string_view list_episode_2 = "                           Episode 2: Quorvane!";
constexpr std::string_view list_episode_3 = "                           Episode 3: Vexor's Lair!";

// The order of the entries is the episode number less one. The values follow the order of the
// fields in EpisodeTexts, and two neighbouring strings swapped by mistake would still compile.
constexpr std::array<EpisodeTexts, 3> texts = {{
    {
        "EPISODE 1: The Zyndral",
        {" The Evil General Vexor is at WAR with your people.  You have stumbled",
         " into his labyrinth during a battle to save your home world from his", " evil minions...  You are lost!",
         " You must escape or die. Remember, your home world needs your help!"},
        exit_directions,
        vexor_will_be_back,
        "       IN EPISODES 2 AND 3...",
        Picture::tankn,
        "                     This is episode 1 of 3:",
        {list_episode_2, list_episode_3, {}},
        2,
    },
    {
        "     EPISODE 2: Quorvane",
        {" You have found the EXIT on episode 1 only to discover that you have gone",
         " deeper into his labyrinth!  You know now that you may have a chance",
         " to find the EVIL General Vexor himself!  Your search continues!",
         " You must find the secret way into his lair!.  Your home world needs you!"},
        exit_directions,
        vexor_will_be_back,
        "           IN EPISODE 3...",
        Picture::tankn,
        "                           This is episode 2 of 3:",
        {list_episode_1, list_episode_2, list_episode_3},
        3,
    },
    {
        "  EPISODE 3: General Vexor's Lair ",
        {" You have found the EXIT on episode 2! You are now ready to find the evil",
         " Vexor himself!  You know now that you may have a chance, but beware he", " is hidden well!",
         " You must find him!  Your home world needs your help!"},
        " You must find keys to unlock the doors to gain access to VEXOR!",
        "      GENERAL VEXOR HAS LOST!",
        "           ",  // no third line: eleven blanks keep the row empty
        Picture::exit01,
        "                           This is episode 3 of 3:",
        {list_episode_1, list_episode_2, list_episode_3},
        3,
    },
}};

}  // namespace

const EpisodeTexts& episode_texts(int episode) {
    // Tested before the subtraction: episode 0 would give -1, which as a size_t is a huge index.
    if (episode < first_episode || episode > last_episode) {
        fail(failure_text::illegal_function_call, "episode_texts");
    }
    // Episode 3 reads texts[2]. The caller gets a reference into the table, not a copy.
    return texts[static_cast<std::size_t>(episode - 1)];
}

}  // namespace krz::game
