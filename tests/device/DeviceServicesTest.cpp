// Toasts, vibration, reachability and the device questions of the ad subsystem.

#include "platform/core/Threads.h"
#include "platform/device/DeviceSystem.h"
#include "platform/device/ReachabilityWatch.h"
#include "platform/ui/Text.h"
#include "services/AdUtility.h"
#include "services/AndroidVibrate.h"
#include "services/ToastHelper.h"
#include "support/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using testing_support::HeadlessEngine;

// Records when the motor was started and for how long.
struct FakeMotor : engine::Haptics {
  // One start of the motor: the engine's real time in seconds, and the requested length in
  // milliseconds.
  struct Run {
    double at;
    int64_t ms;
  };
  // Holds references into the fixture, because the motor itself is handed over to the device
  // system while the test still needs to read what was recorded.
  explicit FakeMotor(engine::Engine& e, std::vector<Run>& runs, int& stops) : engine(e), runs(runs), stops(stops) {}
  void Start(int64_t ms) override { runs.push_back({engine.time().realtimeSinceStartup, ms}); }
  void Stop() override { ++stops; }
  engine::Engine& engine;
  std::vector<Run>& runs;
  int& stops;
};

class DeviceTest : public HeadlessEngine {
protected:
  // Installs the recording motor before any vibration can be asked for, so a test has to call this
  // first, even when it ignores the returned system.
  engine::DeviceSystem& Device(engine::DeviceConfig config = {}) {
    auto& device = engine.AddSystem<engine::DeviceSystem>(std::move(config));
    device.SetHaptics(std::make_unique<FakeMotor>(engine, runs, stops));
    return device;
  }
  std::vector<FakeMotor::Run> runs;
  int stops = 0;
};

TEST_F(DeviceTest, ToastsShowOnScreenOneAfterAnotherForTheirLength) {
  auto& device = Device();
  ToastHelper::ShowToast("Calling interstitial...", false);
  // Asked for in the same frame as the first toast, so it has to wait its turn rather than replace
  // it.
  ToastHelper::ShowToast("Loading Game with less coverage ", true);
  Step();
  ASSERT_NE(device.currentToast(), nullptr);
  EXPECT_EQ(*device.currentToast(), "Calling interstitial...");
  engine::SceneObject* view = engine.Find("Toast");
  ASSERT_NE(view, nullptr);
  auto* text = view->GetComponentInChildren<engine::Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "Calling interstitial...");

  // Leaves the second toast about 0.1 s into its time. The next step brings it to 0.2 s before its
  // end, and the 0.4 s after that carries it about 0.2 s past.
  StepSeconds(engine::DeviceSystem::kShortToastSeconds + 0.1);
  ASSERT_NE(device.currentToast(), nullptr);
  // Read through the pointer fetched for the first toast, so this also requires the view to be
  // reused rather than rebuilt for each message.
  EXPECT_EQ(text->text, "Loading Game with less coverage ");
  StepSeconds(engine::DeviceSystem::kLongToastSeconds - 0.3);
  EXPECT_NE(device.currentToast(), nullptr); // a long toast stays longer
  StepSeconds(0.4);
  EXPECT_EQ(device.currentToast(), nullptr);
  EXPECT_FALSE(view->activeSelf());
}

TEST_F(DeviceTest, AVibrationPatternRunsTheMotorOnItsOnEntries) {
  Device();
  // The entries add up from the call: on at 0.1 s for 200 ms, off until 0.1 + 0.2 + 0.3 = 0.6 s,
  // then on for 400 ms. It all ends at 1.0 s, inside the 1.2 s stepped below, and -1 means no
  // repeat.
  AndroidVibrate::Vibrate({100, 200, 300, 400}, -1); // wait, on, wait, on
  StepSeconds(1.2);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].ms, 200);
  EXPECT_NEAR(runs[0].at, 0.1, 0.02);
  EXPECT_EQ(runs[1].ms, 400);
  EXPECT_NEAR(runs[1].at, 0.6, 0.02);
  // The qualified name reaches the installed system; a plain Device() here would call the
  // fixture's helper, which adds a system.
  EXPECT_FALSE(engine::Device().isVibrating());
}

TEST_F(DeviceTest, ARepeatingPatternLoopsUntilCancelled) {
  auto& device = Device();
  // The zero wait starts the motor at once and each loop takes 200 ms, so runs begin at 0, 0.2,
  // 0.4, 0.6 and 0.8 s. That makes five by 0.95 s, with the sixth due at 1.0 s.
  AndroidVibrate::Vibrate({0, 100, 100}, 1); // on 100, off 100, again from the "on"
  StepSeconds(0.95);
  EXPECT_EQ(runs.size(), 5u);
  AndroidVibrate::Cancel();
  // Exactly one stop also shows that the pauses between runs don't call Stop: each run ends by its
  // own length.
  EXPECT_EQ(stops, 1);
  StepSeconds(1);
  EXPECT_EQ(runs.size(), 5u);
  EXPECT_FALSE(device.isVibrating());
}

TEST_F(DeviceTest, ASingleVibrationStartsAtOnce) {
  Device();
  AndroidVibrate::Vibrate(250);
  // Checked without stepping a frame, so the start has to happen inside the Vibrate call.
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].ms, 250);
  EXPECT_TRUE(AndroidVibrate::HasVibrator());
}

TEST_F(DeviceTest, ReachabilityIsTheSettingWhenThereIsOneElseTheHost) {
  auto& device = Device({.internetReachable = false});
  EXPECT_FALSE(AdUtility::instance().IsInternetAvailable());
  device.SetInternetReachable(true);
  EXPECT_TRUE(AdUtility::instance().IsInternetAvailable());
  // An empty optional removes the setting, after which the answer has to match a direct look at
  // the host.
  device.SetInternetReachable(std::nullopt);
  EXPECT_EQ(device.isInternetReachable(), engine::HostHasNetworkInterfaceUp());
}

// The host's interfaces are listed off the frame: the frame only starts the helper, which keeps
// looking on its timer.
std::thread::id frameThread;
// Atomic because the helper thread runs the probe while the test thread reads the count and
// changes the answer.
std::atomic<int> looksOnTheFrame = 0;
std::atomic<bool> hostAnswer = false;
bool CountingProbe() {
  if (std::this_thread::get_id() == frameThread) ++looksOnTheFrame;
  return hostAnswer;
}

TEST(ReachabilityWatchTest, TheHostIsLookedAtOffTheFrameAgainAndAgain) {
  if constexpr (!engine::kThreadsAvailable) GTEST_SKIP() << "no helper thread here";
  // Set before the watch exists, so that the probe never compares against an unset thread id.
  frameThread = std::this_thread::get_id();
  engine::ReachabilityWatch watch(0.005, CountingProbe);
  // Both calls come from the frame's thread, so a probe run directly inside either one would be
  // counted in looksOnTheFrame.
  watch.Keep(0);
  watch.Keep(10);
  // The probe has answered false until now, so reachable() can turn true only through a look made
  // after this line. The wait below is bounded, so a helper that stopped looking fails the test
  // instead of hanging it.
  hostAnswer = true;
  // Waits for one of the helper's later looks, however loaded the machine.
  for (int i = 0; i < 10000 && !watch.reachable(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(watch.reachable());
  EXPECT_EQ(looksOnTheFrame, 0);
}

TEST_F(DeviceTest, FactsComeFromTheHostUnlessConfigured) {
  const engine::DeviceFacts host = engine::ReadHostDeviceFacts();
  EXPECT_GT(host.memoryMB, 0);
  EXPECT_FALSE(host.model.empty());
  EXPECT_FALSE(host.systemDescription.empty());
  // The name is left out on purpose: each fact falls back to the host separately, so setting the
  // model and memory must not affect it.
  Device({.model = "Pixel 7", .memoryMB = 8192.f});
  EXPECT_EQ(AdUtility::instance().GetDeviceModel(), "Pixel 7");
  EXPECT_EQ(AdUtility::instance().GetDeviceName(), host.name);
  EXPECT_FLOAT_EQ(AdUtility::instance().GetDeviceRamSize(), 8192.f);
}

struct SupportCase {
  float memoryMB;
  const char* model;
  bool supported;
};

class DeviceSupportTest : public DeviceTest, public ::testing::WithParamInterface<SupportCase> {};

TEST_P(DeviceSupportTest, LowMemoryAndTheBlockedModelAreNotSupported) {
  const SupportCase& c = GetParam();
  Device({.model = std::string(c.model), .memoryMB = c.memoryMB});
  EXPECT_EQ(AdUtility::instance().IsDeveiceSupport(), c.supported);
}

// 2048 MB is still refused and 2049 is the first accepted. The 4096 MB rows rule memory out and
// test the model alone: "vivo Y51L" and "VIVO y51" show that case is ignored and a suffix doesn't
// help, while "vivo Y52" passes.
INSTANTIATE_TEST_SUITE_P(Devices, DeviceSupportTest,
                         ::testing::Values(SupportCase{2048, "Pixel 7", false}, SupportCase{2049, "Pixel 7", true},
                                           SupportCase{1024, "Pixel 7", false}, SupportCase{4096, "vivo Y51L", false},
                                           SupportCase{4096, "VIVO y51", false}, SupportCase{4096, "vivo Y52", true}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

struct SystemCase {
  const char* description;
  int apiLevel;
  bool validSdk;
};

class SystemVersionTest : public DeviceTest, public ::testing::WithParamInterface<SystemCase> {};

TEST_P(SystemVersionTest, ApiLevelAndSdkCheckReadTheSystemDescription) {
  const SystemCase& c = GetParam();
  Device({.systemDescription = std::string(c.description)});
  EXPECT_EQ(AdUtility::instance().GetapiLevel(), c.apiLevel);
  EXPECT_EQ(AdUtility::instance().IsValidSDK(), c.validSdk);
}

// The level is the number after the dash: 29 from "API-29 (", 18 from "6.1.0-18-amd64". With no
// dash, or nothing after it, the level is 0. The SDK check is not a plain minimum, since 27 fails
// while 18 and 0 pass.
INSTANTIATE_TEST_SUITE_P(Systems, SystemVersionTest,
                         ::testing::Values(SystemCase{"Android OS 10 / API-29 (QKQ1.190910.002)", 29, true},
                                           SystemCase{"Android OS 8.1.0 / API-27 (OPM1)", 27, false},
                                           SystemCase{"Linux 6.1.0-18-amd64", 18, true},
                                           SystemCase{"Linux 6.1.0", 0, true}, SystemCase{"x-", 0, true}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

} // namespace
