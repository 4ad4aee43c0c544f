#pragma once
// A display for window tests: the one in DISPLAY, or a private Xvfb started for this process
// (Mesa's software OpenGL). Tests skip when neither can be had.

#include <string>

namespace testing_support {

// True when a display is usable; otherwise `why` says what is missing.
bool EnsureDisplay(std::string& why);

} // namespace testing_support
