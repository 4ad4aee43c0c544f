// Hit particles by surface, bullet marks that fade and go back, tracers and the explosion effect.
#include "KitFixture.h"
#include "anim/AllocationCount.h"

#include "platform/kit/CombatTextOverlay.h"
#include "platform/kit/FadeOutDecals.h"
#include "platform/kit/ImpactEffects.h"
#include "platform/kit/PositionalAudio.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Text.h"

namespace {

using engine::SceneObject;
using engine::Surface;

// Drives one ImpactEffects component in a headless scene and checks what a hit leaves behind:
// particles, a sound, a pooled mark, a tracer or an explosion. SetUp makes the pool and the audio
// object before the component and then steps once, so the tests begin with both in place. Wall and
// HitOn build a collider and a hand-filled raycast hit, so no ray is cast. Marks are followed
// through the pool's active count, while emitters, tracers and the flash are read from the
// component itself.
class ImpactEffectsTest : public kit_testing::KitFixture {
protected:
  engine::ImpactEffects* fx = nullptr;
  void SetUp() override {
    Pool();
    Make("Audio")->AddComponent<engine::PositionalAudio>();
    fx = Make("Weapon")->AddComponent<engine::ImpactEffects>();
    Step();
  }
  SceneObject* Wall(std::string tag = "Untagged", int layer = 0) {
    SceneObject* o = Make("Wall");
    o->SetTag(std::move(tag));
    o->SetLayer(layer);
    o->AddComponent<engine::BoxCollider>();
    return o;
  }
  engine::RaycastHit HitOn(SceneObject* o, glm::vec3 point = {0, 1, -0.5f}) {
    engine::RaycastHit hit;
    hit.object = o;
    hit.collider = o->GetComponent<engine::Collider>();
    hit.transform = &o->transform;
    hit.point = point;
    hit.normal = {0, 0, -1};
    return hit;
  }
  // The pooled object is a container whose first child carries the fade, so alpha is read from the
  // child while the active state and the parent are read from the container.
  engine::FadeOutDecals* MarkOf(SceneObject* container) {
    return container->transform.GetChild(0)->object().GetComponent<engine::FadeOutDecals>();
  }
};

TEST_F(ImpactEffectsTest, EachSurfaceThrowsItsOwnParticles) {
  struct Case {
    const char* tag;
    int layer;
    Surface expected;
  };
  // Untagged on layer 0 falls back to Concrete, but Untagged on the water layer must still give
  // Water, so the layer can decide where the tag says nothing.
  const Case cases[] = {
      {"Untagged", 0, Surface::Concrete},
      {"Metal", 0, Surface::Metal},
      {"Wood", 1, Surface::Wood},
      {"Sand", 10, Surface::Sand},
      {"Flesh", 13, Surface::Flesh},
      {"Water", 0, Surface::Water},
      {"Untagged", engine::kWaterLayer, Surface::Water},
  };
  for (const Case& c : cases) {
    SceneObject* wall = Wall(c.tag, c.layer);
    Step(60); // every earlier particle has died
    fx->ImpactEffect(wall->GetComponent<engine::Collider>(), {0, 1, 0}, false, false, {0, 0, -1});
    // Goes through every surface, not just the expected one, so particles from a wrong emitter
    // fail as well.
    for (int s = 0; s < engine::kSurfaceCount; ++s) {
      const bool mine = static_cast<Surface>(s) == c.expected;
      EXPECT_EQ(fx->emitter(static_cast<Surface>(s)).particleCount() > 0, mine)
          << c.tag << " layer " << c.layer << " surface " << s;
    }
    EXPECT_TRUE(fx->lastClip()) << c.tag << ": a sound with every impact";
  }
}

TEST_F(ImpactEffectsTest, MarkStaysFadesAndGoesBackToThePool) {
  SceneObject* wall = Wall();
  Step();
  fx->BulletMarks(HitOn(wall), false);
  const auto& pool = Pool();
  ASSERT_EQ(pool.activeCount(fx->markPoolIndex), 1);
  SceneObject* container = nullptr;
  // The mark is found as the active child of the pool, which relies on a placed mark staying
  // parented there. If several were active the last would win, hence the count of one asserted
  // first.
  for (int i = 0; i < pool.transform().childCount(); ++i)
    if (pool.transform().GetChild(i)->object().activeSelf()) container = &pool.transform().GetChild(i)->object();
  ASSERT_NE(container, nullptr);
  EXPECT_NEAR(container->transform.position().z, -0.5f - engine::ImpactEffects::kMarkOffset, 1e-5f)
      << "just off the surface, toward the shooter";
  engine::FadeOutDecals* mark = MarkOf(container);

  // The waits add up from the shot: 9.5 s is still opaque, 10.4 s is inside the fade, 11.4 s is
  // past its end at 11 s, and 20.4 s is past the twenty seconds a mark stays placed.
  StepSeconds(9.5);
  EXPECT_FLOAT_EQ(mark->alpha(), 1.f) << "opaque for ten seconds";
  StepSeconds(0.9);
  EXPECT_LT(mark->alpha(), 1.f);
  StepSeconds(1.0);
  EXPECT_FLOAT_EQ(mark->alpha(), 0.f) << "faded over one second";
  EXPECT_TRUE(container->activeSelf()) << "still placed until twenty seconds";
  StepSeconds(9.0);
  EXPECT_FALSE(container->activeSelf());
  EXPECT_EQ(container->transform.parent(), &pool.transform());

  // The copy went back with alpha 0, so reuse has to reset it; otherwise the new mark would be
  // placed but invisible.
  fx->BulletMarks(HitOn(wall), false);
  EXPECT_TRUE(container->activeSelf()) << "handed out again";
  EXPECT_FLOAT_EQ(mark->alpha(), 1.f);
}

TEST_F(ImpactEffectsTest, NoMarkOnFleshWaterOrFromAKnife) {
  struct Case {
    const char* tag;
    bool melee;
  };
  // The third case uses a surface that does take marks from shots, so only the melee flag can hold
  // it back. Marks are not cleared between cases, so one placed wrongly would fail the later cases
  // too.
  for (const Case& c : {Case{"Flesh", false}, Case{"Water", false}, Case{"Untagged", true}}) {
    fx->BulletMarks(HitOn(Wall(c.tag)), c.melee);
    EXPECT_EQ(Pool().activeCount(fx->markPoolIndex), 0) << c.tag << " melee " << c.melee;
  }
}

using ImpactEffectsWithoutPoolTest = kit_testing::KitFixture;

// Uses the plain fixture, where the pool object does not exist until Pool() is first called. The
// component therefore starts without one and its mark index stays negative.
TEST_F(ImpactEffectsWithoutPoolTest, PoolMadeLaterStillGetsTheMarks) {
  auto* fx = Make("Weapon")->AddComponent<engine::ImpactEffects>();
  Step();
  EXPECT_LT(fx->markPoolIndex, 0);
  SceneObject* wall = Make("Wall");
  wall->AddComponent<engine::BoxCollider>();
  Step();
  engine::RaycastHit hit;
  hit.object = wall;
  hit.collider = wall->GetComponent<engine::Collider>();
  hit.normal = {0, 0, -1};
  fx->BulletMarks(hit, false); // no pool yet: nothing, and no crash
  Pool();
  Step();
  // The index is checked only after this call, so the marks may be registered either in the step
  // above or here.
  fx->BulletMarks(hit, false);
  ASSERT_GE(fx->markPoolIndex, 0);
  EXPECT_EQ(Pool().activeCount(fx->markPoolIndex), 1);
}

TEST_F(ImpactEffectsTest, TracerRunsAlongTheShotThenHides) {
  // The direction has length 2 and the tracer length is 10, yet the end is (1, 1, 1) + 10 * (0, 0,
  // 1) = (1, 1, 11): the direction is normalised before the length is applied.
  fx->BulletTracers({0, 0, 2}, {1, 1, 1}, 10, 0, true);
  fx->BulletTracers({0, 0, 1}, {0, 0, 0}, -3, 0, false);
  const engine::LineRenderer& player = fx->tracer(0);
  const engine::LineRenderer& enemy = fx->tracer(1);
  EXPECT_TRUE(player.enabled());
  EXPECT_EQ(player.GetPosition(1), glm::vec3(1, 1, 11));
  EXPECT_EQ(enemy.GetPosition(1), glm::vec3(0, 0, engine::ImpactEffects::kDefaultTracerLength))
      << "a non-positive length takes the default";
  EXPECT_NE(player.startColor, enemy.startColor);
  Step(6);
  EXPECT_FALSE(player.enabled());
  EXPECT_FALSE(enemy.enabled());
}

TEST_F(ImpactEffectsTest, ExplosionFlashesSmokesAndFades) {
  fx->Explosion({4, 0, 4});
  EXPECT_TRUE(fx->flash().enabled());
  EXPECT_GT(fx->smoke().particleCount(), 0);
  EXPECT_GT(fx->debris().particleCount(), 0);
  // Half a second at 60 steps a second. Only the flash is followed to its end; smoke and debris
  // are checked just at the start.
  Step(30);
  EXPECT_FALSE(fx->flash().enabled());
}

TEST_F(ImpactEffectsTest, FloatingDamageIsBetweenHalfTheWeaponsDamageAndAllOfIt) {
  SceneObject* cam = Make("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<engine::Camera>();
  auto* overlay = Make("CombatText")->AddComponent<engine::CombatTextOverlay>(1);
  SceneObject* gun = Make("guninEnemyHand");
  gun->transform.SetPosition({0, 1, 8});
  Step();
  // The overlay has a single text and no step runs between the calls, so each number takes over
  // the last one. That is why slot 0 holds the newest value and one number is live at the end.
  for (int i = 0; i < 20; ++i) {
    fx->TriggerFloatingDamage(gun, 40);
    const int shown = std::stoi(overlay->textAt(0)->text);
    EXPECT_GE(shown, 20);
    EXPECT_LE(shown, 40);
  }
  EXPECT_EQ(overlay->liveCount(), 1);
}

TEST_F(ImpactEffectsTest, WarmImpactsAllocateNothing) {
  SceneObject* wall = Wall("Metal");
  Step();
  auto burst = [&] {
    for (int i = 0; i < 200; ++i) {
      fx->ImpactEffect(wall->GetComponent<engine::Collider>(), {0, 1, 0}, false, false, {0, 0, -1});
      fx->BulletMarks(HitOn(wall), false);
      fx->BulletTracers({0, 0, 1}, {0, 1, 0}, 5, 0, true);
    }
    Step();
  };
  // Two unmeasured bursts let buffers and pools reach their working size. The third is measured
  // with its closing step, so the frame update must not allocate either.
  burst();
  burst();
  const long before = anim_testing::AllocationCount();
  burst();
  EXPECT_EQ(anim_testing::AllocationCount() - before, 0);
}

} // namespace
