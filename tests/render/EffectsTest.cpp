// Materials, particles and what the frame gathers, headless (the null renderer).

#include "support/HeadlessEngine.h"

#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"

namespace {

using testing_support::HeadlessEngine;

class EffectsTest : public HeadlessEngine {
protected:
  engine::RenderSystem& render = engine.AddSystem<engine::RenderSystem>(engine);
};

TEST_F(EffectsTest, OwnMaterialIsCopiedOnceAndNamedColoursKeep) {
  auto shared = engine::MakeMaterial({1, 1, 1, 1});
  auto* a = Make("A")->AddComponent<engine::MeshRenderer>(engine::Mesh::Primitive(engine::PrimitiveType::Box), shared);
  auto* b = Make("B")->AddComponent<engine::MeshRenderer>(engine::Mesh::Primitive(engine::PrimitiveType::Box), shared);
  a->material().SetColor("_Color", {0.5f, 0.5f, 0.5f, 1});
  a->material().SetColor("_TintColor", {1, 0, 0, 0.5f});
  EXPECT_EQ(a->material().GetColor("_Color"), glm::vec4(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(a->material().DrawColor(), glm::vec4(0.5f, 0, 0, 0.5f));
  EXPECT_TRUE(a->material().transparent());
  EXPECT_EQ(b->sharedMaterial()->color, glm::vec4(1)); // the other renderer is untouched
  EXPECT_EQ(b->sharedMaterial()->GetColor("_TintColor"), glm::vec4(1));
  a->material().SetFloat("_Rotation", 90);
  EXPECT_FLOAT_EQ(a->material().GetFloat("_Rotation"), 90);
}

TEST_F(EffectsTest, ViewKeepsWhatIsInFrontAndOnItsLayers) {
  auto* cam = Make("Camera")->AddComponent<engine::Camera>();
  cam->cullingMask = ~(1u << 5);
  const struct {
    glm::vec3 position;
    int layer;
    bool drawn;
  } cases[] = {{{0, 0, 5}, 0, true}, {{0, 0, -5}, 0, false}, {{100, 0, 5}, 0, false}, {{0, 0, 5}, 5, false}};
  for (const auto& c : cases) {
    auto* o = engine::CreatePrimitive(engine, engine::PrimitiveType::Sphere, glm::vec4(1));
    o->transform.SetPosition(c.position);
    o->SetLayer(c.layer);
  }
  Step();
  EXPECT_EQ(render.stats().meshesDrawn, 1);
  EXPECT_EQ(render.stats().meshesCulled, 2); // the layer-masked one is not even considered
}

// A box whose centre is off to one side is still drawn when its size reaches into the view, on
// every side; the same box made small is not.
TEST_F(EffectsTest, ABoxReachingIntoTheViewFromAnySideIsDrawn) {
  Make("Camera")->AddComponent<engine::Camera>(); // looking down +Z from the origin
  const struct {
    glm::vec3 centre, size;
  } reaching[] = {{{40, 0, 10}, {80, 1, 1}},
                  {{-40, 0, 10}, {80, 1, 1}},
                  {{0, 40, 10}, {1, 80, 1}},
                  {{0, -40, 10}, {1, 80, 1}},
                  {{0, 0, -30}, {1, 1, 80}}};
  for (const auto& r : reaching) {
    for (const glm::vec3 size : {r.size, glm::vec3(1)}) {
      auto* box = engine::CreatePrimitive(engine, engine::PrimitiveType::Box, glm::vec4(1));
      box->transform.SetPosition(r.centre);
      box->transform.SetLocalScale(size);
    }
  }
  Step();
  EXPECT_EQ(render.stats().meshesDrawn, 5);
  EXPECT_EQ(render.stats().meshesCulled, 5);
}

// Each renderer's world box and matrix are kept between frames: a move of a parent or a new mesh
// must still bring it into view or out of it.
TEST_F(EffectsTest, TheViewFollowsAPartMovedWithItsParentAndAMeshGrownIntoView) {
  Make("Camera")->AddComponent<engine::Camera>();
  auto* body = Make("Body");
  auto* part = engine::CreatePrimitive(engine, engine::PrimitiveType::Box, glm::vec4(1));
  part->transform.SetParent(&body->transform, false);
  part->transform.SetLocalPosition({0, 0, 5});
  Step();
  ASSERT_EQ(render.stats().meshesDrawn, 1);
  body->transform.SetPosition({0, 0, -20}); // the part behind the camera now
  Step();
  EXPECT_EQ(render.stats().meshesDrawn, 0);
  EXPECT_EQ(render.stats().meshesCulled, 1);
  auto* mesh = part->GetComponent<engine::MeshRenderer>();
  EXPECT_FLOAT_EQ(mesh->worldBounds().center().z, -15);

  // A mesh reaching from behind the camera far in front of it: seen again, at the same pose.
  auto grown = engine::Mesh::Box({1, 1, 80});
  mesh->mesh = grown;
  Step();
  EXPECT_EQ(render.stats().meshesDrawn, 1);
  engine::Mesh stretched = *engine::Mesh::Box({1, 1, 1});
  grown->SetGeometry(stretched.vertices(), stretched.indices()); // shrunk back in place
  Step();
  EXPECT_EQ(render.stats().meshesDrawn, 0);
}

TEST_F(EffectsTest, ParticlesEmitAtTheRateAndDieAtTheirLifetime) {
  auto* ps = Make("Sparks")->AddComponent<engine::ParticleSystem>();
  ps->emissionRate = 30;
  ps->startLifetime = 0.5f;
  StepSeconds(0.4);
  EXPECT_NEAR(ps->particleCount(), 12, 1);
  StepSeconds(1);
  EXPECT_NEAR(ps->particleCount(), 15, 1); // steady: rate times lifetime
  ps->Stop();
  StepSeconds(0.6);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->maxParticles = 8;
  ps->Emit(20);
  EXPECT_EQ(ps->particleCount(), 8);
  Step();
  EXPECT_EQ(render.stats().particles, 8);
}

TEST_F(EffectsTest, ParticlesFlyInsideTheConeAndFall) {
  auto* ps = Make("Smoke")->AddComponent<engine::ParticleSystem>();
  ps->playOnAwake = false;
  ps->coneAngle = 10;
  ps->startSpeed = 4;
  ps->gravityModifier = 1;
  ps->transform().SetEulerAngles({0, 90, 0}); // +Z turned to +X
  ps->Emit(50);
  for (const engine::Particle& p : ps->particles())
    EXPECT_GT(glm::dot(glm::normalize(p.velocity), glm::vec3(1, 0, 0)), std::cos(glm::radians(10.5f)));
  StepSeconds(0.5);
  for (const engine::Particle& p : ps->particles()) EXPECT_LT(p.velocity.y, -3);
}

} // namespace
