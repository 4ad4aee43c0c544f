#pragma once
// The fuzz targets: each takes one input (a file's bytes) and feeds it to a loader the way the game
// does. A problem the loader reports is fine; a crash, a sanitizer report or a broken promise of
// the loader's (FuzzCheck) is a fault. libFuzzer calls one through LLVMFuzzerTestOneInput
// (FuzzerEntry.cpp); the corpus replay test calls every one on every file of its corpus. The
// targets are listed in FuzzTargetList.h.

#include <cstddef>
#include <cstdint>
#include <string_view>

using FuzzFunction = int (*)(const uint8_t* data, size_t size);

#define OUTPOST_FUZZ_TARGET(name, function) int function(const uint8_t* data, size_t size);
#include "fuzz/FuzzTargetList.h"
#undef OUTPOST_FUZZ_TARGET

struct FuzzTarget {
  std::string_view name; // its corpus folder, corpus/<name>/, and its scripts/fuzz.sh name
  FuzzFunction run;
};

inline constexpr FuzzTarget kFuzzTargets[] = {
#define OUTPOST_FUZZ_TARGET(name, function) {#name, function},
#include "fuzz/FuzzTargetList.h"
#undef OUTPOST_FUZZ_TARGET
};
