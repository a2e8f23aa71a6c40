// SPDX-License-Identifier: GPL-3.0-or-later
// The overview that krz_map draws is the editor's own level map view: the
// editor, started in episode 1's play folder and asked to view the map,
// shows exactly the picture the tool draws from the same level file.

#include <gtest/gtest.h>

#include <filesystem>

#include "content/tools/episode_map.h"
#include "editor/menu.h"
#include "tests/support/headless.h"

namespace {

using namespace krz;
using namespace krz::content;

TEST(MapOverview, IsWhatTheEditorsLevelMapViewShows) {
    test::ScratchDir scratch;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KRZ_PLAY_DIR) + "/1"))
        std::filesystem::copy_file(entry.path(), entry.path().filename());
    const Canvas overview = draw_map_overview(read_level_file("levels.001"));
    const test::HeadlessRun run =
        test::run_headless(editor::run_editor, "type 1\nkey enter\nwait 150\ntype V\nkey enter\nwait 150\n");
    ASSERT_EQ(run.screen.mode->width, overview.width);
    ASSERT_EQ(run.screen.mode->height, overview.height);
    int differing = 0;
    for (int y = 0; y < overview.height; ++y)
        for (int x = 0; x < overview.width; ++x) differing += run.screen.pixel(x, y) != overview.at(x, y);
    EXPECT_EQ(differing, 0);
}

}  // namespace
