// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file services take bare names in the current folder, as the programs
// do; the tools work on files anywhere, so they step into a file's folder for
// the time they use it.

#include <filesystem>
#include <string>

namespace krz::content {

class InFolderOf {
public:
    // Makes the folder of path the current one; name() is the bare name.
    explicit InFolderOf(const std::filesystem::path& path)
        : previous_(std::filesystem::current_path()), name_(path.filename().string()) {
        const std::filesystem::path folder = path.parent_path();
        if (!folder.empty()) std::filesystem::current_path(folder);
    }
    ~InFolderOf() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    InFolderOf(const InFolderOf&) = delete;
    InFolderOf& operator=(const InFolderOf&) = delete;

    const std::string& name() const { return name_; }

private:
    std::filesystem::path previous_;
    std::string name_;
};

}  // namespace krz::content
