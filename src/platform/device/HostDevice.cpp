#include "platform/device/HostDevice.h"

#include <fstream>

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/utsname.h>

namespace engine {

namespace {

std::string FirstLineOf(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

float MemoryMBFromMeminfo() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  long long kilobytes = 0;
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
    const bool hasAddress = a->ifa_addr && (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6);
    up = hasAddress && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return up;
}

} // namespace engine
