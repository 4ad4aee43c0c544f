/*
 * Answers what the device is and whether it is on a network, once for the browser and once for
 * systems with uname and /proc. Both halves define the same two functions, so callers need not
 * know which was built. A fact that cannot be read is left empty or zero instead of being reported
 * as an error.
 */
#include "platform/device/HostDevice.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <array>
#include <cstdlib>
#else
#include <fstream>

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/utsname.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
namespace {

// The browser's own word on the device: 0 the browser and system (its user agent), 1 the platform,
// 2 the memory in gigabytes (Chrome's rounded figure; "0" where it is not told).
EM_JS(void, BrowserFact, (int which, char* out, int size), {
  const facts = [ navigator.userAgent || "", navigator.platform || "", String(navigator.deviceMemory || 0) ];
  stringToUTF8(facts[which] || "", out, size);
});

std::string Fact(int which) {
  std::array<char, 512> text{};
  BrowserFact(which, text.data(), static_cast<int>(text.size()));
  return text.data();
}

} // namespace

DeviceFacts ReadHostDeviceFacts() {
  DeviceFacts facts;
  facts.name = "browser";
  facts.systemDescription = Fact(0);
  facts.model = Fact(1);
  // Gigabytes to megabytes: "8" becomes 8192, and the "0" of an untold size stays 0.
  facts.memoryMB = std::strtof(Fact(2).c_str(), nullptr) * 1024.f;
  return facts;
}

bool HostHasNetworkInterfaceUp() {
  return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
}

#else
namespace {

std::string FirstLineOf(const char* path) {
  std::ifstream in(path);
  // A path that cannot be opened leaves the line empty, which the caller takes as no product name.
  std::string line;
  std::getline(in, line);
  return line;
}

float MemoryMBFromMeminfo() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  long long kilobytes = 0;
  // Takes the first word of a line and drops the rest until the key matches: "MemTotal: 2048000
  // kB" gives 2048000 / 1024 = 2000.
  while (in >> key) {
    if (key == "MemTotal:" && in >> kilobytes) return static_cast<float>(kilobytes) / 1024.f;
    in.ignore(1 << 12, '\n');
  }
  return 0;
}

} // namespace

DeviceFacts ReadHostDeviceFacts() {
  DeviceFacts facts;
  utsname host{};
  if (uname(&host) == 0) {
    facts.name = host.nodename;
    facts.systemDescription = std::string(host.sysname) + " " + host.release + " " + host.version;
    facts.model = host.machine;
  }
  const std::string product = FirstLineOf("/sys/devices/virtual/dmi/id/product_name");
  if (!product.empty()) facts.model = product + " " + facts.model;
  facts.memoryMB = MemoryMBFromMeminfo();
  return facts;
}

bool HostHasNetworkInterfaceUp() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (const ifaddrs* a = list; a && !up; a = a->ifa_next) {
    const unsigned flags = a->ifa_flags;
    // An interface can be listed with no address at all, so the pointer is tested before its
    // family is read.
    const bool hasAddress = a->ifa_addr && (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6);
    up = hasAddress && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return up;
}
#endif

} // namespace engine
