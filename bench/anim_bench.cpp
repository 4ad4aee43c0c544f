// Animation cost: 1,000 soldiers on the shipped enemy controller, each walking, running, aiming,
// firing and flinching on its own schedule, evaluated in one animation moment.
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Times one animation pass over a crowd of soldiers sharing one controller. Soldier builds each
// body, the benchmark adds its Animator, and the drive lambda sets parameters from each animator's
// place in a 360-frame cycle. Warm-up runs drive with whole engine frames; the timed loop pauses
// the clock for drive and measures Animate alone.
constexpr int kAnimators = 1000;

// The soldier rig of docs/anim.md, parents first.
constexpr const char* kParts[][2] = {{"pelvis", ""},
                                     {"torso", "pelvis"},
                                     {"chest", "torso"},
                                     {"neck", "chest"},
                                     {"head", "neck"},
                                     {"upperArmL", "chest"},
                                     {"lowerArmL", "upperArmL"},
                                     {"handL", "lowerArmL"},
                                     {"upperArmR", "chest"},
                                     {"lowerArmR", "upperArmR"},
                                     {"handR", "lowerArmR"},
                                     {"weapon", "handR"},
                                     {"upperLegL", "pelvis"},
                                     {"lowerLegL", "upperLegL"},
                                     {"bootL", "lowerLegL"},
                                     {"upperLegR", "pelvis"},
                                     {"lowerLegR", "upperLegR"},
                                     {"bootR", "lowerLegR"}};

// Each part looks up its parent among those already built, with the empty name standing for the
// model, so a part listed before its parent would not be created. Soldiers stand 40 to a row:
// index 85 lands at x 5, z 2.
engine::SceneObject* Soldier(engine::Engine& e, int index) {
  engine::SceneObject* model = e.CreateObject("Soldier");
  model->transform.SetLocalPosition({static_cast<float>(index % 40), 0, static_cast<float>(index / 40)});
  std::vector<std::pair<std::string_view, engine::SceneObject*>> built{{"", model}};
  for (const auto& [name, parent] : kParts)
    for (const auto& [builtName, object] : built)
      if (builtName == parent) {
        // The break must follow at once, since growing the vector invalidates the iterators of the
        // loop running over it.
        built.emplace_back(name, object->CreateChild(name));
        break;
      }
  return model;
}

void BM_Animator_1000(benchmark::State& state) {
  engine::Engine e;
  auto& anims = e.AddSystem<engine::AnimationSystem>(engine::DefaultAnimatorFolder());
  const auto controller = anims.Controller("enemy");
  std::vector<engine::Animator*> animators;
  for (int i = 0; i < kAnimators; ++i) {
    auto* a = Soldier(e, i)->AddComponent<engine::Animator>();
    a->SetController(controller);
    animators.push_back(a);
  }
  const int animState = controller->FindParameter("AnimState"), attack = controller->FindParameter("Attack");
  constexpr int kStates[] = {0, 1, 2, 7, 7, 1};
  int frame = 0;
  auto drive = [&] {
    for (int i = 0; i < kAnimators; ++i) {
      engine::Animator* a = animators[static_cast<size_t>(i)];
      // Neighbours are 7 frames apart, which spreads the changes over frames. At frame 50 animator
      // 10 has phase 120, so it takes kStates[(2 + 10) % 6], which is state 0.
      const int phase = (frame + i * 7) % 360;
      if (phase % 60 == 0) a->SetInteger(animState, kStates[(phase / 60 + i) % 6]);
      if (phase % 45 == 20) a->SetTrigger(attack);
      if (phase % 90 == 30) a->SetLayerWeight(1, 1);
      if (phase % 90 == 42) a->SetLayerWeight(1, 0);
    }
    ++frame;
  };
  for (int warm = 0; warm < 240; ++warm) { // every state and fade once, so the buffers are grown
    drive();
    e.RunFrame(1.f / 60);
  }
  for (auto _ : state) {
    state.PauseTiming();
    drive();
    state.ResumeTiming();
    anims.Animate(e);
  }
  // The inverted rate gives seconds per animator: a pass of 2 ms over 1,000 animators reads as 2
  // microseconds.
  state.counters["per_controller"] = benchmark::Counter(static_cast<double>(state.iterations()) * kAnimators,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Animator_1000)->Unit(benchmark::kMillisecond);

} // namespace
