#pragma once
// What the host says about itself: model, name, memory and system version, and whether a
// network interface is up.

#include <string>

namespace engine {

struct DeviceFacts {
  std::string model;             // the hardware model ("<product> <machine>" or the machine)
  std::string name;              // the user-visible device name (the host name)
  std::string systemDescription; // the operating system with its version
  float memoryMB = 0;            // physical memory in MB
};

// Reads uname, /proc/meminfo and the DMI product name where there is one.
DeviceFacts ReadHostDeviceFacts();
// Whether an interface other than loopback is up and running with an IPv4 or IPv6 address.
bool HostHasNetworkInterfaceUp();

} // namespace engine
