// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Included before every source of the web build: fills in what the
// toolchain's C++ library lacks of C++20 and the compiler has.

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
