#pragma once
// Stored amounts are plain 32-bit integers that nothing clamps. Sums are taken in 64 bits and
// wrapped back (defined in C++20), so a hostile stored value can never trigger overflow UB.

#include <cstdint>

namespace state {

// a + b, wrapped to 32 bits.
constexpr int WrappingAdd(int a, int b) { return static_cast<int32_t>(static_cast<int64_t>(a) + b); }
// a - b, wrapped to 32 bits.
constexpr int WrappingSub(int a, int b) { return static_cast<int32_t>(static_cast<int64_t>(a) - b); }

} // namespace state
