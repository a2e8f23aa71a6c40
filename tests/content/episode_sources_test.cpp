// What an author finds in the episodes' level sources: nothing but the three
// sources themselves.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

TEST(EpisodeSources, TheLevelFolderHoldsOnlyTheThreeSources) {
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KRZ_CONTENT_DIR) + "/levels"))
        found.insert(entry.path().filename().string());
    EXPECT_EQ(found, (std::set<std::string>{"episode1.txt", "episode2.txt", "episode3.txt"}))
        << "a tool's leftovers belong in the build folder";
}

}  // namespace
