// SPDX-License-Identifier: GPL-3.0-or-later
// What the browser's system lacks and the shared code names: a program in the
// page never hands over to another (it has no other program files to start),
// so the in-memory file that would carry the rest of a script is refused.

#include <cerrno>

extern "C" int memfd_create(const char*, unsigned) {
    errno = ENOSYS;
    return -1;
}
