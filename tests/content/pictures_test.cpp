// SPDX-License-Identifier: GPL-3.0-or-later
// Every picture of every play folder, as the build made it through grfconv:
// it loads into its storage in the game, keeps within the size its place on
// the screen allows, and shows exactly the pixels its source draws.

#include <gtest/gtest.h>

#include <filesystem>

#include "content/tools/asset_table.h"
#include "content/tools/in_folder.h"
#include "content/tools/picture_source.h"
#include "episode/picture.h"
#include "machine/image.h"
#include "machine/screen.h"

namespace {

using namespace krz;
using namespace krz::content;

const std::string pictures = std::string(KRZ_CONTENT_DIR) + "/pictures/";

std::string file_of(const Asset& asset, int episode) {
    return std::string(KRZ_PLAY_DIR) + "/" + std::to_string(episode) + "/" + std::string(asset.name) +
           (asset.shared ? ".123" : ".00" + std::to_string(episode));
}

bool is_wall_or_door(std::string_view name) {
    return name.starts_with("sqwall") || name.starts_with("hwall") || name.starts_with("vwall") ||
           name.starts_with("door");
}

TEST(Pictures, EveryFileLoadsFitsAndShowsItsSource) {
    for (int episode = 1; episode <= 3; ++episode) {
        const Theme theme = read_theme(pictures + "themes/episode" + std::to_string(episode) + ".theme");
        const Theme titles = read_theme(pictures + "themes/titles.theme");
        for (const Asset& asset : assets) {
            SCOPED_TRACE(file_of(asset, episode));
            ASSERT_TRUE(std::filesystem::exists(file_of(asset, episode)));
            ImageStorage storage(static_cast<std::size_t>(asset.capacity));
            {
                const InFolderOf folder(file_of(asset, episode));
                load_picture(folder.name(), storage);
            }
            EXPECT_LE(storage.width(), asset.max_width);
            EXPECT_LE(storage.height(), asset.max_height);

            Screen screen;
            set_screen_mode(screen, 12);
            put_image(screen, at(0, 0), storage, Action::Pset);
            const Canvas source =
                draw_picture(pictures + std::string(asset.name) + ".pic", asset.shared ? titles : theme);
            ASSERT_EQ(storage.width(), source.width);
            ASSERT_EQ(storage.height(), source.height);
            for (int y = 0; y < source.height; ++y)
                for (int x = 0; x < source.width; ++x)
                    ASSERT_EQ(get_pixel(screen, at(x, y)), source.at(x, y)) << x << "," << y;

            if (is_wall_or_door(asset.name)) {
                // The whole edge is coloured, so the tank's ring meets it wherever it comes.
                EXPECT_EQ(storage.width(), 50);
                EXPECT_EQ(storage.height(), 50);
                for (int i = 0; i < 50; ++i) {
                    EXPECT_NE(get_pixel(screen, at(i, 0)), 0) << "top " << i;
                    EXPECT_NE(get_pixel(screen, at(i, 49)), 0) << "bottom " << i;
                    EXPECT_NE(get_pixel(screen, at(0, i)), 0) << "left " << i;
                    EXPECT_NE(get_pixel(screen, at(49, i)), 0) << "right " << i;
                }
            }
        }
    }
}

}  // namespace
