// Skinned renderers headless (the null renderer does all the work but the drawing): the palette
// and the box follow the bones, one cull a renderer, one draw a sub-mesh.

#include "SkinnedFigure.h"
#include "support/HeadlessEngine.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSystem.h"

namespace {

using testing_support::Figure;
using testing_support::FigurePart;
using testing_support::HeadlessEngine;

class SkinnedMeshTest : public HeadlessEngine {
protected:
  engine::RenderSystem& render = engine.AddSystem<engine::RenderSystem>(engine);
  engine::MaterialPtr red = engine::MakeMaterial({1, 0, 0, 1}), blue = engine::MakeMaterial({0, 0, 1, 1}),
                      glass = engine::MakeMaterial({0.5f, 0.7f, 0.9f, 0.4f});
  // One part a bone for the pose checks; the arm's is well off the bone and turned.
  std::vector<FigurePart> parts = {{0, {0.3f, 0.5f, 0.2f}, {0, 0.2f, 0}, {0, 30, 0}, red},
                                   {1, {0.1f, 0.4f, 0.1f}, {0.1f, -0.25f, 0.05f}, {10, 0, 20}, blue}};

  // Where the part of a bone puts one of its vertices now, as ordinary renderers would draw it.
  glm::vec3 Expected(const Figure& f, int bone, const glm::vec3& partPosition) const {
    const engine::SceneObject* b = bone == 0 ? f.body : f.arm;
    return glm::vec3(b->transform.localToWorldMatrix() * testing_support::PartPose(parts[static_cast<size_t>(bone)]) *
                     glm::vec4(partPosition, 1));
  }
};

TEST_F(SkinnedMeshTest, ThePaletteAndTheBoxFollowTheBonesInAnyPose) {
  Figure f = testing_support::MakeFigure(engine, parts, true);
  const struct {
    const char* name;
    void (*pose)(Figure&);
  } poses[] = {
      {"as built", [](Figure&) {}},
      {"arm raised",
       [](Figure& f) {
         f.arm->transform.SetLocalEulerAngles({0, 0, 90});
       }},
      {"carried off and turned",
       [](Figure& f) {
         f.root->transform.SetPositionAndRotation({5, 0, -3}, engine::Transform::Euler({0, 135, 0}));
         f.body->transform.SetLocalEulerAngles({70, 0, 0});
       }},
      {"limp, the arm flung off on its own",
       [](Figure& f) {
         f.arm->transform.SetParent(&f.root->transform, true);
         f.arm->transform.SetPosition(f.arm->transform.position() + glm::vec3(1.5f, -0.8f, 2));
         f.arm->transform.SetRotation(engine::Transform::Euler({40, 200, -75}));
       }},
      {"the flung arm grown to three times its size", [](Figure& f) { f.arm->transform.SetLocalScale(glm::vec3(3)); }},
  };
  for (const auto& p : poses) {
    SCOPED_TRACE(p.name);
    p.pose(f);
    Step(); // the render system works the palette out once a frame
    const engine::Bounds& box = f.skin->worldBounds();
    int checked = 0;
    for (const engine::SkinnedSubMesh& sub : f.skin->subMeshes())
      for (size_t i = 0; i < sub.mesh->vertices().size(); ++i) {
        const engine::SkinVertex& s = sub.mesh->skin()[i];
        const int bone = static_cast<int>(s.bone);
        const glm::vec3 drawn =
            glm::vec3(f.skin->palette()[static_cast<size_t>(bone)] * glm::vec4(sub.mesh->vertices()[i].position, 1));
        EXPECT_LT(glm::distance(drawn, Expected(f, bone, s.partPosition)), 1e-4f);
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(drawn, box.min)) && glm::all(glm::lessThanEqual(drawn, box.max)))
            << "the box holds every vertex";
        ++checked;
      }
    EXPECT_GT(checked, 0);
  }
}

TEST_F(SkinnedMeshTest, ADestroyedBonesPartsAreNotDrawnAndTheBoxForgetsThem) {
  Figure f = testing_support::MakeFigure(engine, parts, true);
  f.arm->transform.SetLocalPosition({30, 0, 0});
  Step();
  ASSERT_GT(f.skin->worldBounds().max.x, 29);
  engine.Destroy(f.arm);
  Step(2); // gone at the end of the first frame
  EXPECT_LT(f.skin->worldBounds().max.x, 1);
  const glm::mat4& gone = f.skin->palette()[1];
  EXPECT_EQ(glm::mat3(gone), glm::mat3(0)) << "every vertex of the arm at one point: no triangle has an area";
}

TEST_F(SkinnedMeshTest, EachViewCullsItOnceAndDrawsOneMeshAMaterial) {
  // Two parts in red (one sub-mesh), one in blue, a blended one: three draws a view, two shadows.
  parts.push_back({1, glm::vec3(0.1f), {0, -0.5f, 0}, {}, red});
  parts.push_back({0, {0.2f, 0.05f, 0.05f}, {0, 0.4f, 0.12f}, {}, glass});
  Figure f = testing_support::MakeFigure(engine, parts, true);
  ASSERT_EQ(f.skin->subMeshes().size(), 3u);
  auto* camera = Make("Camera")->AddComponent<engine::Camera>();
  camera->object().SetTag("MainCamera");
  camera->transform().SetPosition({0, 1, -5});
  Make("Sun")->AddComponent<engine::Light>()->transform().SetEulerAngles({50, 20, 0});
  const struct {
    const char* name;
    glm::vec3 figureAt;
    uint32_t cullingMask;
    bool castShadows;
    int drawn, culled, shadows;
  } cases[] = {
      {"in view", {0, 0, 0}, ~0u, true, 3, 0, 2},
      {"in view, casting no shadow", {0, 0, 0}, ~0u, false, 3, 0, 0},
      {"behind the camera, still in the sun's slice", {0, 0, -8}, ~0u, true, 0, 3, 2},
      {"far off to the side", {400, 0, 0}, ~0u, true, 0, 3, 0},
      {"on a layer the camera does not draw", {0, 0, 0}, ~(1u << 13), true, 0, 0, 0},
  };
  f.root->SetLayer(13);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.root->transform.SetPosition(c.figureAt);
    camera->cullingMask = c.cullingMask;
    f.skin->castShadows = c.castShadows;
    Step();
    EXPECT_EQ(render.stats().meshesDrawn, c.drawn);
    EXPECT_EQ(render.stats().meshesCulled, c.culled);
    EXPECT_EQ(render.stats().shadowCasters, c.shadows) << "the blended sub-mesh casts none";
  }
  // A second view draws it again: one draw a sub-mesh a view.
  camera->cullingMask = ~0u;
  f.root->transform.SetPosition({0, 0, 0});
  auto* second = Make("Second")->AddComponent<engine::Camera>();
  second->transform().SetPosition({0, 1, 6});
  second->transform().LookAt({0, 1, 0});
  Step();
  EXPECT_EQ(render.stats().meshesDrawn, 6);
}

} // namespace
