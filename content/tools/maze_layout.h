// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The layout of an episode from its plan (see episode_plan.h): the rooms drawn
// by hand stay as drawn; the rooms of each region are linked into a web with
// loops and few dead ends, the regions joined by the plan's doors and open
// ways, and every other room carved in one of its region's styles to meet its
// neighbours' openings. Orbs go into rooms as the plan's budgets allow. Last,
// the plan's landmarks are drawn over the rooms laid out in their places.

#include <stdexcept>
#include <string>
#include <vector>

#include "content/tools/episode_plan.h"
#include "content/tools/level_text.h"
#include "content/tools/solver.h"

namespace krz::content {

struct LaidOutEpisode {
    Level level;
    std::string source;  // the level source, each room's region and style named in comments
    Route route;
    std::string summary;  // one line of figures for the author
};

// A layout that failed its checks, with the level source as far as it got.
struct LayoutRefused : std::runtime_error {
    LayoutRefused(const std::string& why, std::string source_so_far)
        : std::runtime_error(why), source(std::move(source_so_far)) {}
    std::string source;
};

// No room repeats the walls of another, in this episode or in `others`, and no
// room drawn by hand that holds a key or the exit nearly repeats another such
// room (room_likeness.h).
// Throws std::runtime_error when the plan cannot be laid out at all, and
// LayoutRefused when a layout was made but fails its checks.
LaidOutEpisode lay_out_episode(const EpisodePlan& plan, const std::vector<Level>& others = {});

}  // namespace krz::content
