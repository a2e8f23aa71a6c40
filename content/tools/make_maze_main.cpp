// SPDX-License-Identifier: GPL-3.0-or-later
// make_maze PLAN OUT.txt [OTHER.txt ...]
//
// The authoring tool that lays out an episode from its plan (maze_layout.h)
// and writes its level source; rooms may be edited by hand (or in the
// editor) afterwards. The level sources of the other episodes, if given,
// hold rooms whose walls this one does not repeat.
//
// A layout that fails its checks never reaches the sources: it is kept for a
// look in the build's leftover folder (KRZ_LEFTOVER_DIR), and OUT.txt stays
// as it was.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "content/tools/maze_layout.h"

namespace {

// Writes text to file whole or not at all: beside it first, then renamed
// over it, so a failed write leaves the old file as it was and nothing beside it.
bool write_text(const std::filesystem::path& file, const std::string& text) {
    std::error_code error;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    std::filesystem::path partial = file;
    partial += ".partial";
    bool written = false;
    {
        std::ofstream out(partial, std::ios::binary);
        out << text;
        written = static_cast<bool>(out.flush());
    }
    if (written) std::filesystem::rename(partial, file, error);
    if (!written || error) std::filesystem::remove(partial, error);
    return written && !error;
}

// A layout that failed, kept outside the sources for the author to look at.
void keep_leftover(int episode, const std::string& text) {
    const std::filesystem::path file =
        std::filesystem::path(KRZ_LEFTOVER_DIR) / ("episode" + std::to_string(episode) + ".txt.failed");
    if (write_text(file, text))
        std::cerr << "episode " << episode << ": the failed layout is in " << file.string() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace krz::content;
    if (argc < 3) {
        std::cerr << "usage: make_maze PLAN OUT.txt [OTHER.txt ...]\n";
        return 2;
    }
    int episode = 0;
    try {
        const EpisodePlan plan = read_episode_plan(argv[1]);
        episode = plan.episode;
        std::vector<Level> others;
        for (int k = 3; k < argc; ++k) {
            std::ifstream in(argv[k], std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!in.good() && !in.eof()) throw std::runtime_error(std::string(argv[k]) + ": cannot be read");
            others.push_back(level_from_text(text, argv[k]));
        }
        const LaidOutEpisode laid_out = lay_out_episode(plan, others);
        if (!write_text(argv[2], laid_out.source))
            throw std::runtime_error(std::string(argv[2]) + ": cannot be written");
        std::cerr << "episode " << episode << ": " << laid_out.summary << "\n";
    } catch (const LayoutRefused& e) {
        keep_leftover(episode, e.source);
        std::cerr << "make_maze: episode " << episode << ": " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "make_maze: " << (episode ? "episode " + std::to_string(episode) + ": " : "") << e.what() << "\n";
        return 1;
    }
    return 0;
}
