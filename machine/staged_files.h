// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole files written under a temporary name and put in place by rename, so
// that a file is either its old self or its new self, whatever happens:
// a kill, a failing disk, another program writing at the same time, or the
// power going.
//
// Writers take turns. Every program that changes files of a folder (the
// game, the editor, the converter, the launcher filling a player's folder)
// holds the folder's lock (an flock of the folder itself, so no file of its
// own) from the first read of what it changes to its commit: two saves land
// one after the other, each whole, and a change made of a read and a write
// (an editor's room in the level file) reads the file under the lock, so
// that nothing another writer committed meanwhile is lost.
//
// A temporary name is ".krz-" and six letters or digits, made exclusively
// (never through a link, never over anything that exists) in the folder of
// its target under the folder's lock, and locked itself for as long as its
// maker lives. Files that belong together are put in place together: an
// intent record naming them, with each one's length and checksum, is
// renamed into place first, so that a start after a kill or a power loss
// finishes the whole change (finish_interrupted_writes) before anything
// reads the files. Every name a step relies on is durable before it: the
// staged files' folder is synced before the record is renamed into place,
// the record before the first file is renamed over its target, the targets
// before the record goes. The start that finishes a change tells a file not
// yet renamed from one already renamed by what the disk holds (the staged
// file, or the target, with the recorded length and checksum), never from a
// missing name alone; a change whose files never all reached the disk is
// dropped and leaves the old files. The same start, under the lock, removes
// temporary files whose makers have gone, and sets aside (as
// ".krz-bad-pair-NAME", never followed, never removed) anything at a
// record's name that is no record of ours.
//
// A target that is a link is replaced by the new file: the file the link
// led to is never written, created or changed. A target that is a folder or
// a special file is refused with "Bad file mode", one the system would not
// let us write (a read-only file) with "Permission denied"; failures name
// the target, never a temporary name or a record.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "machine/file_steps.h"

namespace krz {

// The current folder's lock, held while the object lives: waits until no
// other writer of the folder holds it. Holds nested in one program count as
// one. Where the folder cannot be locked (a file system without locks) the
// writes go on without it.
class FolderLock {
public:
    FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&&) = delete;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

private:
    bool held_ = true;
};

// The lock of the folder open as folder (a descriptor of another folder than
// the current one, as the launcher's): waits for it, and holds it until the
// descriptor is closed.
void lock_folder(int folder);

// ".krz-" and six characters of [A-Za-z0-9].
bool is_temporary_name(std::string_view name);

// Creates a new empty temporary file in the folder (an open directory, or
// AT_FDCWD), readable and writable by its owner alone, and locks it; the
// caller holds the folder's lock, so that no clean-up ever meets the file
// before it is locked. Returns the descriptor and sets name; -1 with errno
// when it cannot.
int create_temporary_file(int folder, std::string& name);

// A file being written under a temporary name, waiting to be put in place
// of its target. Holds the folder's lock from its making to its commit.
// Removed when destroyed before it is committed. Failures name the target,
// never the temporary name.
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
    // Syncs the file, renames it over the target and syncs the folder.
    void commit();

private:
    friend struct StagedFiles;  // the making and the committing, in staged_files.cpp
    StagedFile(FolderLock lock, std::string target, std::string shown, std::string temporary, FileDescriptor fd)
        : lock_(std::move(lock)),
          target_(std::move(target)),
          shown_(std::move(shown)),
          temporary_(std::move(temporary)),
          fd_(std::move(fd)) {}
    void put_in_place();
    FolderLock lock_;  // first made, last gone
    std::string target_;
    std::string shown_;      // the name failures give: the target, or the player's file a record serves
    std::string temporary_;  // empty once committed or moved from
    FileDescriptor fd_;
};

// An empty staged file for the named file of the current folder, with the
// permissions the target has (a regular file) or a new file would get.
// Takes the folder's lock first. A target that is a folder or a special
// file: "Bad file mode"; a regular one that may not be written: "Permission
// denied".
StagedFile begin_staged_file(const std::string& name);
// A staged file holding the bytes, not yet synced: committing it syncs it.
StagedFile stage_whole_file(const std::string& name, std::span<const std::uint8_t> bytes);
// Puts every file in place, all of them or, when the program dies, the power
// goes or a step fails half-way, all of them or none at the next start.
void commit_together(std::span<StagedFile> files);

// Whether a change of several files, the first of them named, is still
// unfinished (one that finish_interrupted_writes could not complete).
bool is_unfinished(const std::string& first_target);

// Under the folder's lock: finishes the changes of several files that a
// kill, a failure or a power loss left half done in the current folder (or
// drops one whose files never all reached the disk), sets aside what is no
// record of ours at a record's name, and removes the temporary files of
// programs that have gone. Called at every start; never fails.
void finish_interrupted_writes();

}  // namespace krz
