#pragma once
// Every allocation this test program makes is counted, so a warm frame can be shown to make none.

namespace anim_testing {
long AllocationCount();
} // namespace anim_testing
