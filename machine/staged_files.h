// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole files written under a temporary name and put in place by rename, so
// that a file is either its old self or its new self, whatever happens.
//
// A temporary name is ".krz-" and six letters or digits, made exclusively
// (never through a link, never over anything that exists) in the folder of
// its target, and locked for as long as its maker lives. Files that belong
// together are put in place together: an intent record naming them is
// renamed into place first, so that a start after a kill finishes the whole
// change (finish_interrupted_writes) before anything reads the files. The
// same start removes temporary files whose makers have gone.
//
// A target that is a link is replaced by the new file: the file the link
// led to is never written, created or changed.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "machine/file_steps.h"

namespace krz {

// ".krz-" and six characters of [A-Za-z0-9].
bool is_temporary_name(std::string_view name);

// Creates a new empty temporary file in the folder (an open directory, or
// AT_FDCWD), readable and writable by its owner alone, and locks it. Returns
// the descriptor and sets name; -1 with errno when it cannot.
int create_temporary_file(int folder, std::string& name);

// A file being written under a temporary name, waiting to be put in place
// of its target. Removed when destroyed before it is committed. Failures
// name the target, never the temporary name.
class StagedFile {
public:
    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&&) = delete;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile();

    int descriptor() const { return fd_.get(); }
    const std::string& target() const { return target_; }
    const std::string& temporary() const { return temporary_; }
    // Syncs the file and renames it over the target.
    void commit();

private:
    friend StagedFile begin_staged_file(const std::string& name);
    friend void commit_together(std::span<StagedFile> files);
    StagedFile(std::string target, std::string temporary, FileDescriptor fd)
        : target_(std::move(target)), temporary_(std::move(temporary)), fd_(std::move(fd)) {}
    void put_in_place();
    std::string target_;
    std::string temporary_;  // empty once committed or moved from
    FileDescriptor fd_;
};

// An empty staged file for the named file of the current folder, with the
// permissions the target has (a regular file) or a new file would get.
StagedFile begin_staged_file(const std::string& name);
// A staged file holding the bytes, not yet synced: committing it syncs it.
StagedFile stage_whole_file(const std::string& name, std::span<const std::uint8_t> bytes);
// Puts every file in place, all of them or, when the program dies or a
// step fails half-way, all of them at the next start.
void commit_together(std::span<StagedFile> files);

// Whether a change of several files, the first of them named, is still
// unfinished (one that finish_interrupted_writes could not complete).
bool is_unfinished(const std::string& first_target);

// Finishes the changes of several files that a kill or a failure left half
// done in the current folder, and removes the temporary files of programs
// that have gone. Called at every start; never fails.
void finish_interrupted_writes();

}  // namespace krz
