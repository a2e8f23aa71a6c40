// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Included before every source of the web build: fills in what the
// toolchain's libraries lack: of C++20 what the compiler has, and of the
// C library two names of lseek.

#include <bit>
#include <type_traits>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>) constexpr To
    bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

// The toolchain's C library names no SEEK_DATA or SEEK_HOLE (its lseek knows
// no holes): with the values Linux gives them, its lseek refuses them with
// EINVAL, as a system without holes does, and a caller reads every byte.
#include <unistd.h>
#ifndef SEEK_DATA
#define SEEK_DATA 3
#endif
#ifndef SEEK_HOLE
#define SEEK_HOLE 4
#endif
