// libFuzzer's entry: one executable per target, OUTPOST_FUZZ_ENTRY names its function.
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return OUTPOST_FUZZ_ENTRY(data, size); }
