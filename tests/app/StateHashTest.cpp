// The run digest: equal for equal runs, different when the seed, the input or the saved state
// differ, and blind to float noise below its step.
#include "app/StateHash.h"

#include "platform/core/Engine.h"
#include "platform/input/InputNames.h"
#include "platform/input/InputSystem.h"
#include "platform/store/StoreSystem.h"
#include "support/HeadlessEngine.h"

#include <gtest/gtest.h>

namespace {

// Walks along x with the move stick, as the player does.
struct Walker : engine::Component {
  // Moves 4 units a second at full stick. Scaling by deltaTime ties the distance to simulated
  // time, so a stick at 0.5 ends half as far along x and gives another digest.
  void OnFrame() override {
    const float stick = engine::InputSystem::Of(engine())->rig().GetAxisRaw(engine::input::kMoveX);
    transform().Translate({stick * 4 * engine().time().deltaTime, 0, 0});
  }
};

// Drops a crate at a random spot when the level starts.
struct CrateDrop : engine::Component {
  // The x comes from the engine's own generator, so the seed alone decides where the crate lands.
  // This is how a different seed becomes a difference in position that the digest can see.
  void OnFirstFrame() override {
    object().CreateChild("Crate")->transform.SetPosition({engine().random().Range(-10.f, 10.f), 0, 5});
  }
};

struct RunSetup {
  uint32_t seed = 7;
  engine::InputScript input;
  int coins = 100;
};

// Builds a fresh engine for each call, so two runs share no objects or store. The script and the
// saved values are in place before the first frame, and the digest is taken while the engine is
// still alive.
uint64_t HashAfter(const RunSetup& run, int frames = 120) {
  engine::Engine engine({.seed = run.seed});
  auto& store = engine.AddSystem<engine::StoreSystem>();
  engine.AddSystem<engine::InputSystem>(engine).SetScript(run.input);
  store.prefs().WriteInt("Coins", run.coins);
  store.prefs().WriteFloat("MusicVolume", 0.8f);
  engine.CreateObject("Player")->AddComponent<Walker>();
  engine.CreateObject("Level")->AddComponent<CrateDrop>();
  engine.RunFrames(frames, testing_support::kFrame);
  return outpost::StateHash(engine, store.prefs());
}

// Holds the stick from 10 to 70 and then releases it. A run of 120 frames therefore ends with the
// player at rest, while one of 60 stops in the middle of the walk.
engine::InputScript Walk(float stick) {
  engine::InputScript s;
  s.Axis(engine::input::kMoveX, stick, 10).Axis(engine::input::kMoveX, 0, 70);
  return s;
}

TEST(StateHash, EqualRunsAgreeAndAnyDifferenceInSeedInputOrSavesShows) {
  const uint64_t base = HashAfter({.input = Walk(1)});
  EXPECT_EQ(HashAfter({.input = Walk(1)}), base) << "the same run twice";
  EXPECT_EQ(outpost::StateHashText(base).size(), 16u);
  struct Case {
    const char* what;
    RunSetup run;
  };
  // Each case departs from the base run in one field and leaves the others at the defaults of
  // RunSetup, so a failure points at the one input the digest missed.
  const Case different[] = {
      {"another seed", {.seed = 8, .input = Walk(1)}},
      {"other input", {.input = Walk(0.5f)}},
      {"no input", {}},
      {"other saved coins", {.input = Walk(1), .coins = 101}},
  };
  for (const Case& c : different) EXPECT_NE(HashAfter(c.run), base) << c.what;
  EXPECT_NE(HashAfter({.input = Walk(1)}, 60), base) << "stopped while the player still walks";
}

TEST(StateHash, PositionsCountToTheMillimetre) {
  auto hashWith = [](glm::vec3 p) {
    engine::Engine engine;
    auto& store = engine.AddSystem<engine::StoreSystem>();
    engine.CreateObject("Crate")->transform.SetPosition(p);
    return outpost::StateHash(engine, store.prefs());
  };
  const uint64_t at = hashWith({1, 2, 3});
  // One coordinate lies just above a whole step and the other just below. In millimetres they are
  // 1000.01 and 2999.99, so they must be rounded to the nearest step: cutting off the decimals
  // would turn the second into 2999 and change the digest.
  EXPECT_EQ(hashWith({1.00001f, 2, 3 - 0.00001f}), at) << "float noise";
  EXPECT_NE(hashWith({1.002f, 2, 3}), at) << "two millimetres";
}

} // namespace
