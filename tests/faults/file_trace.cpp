// SPDX-License-Identifier: GPL-3.0-or-later
// libkrz_file_trace.so: preloaded (LD_PRELOAD) into a real program, it
// records every operation that changes files below one folder, so that the
// power-loss tests can replay them into the states a crash may leave
// (crash_states.h). Nothing is changed: each call goes on to the C library.
//
//   KRZ_TRACE_ROOT  the folder whose files are traced (an absolute path)
//   KRZ_TRACE_FILE  where the records go (appended to, so that a program
//                   the traced one starts by exec adds its own)
//
// One record a line, inode numbers as the system gives them, names as
// written (the traced names hold no blanks):
//   C parent inode name            a regular file created
//   M parent inode name            a folder made
//   R parent name parent2 name2 inode   a rename
//   L parent name parent2 name2 inode   a hard link
//   U parent name                  a name removed
//   W inode offset length          a write; the bytes follow the line
//   T inode length                 a truncation
//   S inode                        a sync of a file or a folder

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Descriptors from 65536 up have no slot: remember ignores them and traced_inode answers 0, so
// operations through them leave no record. The table has static storage and starts as zeros, which
// already means "not traced" before any constructor has run.
constexpr int most_descriptors = 65536;
// The inode each traced descriptor refers to; 0 for one not traced.
ino_t traced[most_descriptors];

// The value is worked out on the first call, not at load time, because a wrapper below can be
// called before this library's own initialisers have run. Trailing slashes go, so "/tmp/a//"
// becomes "/tmp/a", the form under_root compares against. An unset variable gives an empty root,
// and then nothing is traced.
std::string& root() {
    static std::string value = [] {
        const char* given = std::getenv("KRZ_TRACE_ROOT");
        std::string path = given != nullptr ? given : "";
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        return path;
    }();
    return value;
}

// Opened once, at the first record, and kept for the life of the process; without the variable, or
// when the open fails, it stays -1 and emit drops everything.
int trace_fd() {
    static int fd = [] {
        const char* file = std::getenv("KRZ_TRACE_FILE");
        if (file == nullptr) return -1;
        // The raw system call keeps this open out of the openat wrapper below, which would
        // otherwise treat it as an operation of the traced program. O_CLOEXEC closes the
        // descriptor at an exec, and O_APPEND puts each write at the current end, after what other
        // processes have added.
        return static_cast<int>(::syscall(SYS_openat, AT_FDCWD, file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    }();
    return fd;
}

// Goes round until all bytes are out, since one write may take only part of them. An error ends
// the record quietly, because the traced program must not notice the tracing.
void emit(const void* bytes, std::size_t length) {
    const int fd = trace_fd();
    if (fd < 0) return;
    const char* at = static_cast<const char*>(bytes);
    while (length > 0) {
        // A plain write here would enter this library's own write wrapper.
        const long written = ::syscall(SYS_write, fd, at, length);
        if (written <= 0) return;
        at += written;
        length -= static_cast<std::size_t>(written);
    }
}

void emit_line(const std::string& line) { emit(line.data(), line.size()); }

template <typename F>
F next(const char* name) {
    // RTLD_NEXT searches the libraries loaded after this one, so it finds the function the wrapper
    // stands in front of. Calling it by its plain name would lead back into the wrapper. F is not
    // checked against the real function, so each caller must give the exact signature.
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// A path made absolute (from the current folder or a folder descriptor)
// and lexically normal; empty when it cannot be told.
std::string absolute(int dirfd, const char* path) {
    if (path == nullptr) return {};
    std::string base;
    if (path[0] != '/') {
        char buffer[PATH_MAX];
        if (dirfd == AT_FDCWD) {
            if (::getcwd(buffer, sizeof buffer) == nullptr) return {};
            base = buffer;
        } else {
            // The link under /proc/self/fd holds the path of the folder the descriptor refers to.
            const std::string link = "/proc/self/fd/" + std::to_string(dirfd);
            const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
            if (n <= 0) return {};
            // readlink adds no terminating zero, so the length it returned must be passed on.
            base.assign(buffer, static_cast<std::size_t>(n));
        }
    }
    // For an absolute path the base is empty and the doubled slash yields an empty part, which the
    // loop skips. Base "/a/b" with "../c/./d" gives "/a/b/../c/./d" and comes out as "/a/c/d".
    // Symbolic links are not resolved.
    std::string joined = base + "/" + path;
    std::string out;
    std::size_t at = 0;
    while (at <= joined.size()) {
        std::size_t end = joined.find('/', at);
        if (end == std::string::npos) end = joined.size();
        const std::string part = joined.substr(at, end - at);
        if (part == "..") {
            // Drops the last part gathered so far; with none left it stays empty, so "/.." ends as
            // "/".
            const std::size_t slash = out.rfind('/');
            out.erase(slash == std::string::npos ? 0 : slash);
        } else if (!part.empty() && part != ".") {
            out += "/" + part;
        }
        at = end + 1;
    }
    return out.empty() ? "/" : out;
}

// The slash test keeps siblings out: with root "/tmp/a", both "/tmp/a" and "/tmp/a/x" match, but
// "/tmp/ab" does not. An empty path, which absolute returns when it fails, does not match either.
bool under_root(const std::string& path) {
    const std::string& r = root();
    return !r.empty() &&
           (path == r || (path.size() > r.size() && path.compare(0, r.size(), r) == 0 && path[r.size()] == '/'));
}

// Expects a path from absolute, which has at least one slash: "/a/b" gives "/a", and "/a" gives
// "/".
std::string parent_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string leaf_of(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// lstat looks at the name itself, so a symbolic link gives its own inode, not its target's. 0
// means that the name does not exist or cannot be looked at.
ino_t inode_of(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

std::string number(unsigned long long n) { return std::to_string(n); }

void remember(int fd, ino_t inode) {
    if (fd >= 0 && fd < most_descriptors) traced[fd] = inode;
}

ino_t traced_inode(int fd) { return fd >= 0 && fd < most_descriptors ? traced[fd] : 0; }

// The common path of all the open wrappers. It compares the state before and after the real call
// to tell a creation from an opening or a truncation, and ties the descriptor to its inode so that
// later writes and syncs can be recorded without a path.
int traced_open(int dirfd, const char* path, int flags, mode_t mode, int (*real)(int, const char*, int, ...)) {
    const std::string full = absolute(dirfd, path);
    const bool traced_path = under_root(full);
    // Must be looked up before the real call: afterwards the name exists whether or not this open
    // created it.
    const bool existed = traced_path && inode_of(full) != 0;
    const int fd = real(dirfd, path, flags, mode);
    if (fd < 0 || !traced_path) return fd;
    // The lookups and the trace writes below may change errno, and the program must see it as the
    // real call left it.
    const int saved = errno;
    struct stat info {};
    if (::fstat(fd, &info) == 0) {
        // Folders are remembered too, though they get no C or T record here, so that an fsync of a
        // folder descriptor is recorded.
        remember(fd, info.st_ino);
        if (!existed && S_ISREG(info.st_mode)) {
            // The parent is looked up after the call, which is fine because creating a name in it
            // does not change its inode.
            emit_line("C " + number(inode_of(parent_of(full))) + " " + number(info.st_ino) + " " + leaf_of(full) +
                      "\n");
        } else if (existed && S_ISREG(info.st_mode) && (flags & O_TRUNC) != 0 && (flags & O_ACCMODE) != O_RDONLY) {
            emit_line("T " + number(info.st_ino) + " 0\n");
        }
    }
    errno = saved;
    return fd;
}

using OpenAt = int (*)(int, const char*, int, ...);

// The address is looked up once and reused by every open wrapper, since they all go through
// openat.
OpenAt real_openat() {
    static OpenAt f = next<OpenAt>("openat");
    return f;
}

// Has the variadic shape that traced_open expects of its real function. traced_open passes a mode
// every time, and openat ignores it when nothing is created.
int open_at_through(int dirfd, const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    return real_openat()(dirfd, path, flags, mode);
}

// Records the count that was really written, not the one asked for, so a short write of 10 bytes
// out of 30 gives "W inode offset 10" and 10 bytes. The bytes are raw and no newline closes them,
// so a reader has to go by the length. Failed and empty writes and untraced descriptors leave
// nothing.
void record_write(int fd, const void* bytes, ssize_t written, off_t offset) {
    const ino_t inode = traced_inode(fd);
    if (inode == 0 || written <= 0) return;
    emit_line("W " + number(inode) + " " + number(static_cast<unsigned long long>(offset)) + " " +
              number(static_cast<unsigned long long>(written)) + "\n");
    emit(bytes, static_cast<std::size_t>(written));
}

// Called after the change has succeeded, when the old name may be gone, so the caller passes an
// inode it looked up beforehand. The parents still exist and are looked up here. One name below
// the root is enough, so moves into and out of the folder are recorded as well.
void record_name_change(char kind, int dirfd1, const char* from, int dirfd2, const char* to, ino_t inode) {
    const std::string a = absolute(dirfd1, from);
    const std::string b = absolute(dirfd2, to);
    if (!under_root(a) && !under_root(b)) return;
    emit_line(std::string(1, kind) + " " + number(inode_of(parent_of(a))) + " " + leaf_of(a) + " " +
              number(inode_of(parent_of(b))) + " " + leaf_of(b) + " " + number(inode) + "\n");
}

}  // namespace

extern "C" {

// The mode argument of an open, there only when the open may create.
#define KRZ_MODE_ARGUMENT(mode, flags)                      \
    mode_t mode = 0;                                        \
    if (((flags) & (O_CREAT | O_TMPFILE)) != 0) {           \
        va_list arguments;                                  \
        va_start(arguments, flags);                         \
        mode = static_cast<mode_t>(va_arg(arguments, int)); \
        va_end(arguments);                                  \
    }

// Served by openat with AT_FDCWD, which means the same as open, so one real function is enough for
// both.
int open(const char* path, int flags, ...) {
    KRZ_MODE_ARGUMENT(mode, flags)
    return traced_open(AT_FDCWD, path, flags, mode, open_at_through);
}
int openat(int dirfd, const char* path, int flags, ...) {
    KRZ_MODE_ARGUMENT(mode, flags)
    return traced_open(dirfd, path, flags, mode, open_at_through);
}
// With fortified headers, glibc turns some opens without a mode argument into calls of this name;
// without this entry they would pass by the trace.
int __open_2(const char* path, int flags) { return traced_open(AT_FDCWD, path, flags, 0, open_at_through); }
int __openat_2(int dirfd, const char* path, int flags) { return traced_open(dirfd, path, flags, 0, open_at_through); }
// The standard defines creat as an open with these three flags, so an existing file gives a T
// record and a new one a C record.
int creat(const char* path, mode_t mode) {
    return traced_open(AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, mode, open_at_through);
}
// On this system the 64-bit names are the same calls.
int open64(const char* path, int flags, ...) __attribute__((alias("open")));
int openat64(int dirfd, const char* path, int flags, ...) __attribute__((alias("openat")));
int __open64_2(const char* path, int flags) __attribute__((alias("__open_2")));
int __openat64_2(int dirfd, const char* path, int flags) __attribute__((alias("__openat_2")));
int creat64(const char* path, mode_t mode) __attribute__((alias("creat")));

int close(int fd) {
    static auto real = next<int (*)(int)>("close");
    // Cleared before the real close: once that returns, another thread may be given the same
    // number for a new file, and clearing it then would wipe that file's entry.
    remember(fd, 0);
    return real(fd);
}

int dup(int fd) {
    static auto real = next<int (*)(int)>("dup");
    const int copy = real(fd);
    // The copy takes over the entry even when it is 0, so a number used earlier for a traced file
    // does not keep the old inode.
    if (copy >= 0) remember(copy, traced_inode(fd));
    return copy;
}
// The call closes whatever "to" referred to without passing through the close wrapper, so storing
// the inode of fd also replaces the stale entry.
int dup2(int fd, int to) {
    static auto real = next<int (*)(int, int)>("dup2");
    const int copy = real(fd, to);
    if (copy >= 0) remember(copy, traced_inode(fd));
    return copy;
}
int dup3(int fd, int to, int flags) {
    static auto real = next<int (*)(int, int, int)>("dup3");
    const int copy = real(fd, to, flags);
    if (copy >= 0) remember(copy, traced_inode(fd));
    return copy;
}
int fcntl(int fd, int command, ...) {
    static auto real = next<int (*)(int, int, ...)>("fcntl");
    va_list args;
    va_start(args, command);
    // Taken as a pointer and handed on unread, since it may be a number or an address depending on
    // the command.
    void* argument = va_arg(args, void*);
    va_end(args);
    const int result = real(fd, command, argument);
    // These two commands make a new descriptor just as dup does; the others leave the table alone.
    if ((command == F_DUPFD || command == F_DUPFD_CLOEXEC) && result >= 0) remember(result, traced_inode(fd));
    return result;
}
int fcntl64(int fd, int command, ...) __attribute__((alias("fcntl")));

ssize_t write(int fd, const void* bytes, size_t length) {
    static auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    const ssize_t written = real(fd, bytes, length);
    if (written > 0 && traced_inode(fd) != 0) {
        const int saved = errno;
        // write does not say where the bytes went, so the start is worked out from the position
        // afterwards: 30 bytes that leave it at 100 began at 70. This also holds for O_APPEND,
        // where the position beforehand would not tell.
        const off_t end = ::lseek(fd, 0, SEEK_CUR);
        record_write(fd, bytes, written, end - written);
        errno = saved;
    }
    return written;
}
ssize_t pwrite(int fd, const void* bytes, size_t length, off_t offset) {
    static auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    const ssize_t written = real(fd, bytes, length, offset);
    // No test is needed here, because record_write drops failed writes and untraced descriptors
    // itself.
    record_write(fd, bytes, written, offset);
    return written;
}
ssize_t pwrite64(int fd, const void* bytes, size_t length, off_t offset) __attribute__((alias("pwrite")));

// Also records a change that lengthens the file, so a T record can carry a length greater than the
// file had.
int ftruncate(int fd, off_t length) {
    static auto real = next<int (*)(int, off_t)>("ftruncate");
    const int result = real(fd, length);
    if (result == 0 && traced_inode(fd) != 0)
        emit_line("T " + number(traced_inode(fd)) + " " + number(static_cast<unsigned long long>(length)) + "\n");
    return result;
}
int ftruncate64(int fd, off_t length) __attribute__((alias("ftruncate")));

// Recorded only once the sync has succeeded, since a failed one gives no assurance about what is
// on the disk. The descriptor may be a file or a folder opened below the root.
int fsync(int fd) {
    static auto real = next<int (*)(int)>("fsync");
    const int result = real(fd);
    if (result == 0 && traced_inode(fd) != 0) emit_line("S " + number(traced_inode(fd)) + "\n");
    return result;
}
// Leaves the same S record as fsync, so the trace does not tell the two apart.
int fdatasync(int fd) {
    static auto real = next<int (*)(int)>("fdatasync");
    const int result = real(fd);
    if (result == 0 && traced_inode(fd) != 0) emit_line("S " + number(traced_inode(fd)) + "\n");
    return result;
}

int renameat2(int dirfd1, const char* from, int dirfd2, const char* to, unsigned int flags) {
    static auto real = next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    // Looked up before the rename, while the old name still leads to the inode; afterwards this
    // would usually give 0.
    const ino_t inode = inode_of(absolute(dirfd1, from));
    const int result = real(dirfd1, from, dirfd2, to, flags);
    if (result == 0) {
        const int saved = errno;
        record_name_change('R', dirfd1, from, dirfd2, to, inode);
        errno = saved;
    }
    return result;
}
int renameat(int dirfd1, const char* from, int dirfd2, const char* to) {
    static auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    const ino_t inode = inode_of(absolute(dirfd1, from));
    const int result = real(dirfd1, from, dirfd2, to);
    if (result == 0) record_name_change('R', dirfd1, from, dirfd2, to, inode);
    return result;
}
// Both names count from the current folder, hence AT_FDCWD for each when they are made absolute.
int rename(const char* from, const char* to) {
    static auto real = next<int (*)(const char*, const char*)>("rename");
    const ino_t inode = inode_of(absolute(AT_FDCWD, from));
    const int result = real(from, to);
    if (result == 0) record_name_change('R', AT_FDCWD, from, AT_FDCWD, to, inode);
    return result;
}

// The source keeps its name; the record's inode is the one that name leads to, read before the
// call.
int linkat(int dirfd1, const char* from, int dirfd2, const char* to, int flags) {
    static auto real = next<int (*)(int, const char*, int, const char*, int)>("linkat");
    const ino_t inode = inode_of(absolute(dirfd1, from));
    const int result = real(dirfd1, from, dirfd2, to, flags);
    if (result == 0) record_name_change('L', dirfd1, from, dirfd2, to, inode);
    return result;
}
int link(const char* from, const char* to) {
    static auto real = next<int (*)(const char*, const char*)>("link");
    const ino_t inode = inode_of(absolute(AT_FDCWD, from));
    const int result = real(from, to);
    if (result == 0) record_name_change('L', AT_FDCWD, from, AT_FDCWD, to, inode);
    return result;
}

namespace {
// Runs after the removal, when the name itself can no longer be looked up; the record needs only
// the leaf and the parent, which is still there.
void record_removal(int dirfd, const char* path) {
    const std::string full = absolute(dirfd, path);
    if (under_root(full)) emit_line("U " + number(inode_of(parent_of(full))) + " " + leaf_of(full) + "\n");
}
}  // namespace

// With AT_REMOVEDIR this removes a folder, which gives the same U record as a file does.
int unlinkat(int dirfd, const char* path, int flags) {
    static auto real = next<int (*)(int, const char*, int)>("unlinkat");
    const int result = real(dirfd, path, flags);
    if (result == 0) record_removal(dirfd, path);
    return result;
}
int unlink(const char* path) {
    static auto real = next<int (*)(const char*)>("unlink");
    const int result = real(path);
    if (result == 0) record_removal(AT_FDCWD, path);
    return result;
}
int rmdir(const char* path) {
    static auto real = next<int (*)(const char*)>("rmdir");
    const int result = real(path);
    if (result == 0) record_removal(AT_FDCWD, path);
    return result;
}

// The new folder's own inode exists only after the call, so both lookups come after it, and a
// failed call records nothing.
int mkdirat(int dirfd, const char* path, mode_t mode) {
    static auto real = next<int (*)(int, const char*, mode_t)>("mkdirat");
    const int result = real(dirfd, path, mode);
    const std::string full = absolute(dirfd, path);
    if (result == 0 && under_root(full)) {
        emit_line("M " + number(inode_of(parent_of(full))) + " " + number(inode_of(full)) + " " + leaf_of(full) + "\n");
    }
    return result;
}
int mkdir(const char* path, mode_t mode) {
    static auto real = next<int (*)(const char*, mode_t)>("mkdir");
    const int result = real(path, mode);
    const std::string full = absolute(AT_FDCWD, path);
    if (result == 0 && under_root(full)) {
        emit_line("M " + number(inode_of(parent_of(full))) + " " + number(inode_of(full)) + " " + leaf_of(full) + "\n");
    }
    return result;
}

}  // extern "C"
