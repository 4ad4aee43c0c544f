// Static batching: static boxes of one material merge into a draw per cell that is still culled;
// members leave and join; what may not merge (blended, dynamic) keeps its own draws. Headless
// (the frame is built the same with the null renderer), and the picture in a real window.

#include "WindowTest.h"
#include "support/HeadlessEngine.h"

#include "platform/render/Camera.h"
#include "platform/render/FirstPersonView.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

#include <vector>

namespace {

using testing_support::HeadlessEngine;

class StaticBatchTest : public HeadlessEngine {
protected:
  engine::RenderSystem& render = engine.AddSystem<engine::RenderSystem>(engine);
  engine::Camera* camera = Make("Camera")->AddComponent<engine::Camera>();

  // A static unit box at `at` with `material`, on `layer`.
  engine::MeshRenderer* Box(const glm::vec3& at, const engine::MaterialPtr& material, bool isStatic = true,
                            int layer = 0) {
    auto* o = Make("Box");
    o->transform.SetPosition(at);
    o->SetLayer(layer);
    auto* r = o->AddComponent<engine::MeshRenderer>(engine::Mesh::Primitive(engine::PrimitiveType::Box), material);
    r->SetStatic(isStatic);
    return r;
  }
  // 500 boxes 4 m apart over 100 m x 80 m from the origin.
  std::vector<engine::MeshRenderer*> Yard(const engine::MaterialPtr& material) {
    std::vector<engine::MeshRenderer*> boxes;
    for (int i = 0; i < 500; ++i)
      boxes.push_back(Box({static_cast<float>(i % 25) * 4, 0.5f, static_cast<float>(i / 25) * 4}, material));
    return boxes;
  }
  void LookDownOnEverything() {
    camera->transform().SetPosition({50, 300, 40});
    camera->transform().SetEulerAngles({90, 0, 0});
  }
};

TEST_F(StaticBatchTest, AYardOfBoxesIsAFewDrawsThatStillCull) {
  Yard(engine::MakeMaterial({0.6f, 0.5f, 0.4f, 1}));
  LookDownOnEverything();
  Step();
  // 100 m x 80 m over 32 m cells: 4 x 3 cells.
  EXPECT_EQ(render.stats().staticBatches, 12);
  EXPECT_EQ(render.stats().meshesDrawn, 12);
  EXPECT_EQ(render.stats().meshesCulled, 0);
  // From a corner with a short far plane, most of the yard is out of view.
  camera->transform().SetPosition({-2, 1.6f, -2});
  camera->transform().SetEulerAngles({0, 45, 0});
  camera->farClipPlane = 40;
  Step();
  EXPECT_LT(render.stats().meshesDrawn, 6);
  EXPECT_GT(render.stats().meshesCulled, 6);
}

TEST_F(StaticBatchTest, MaterialsLayersAndBlendingKeepTheirOwnDraws) {
  auto stone = engine::MakeMaterial({0.5f, 0.5f, 0.5f, 1}), wood = engine::MakeMaterial({0.5f, 0.3f, 0.1f, 1});
  auto glass = engine::MakeMaterial({0.5f, 0.7f, 0.9f, 0.4f});
  for (int i = 0; i < 4; ++i) Box({static_cast<float>(i), 0, 10}, stone);
  for (int i = 0; i < 3; ++i) Box({static_cast<float>(i), 2, 10}, wood);
  Box({0, 4, 10}, glass);                                  // blended: never merged
  Box({2, 4, 10}, stone, false);                           // dynamic
  Box({4, 4, 10}, stone, true, engine::kFirstPersonLayer); // its own layer
  camera->transform().SetPosition({2, 2, -10});
  Step();
  EXPECT_EQ(render.stats().staticBatches, 3) << "stone, wood, and stone on the other layer";
  EXPECT_EQ(render.stats().meshesDrawn, 5) << "3 batches, the glass and the dynamic box";
  camera->cullingMask &= ~(1u << engine::kFirstPersonLayer);
  Step();
  EXPECT_EQ(render.stats().meshesDrawn, 4) << "the culling mask applies to batches";
}

TEST_F(StaticBatchTest, MembersLeaveAndJoinAndCanTurnDynamic) {
  auto stone = engine::MakeMaterial({0.5f, 0.5f, 0.5f, 1});
  std::vector<engine::MeshRenderer*> boxes = Yard(stone);
  LookDownOnEverything();
  Step();
  ASSERT_EQ(render.stats().staticBatches, 12);
  // Emptying the first cell (x and z below 32 m) drops its batch.
  for (engine::MeshRenderer* b : boxes)
    if (b->transform().position().x < 32 && b->transform().position().z < 32) b->object().SetActive(false);
  Step();
  EXPECT_EQ(render.stats().staticBatches, 11);
  boxes.front()->object().SetActive(true);
  Step();
  EXPECT_EQ(render.stats().staticBatches, 12);
  boxes.back()->SetStatic(false);
  Step();
  EXPECT_EQ(render.stats().meshesDrawn, 13) << "twelve batches and the one that turned dynamic";
}

TEST_F(StaticBatchTest, APropPlacedRightAfterItWasMadeIsDrawnWhereItStands) {
  engine::MeshRenderer* box = Box({0, 0, 0}, engine::MakeMaterial(glm::vec4(1)));
  box->transform().SetPosition({200, 0, 0}); // in the same frame, as a builder places a spawned prop
  camera->transform().SetPosition({200, 0, -10});
  Step();
  EXPECT_EQ(render.stats().meshesDrawn, 1);
  camera->transform().SetPosition({0, 0, -10});
  Step();
  EXPECT_EQ(render.stats().meshesDrawn, 0);
}

TEST_F(StaticBatchTest, TheShadowPassTakesOnlyWhatCastsAndNothingWhenOff) {
  Make("Sun")->AddComponent<engine::Light>()->transform().SetEulerAngles({50, 30, 0});
  auto stone = engine::MakeMaterial({0.5f, 0.5f, 0.5f, 1});
  for (int i = 0; i < 3; ++i) Box({static_cast<float>(i) * 2, 0, 5}, stone, false);
  Box({0, 0, 8}, stone, false)->castShadows = false;
  Box({2, 0, 8}, engine::MakeMaterial({1, 1, 1, 0.5f}), false); // blended: casts nothing
  Box({4, 0, 8}, stone, true, engine::kFirstPersonLayer);
  camera->cullingMask &= ~(1u << engine::kFirstPersonLayer); // the weapon's layer casts no world shadow
  Step();
  EXPECT_EQ(render.stats().shadowCasters, 3);
  render.settings().shadows = false;
  Step();
  EXPECT_EQ(render.stats().shadowCasters, 0) << "no shadow pass at all";
}

TEST_F(StaticBatchTest, EffectsOnTheWeaponLayerAreDrawnOnlyInTheFirstPersonPass) {
  camera->transform().SetPosition({0, 1, -5});
  engine::AddFirstPersonCamera(*camera);
  auto line = [&](int layer) {
    auto* o = Make("Trace");
    o->SetLayer(layer);
    o->AddComponent<engine::LineRenderer>();
  };
  line(0);
  line(engine::kFirstPersonLayer);
  Step();
  EXPECT_EQ(render.stats().cameras, 2);
  EXPECT_EQ(render.stats().lineSegments, 2) << "each line once, by the camera that draws its layer";
}

using StaticBatchPicture = testing_support::WindowTest;

TEST_F(StaticBatchPicture, MergedBoxesLookLikeTheBoxesAndLeaveWhenTheirObjectDoes) {
  auto stone = engine::MakeMaterial({0.9f, 0.2f, 0.2f, 1});
  auto* left = engine::CreatePrimitive(engine, engine::PrimitiveType::Box, glm::vec4(1));
  left->transform.SetPosition({0.5f, 0, 0}); // both in the same cell
  auto* right = engine::CreatePrimitive(engine, engine::PrimitiveType::Box, glm::vec4(1));
  right->transform.SetPosition({3.5f, 0, 0});
  right->transform.SetLocalScale({-1, 1, 1}); // mirrored: its faces must still face out
  for (auto* o : {left, right}) {
    auto* r = o->GetComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(stone);
    r->SetStatic(true);
  }
  camera->transform().SetPosition({2, 0, -5});
  const glm::ivec2 l = PixelOf({0.5f, 0, -0.5f}), r = PixelOf({3.5f, 0, -0.5f});
  const testing_support::Png both = Shoot("both.png");
  EXPECT_EQ(render->stats().staticBatches, 1);
  EXPECT_GT(both.Rgb(l.x, l.y).r, 0.5f);
  EXPECT_GT(both.Rgb(r.x, r.y).r, 0.5f) << "the mirrored box's front is drawn";
  left->SetActive(false);
  const testing_support::Png one = Shoot("one.png");
  EXPECT_NEAR(one.Rgb(l.x, l.y).b, testing_support::kSky.b, 0.02f) << "gone from the batch";
  EXPECT_GT(one.Rgb(r.x, r.y).r, 0.5f);
}

} // namespace
