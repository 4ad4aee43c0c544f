/*
 * Decides whether an address may be handed to the host's opener, by refusing everything that fails
 * a test. The tests run in order: length, then each character, then the scheme, so the scheme test
 * sees only text whose characters have passed. The first failure ends the check and supplies the
 * reason.
 */
#include "platform/device/AddressCheck.h"

#include <cctype>

namespace engine {

namespace {

constexpr size_t kMaxAddressLength = 2048;

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Unreserved and reserved characters of an address (RFC 3986); '%' is checked on its own.
bool IsAddressChar(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return true;
  constexpr std::string_view kAllowed = "-._~:/?#[]@!$&'()*+,;=";
  return kAllowed.find(c) != std::string_view::npos;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// Returns false so that a caller can refuse in one return statement; a null `reason` just drops
// the text.
bool Refuse(std::string* reason, std::string why) {
  if (reason) *reason = std::move(why);
  return false;
}

} // namespace

bool IsOpenableAddress(std::string_view address, std::string_view storeScheme, std::string* reason) {
  if (address.empty()) return Refuse(reason, "the address is empty");
  if (address.size() > kMaxAddressLength) return Refuse(reason, "the address is too long");
  for (size_t i = 0; i < address.size(); ++i) {
    const char c = address[i];
    if (c == '%') {
      // The bounds test comes first, so neither digit is read past the end: "a%2" has i = 1 and
      // size 3, and 1 + 2 >= 3 refuses it.
      if (i + 2 >= address.size() || !IsHex(address[i + 1]) || !IsHex(address[i + 2]))
        return Refuse(reason, "a '%' is not followed by two hex digits");
      i += 2;
    } else if (!IsAddressChar(c)) {
      return Refuse(reason, "it holds a character an address cannot carry");
    }
  }
  for (std::string_view web : {"http://", "https://"})
    if (StartsWithNoCase(address, web)) {
      const std::string_view rest = address.substr(web.size());
      if (rest.empty() || rest.front() == '/') return Refuse(reason, "the address names no host");
      return true;
    }
  // At least one character must follow the colon: for a scheme of 6 letters, 7 characters are
  // refused and 8 can pass. The size test also keeps the index of the colon in range.
  if (!storeScheme.empty() && StartsWithNoCase(address, storeScheme) && address.size() > storeScheme.size() + 1 &&
      address[storeScheme.size()] == ':')
    return true;
  return Refuse(reason, "only http, https and the store's own addresses are opened");
}

} // namespace engine
