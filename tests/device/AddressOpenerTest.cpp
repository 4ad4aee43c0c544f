// Only http, https and store addresses reach the host's opener, and always as one argument.

#include "platform/device/DeviceSystem.h"
#include "support/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::HeadlessEngine;
using testing_support::TempFolder;

struct AddressCase {
  const char* address;
  bool opened;
};

// A test name from the address: its letters and digits, then the case number.
std::string CaseName(std::string_view address, size_t index) {
  std::string name;
  for (char c : address) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name + "_" + std::to_string(index);
}

class AddressOpenerTest : public HeadlessEngine, public ::testing::WithParamInterface<AddressCase> {
protected:
  engine::DeviceSystem& device = engine.AddSystem<engine::DeviceSystem>(engine::DeviceConfig{});
};

TEST_P(AddressOpenerTest, OpensWebAndStoreAddressesVerbatimAndRefusesTheRest) {
  std::vector<std::string> received;
  device.SetOpener([&](const std::string& address) {
    received.push_back(address);
    return true;
  });
  const AddressCase& c = GetParam();
  EXPECT_EQ(device.OpenAddress(c.address), c.opened);
  if (c.opened) {
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], c.address); // one argument, byte for byte
  } else {
    EXPECT_TRUE(received.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, AddressOpenerTest,
    ::testing::Values(AddressCase{"https://example.com/privacy", true}, AddressCase{"http://example.com", true},
                      AddressCase{"HTTPS://EXAMPLE.COM/Terms", true},
                      AddressCase{"market://details?id=com.outpost.fps", true},
                      // Characters a shell cares about but an address may carry: passed through untouched.
                      AddressCase{"https://x.test/a;b&c=$(id)'q'*!", true},
                      AddressCase{"https://x.test/?q=%20%3Brm", true},
                      // Characters no address carries: refused.
                      AddressCase{"https://x.test/$(rm -rf ~)", false}, AddressCase{"https://x.test/`id`", false},
                      AddressCase{"https://x.test/a|b", false}, AddressCase{"https://x.test/a>b", false},
                      AddressCase{"https://x.test/\"q\"", false}, AddressCase{"https://x.test/a\nrm -rf ~", false},
                      AddressCase{"https://x.test/%zz", false}, AddressCase{"https://x.test/a\\b", false},
                      // Other schemes and broken web addresses.
                      AddressCase{"file:///etc/passwd", false}, AddressCase{"javascript:alert(1)", false},
                      AddressCase{"intent://scan/#Intent;end", false}, AddressCase{"-https://x.test", false},
                      AddressCase{"https:///no-host", false}, AddressCase{"https://", false},
                      AddressCase{"market:", false}, AddressCase{"", false}),
    [](const auto& info) { return CaseName(info.param.address, info.index); });

using StorePageTest = HeadlessEngine;

TEST_F(StorePageTest, IsTheStoreSchemeWithThePackageIdentifier) {
  engine::DeviceConfig config;
  config.packageIdentifier = "com.example.outpost";
  auto& device = engine.AddSystem<engine::DeviceSystem>(config);
  EXPECT_EQ(device.packageIdentifier(), "com.example.outpost");
  EXPECT_EQ(device.storePageAddress(), "market://details?id=com.example.outpost");
}

// The default opener: SDL_OpenURL starts the host's opener (xdg-open) directly. A stand-in
// xdg-open on PATH records what it was given; a shell in between would split or run the address.
class HostOpenerTest : public HeadlessEngine {
protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    oldPath_ = path ? std::optional<std::string>(path) : std::nullopt;
    const auto script = folder.path() / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << (folder.path() / "args").string()
                          << "\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    setenv("PATH", (folder.path().string() + ":" + oldPath_.value_or("/usr/bin:/bin")).c_str(), 1);
  }
  void TearDown() override {
    if (oldPath_)
      setenv("PATH", oldPath_->c_str(), 1);
    else
      unsetenv("PATH");
  }
  // The opener runs detached from us; give it a moment to write.
  std::vector<std::string> RecordedArguments() const {
    std::vector<std::string> lines;
    for (int tries = 0; tries < 200 && lines.size() < 2; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      lines.clear();
      std::ifstream in(folder.path() / "args");
      for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    return lines;
  }
  TempFolder folder;
  std::optional<std::string> oldPath_;
};

TEST_F(HostOpenerTest, TheHostOpenerGetsTheAddressAsOneArgument) {
  auto& device = engine.AddSystem<engine::DeviceSystem>(engine::DeviceConfig{});
  const std::string address = "https://x.test/a;touch&b=$(touch)'c'";
  ASSERT_TRUE(device.OpenAddress(address));
  const auto args = RecordedArguments();
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(args[0], "1");
  EXPECT_EQ(args[1], address);
}

} // namespace
