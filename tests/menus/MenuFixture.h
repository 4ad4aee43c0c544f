#pragma once
// The menus as the game builds them, headless: the shipped scenes from "Startup" on, an on-disk
// preference store in a temporary folder (so flushes and restarts are real), silent audio, the
// ad networks on a host taken to be online, and a wall clock the test sets.

#include "support/HeadlessEngine.h"

#include "content/Scenes.h"
#include "menus/GameMainMenu.h"
#include "menus/WallClock.h"
#include "platform/ads/AdNetworkSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/FramePacing.h"
#include "platform/store/StoreSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "services/AdsManager.h"
#include "services/ServicesSetup.h"
#include "state/GameManager.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// One run of the game on a device whose data lives in `folder`.
struct GameRun {
  engine::Engine engine;
  engine::StoreSystem& store;
  engine::AudioSystem& audio;
  engine::UiSystem& ui;
  engine::FramePacing& pacing;

  explicit GameRun(const std::filesystem::path& folder)
      : store(Install(engine, folder)), audio(engine.RequireSystem<engine::AudioSystem>()),
        ui(engine.RequireSystem<engine::UiSystem>()), pacing(engine.RequireSystem<engine::FramePacing>()) {
    content::RegisterScenes(engine);
  }

  // The game's systems as the app installs them, with the shipped ads on a host taken to be online.
  static engine::StoreSystem& Install(engine::Engine& engine, const std::filesystem::path& folder) {
    AdsConfig ads = LoadAdsConfig({}, engine::Assets().folder).config;
    ads.device.internetReachable = true;
    InstallGameSystems(engine, {.dataDir = folder, .storeFile = engine::PreferenceStore::FileIn(folder)},
                       std::move(ads));
    return engine.RequireSystem<engine::StoreSystem>();
  }
};

class MenuFlow : public ::testing::Test {
protected:
  std::unique_ptr<TempFolder> device = std::make_unique<TempFolder>();
  std::unique_ptr<GameRun> run = std::make_unique<GameRun>(device->path());
  int64_t clockSeconds = 1'766'000'000; // a December 2025 afternoon, UTC
  int clockOffsetMinutes = 60;

  MenuFlow() {
    menus::WallClock::SetSource([this] { return menus::ClockReading{clockSeconds, clockOffsetMinutes}; });
  }
  ~MenuFlow() override { menus::WallClock::SetSource({}); }

  engine::Engine& engine() { return run->engine; }
  GameManager& game() { return GameManager::Instance(); }

  void Step(int frames = 1) { engine().RunFrames(frames, kFrame); }
  void StepSeconds(double seconds) { Step(static_cast<int>(seconds / kFrame + 0.5)); }
  // Frames until `scene` is the active one: a level loads on a worker, so a busy machine needs more
  // frames than a quiet one; it gives up after half a minute of wall time.
  void StepUntilScene(std::string_view scene) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (engine().activeScene().name() != scene && std::chrono::steady_clock::now() < giveUp) Step();
  }
  // Ends this run (the store drains to disk) and starts the game again on the same device.
  void Restart() {
    run.reset();
    run = std::make_unique<GameRun>(device->path());
  }
  // A fresh device: nothing stored.
  void NewDevice() {
    run.reset();
    device = std::make_unique<TempFolder>();
    run = std::make_unique<GameRun>(device->path());
  }
  // Launches the game as the phone does: scene 0.
  void Launch() {
    engine().LoadScene(0);
    Step(2);
  }
  // Launches and accepts the consent, then waits for the menu.
  GameMainMenu& ToMenu() {
    Launch();
    if (engine::Button* yes = Find("Yes"); yes && yes->isInteractable()) Tap(yes);
    StepSeconds(2.2);
    GameMainMenu* menu = engine().FindObjectOfType<GameMainMenu>();
    EXPECT_NE(menu, nullptr) << "no main menu";
    return *menu;
  }

  // The first button named `name` in the running scenes, shown or not.
  engine::Button* Find(std::string_view name, engine::SceneObject* under = nullptr) {
    std::vector<engine::Button*> buttons;
    if (under)
      under->GetComponentsInChildren(buttons, true);
    else
      engine().FindObjectsOfType(buttons, true);
    for (engine::Button* b : buttons)
      if (b->object().name() == name) return b;
    return nullptr;
  }
  engine::Button* Find(std::string_view name, const engine::Ref<engine::SceneObject>& under) {
    return under ? Find(name, under.Get()) : nullptr;
  }
  // Taps the middle of a button as a finger would, through the UI hit test, and runs the frame
  // that delivers it. Fails the test when the button is missing or hidden under something else.
  void Tap(const engine::Button* button) {
    ASSERT_NE(button, nullptr) << "no such button";
    run->ui.Layout();
    const glm::vec2 at = button->object().GetComponent<engine::RectTransform>()->laidOutRect().center();
    engine::Graphic* hit = run->ui.HitTest(at);
    EXPECT_EQ(engine::UiSystem::FindHandler(hit, engine::kPointerPress), button)
        << button->object().name() << " is not the topmost control where it is drawn; "
        << (hit ? hit->object().name() : std::string("nothing")) << " is";
    run->ui.Tap(at);
    Step();
  }
  void Tap(std::string_view name, const engine::Ref<engine::SceneObject>& under) { Tap(Find(name, under)); }

  // Closes a full-screen ad with its X, as a player does (the gun shop asks for one).
  void CloseAd() {
    if (!engine::ads::Networks().shownAd()) return;
    std::vector<engine::Button*> buttons;
    engine().FindObjectsOfType(buttons);
    for (engine::Button* b : buttons)
      if (b->object().name() == "Close" && b->object().parent() && b->object().parent()->name() == "Backdrop")
        return Tap(b);
    ADD_FAILURE() << "an ad without its close button";
  }

  static bool Shown(const engine::Ref<engine::SceneObject>& o) { return o && o->activeInHierarchy(); }
};

} // namespace testing_support
