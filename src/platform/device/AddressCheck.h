#pragma once
// Which addresses may reach the host's opener.

#include <string>
#include <string_view>

namespace engine {

// True for "http://host...", "https://host..." and "<storeScheme>:..." (schemes in any letter
// case) made only of the characters an address may carry, so blanks, quotes, backticks, pipes,
// angle brackets and control characters never get through. Otherwise false, with the reason.
bool IsOpenableAddress(std::string_view address, std::string_view storeScheme, std::string* reason = nullptr);

} // namespace engine
