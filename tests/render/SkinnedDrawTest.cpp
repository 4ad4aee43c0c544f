// A skinned figure drawn in a real window looks exactly as the same parts drawn as ordinary
// renderers: box-mapped texture in each part's own metres, worn edges on each part's own box, the
// blended part, lighting and the shadow it casts; and it moves with its bones on the GPU.

#include "SkinnedFigure.h"
#include "WindowTest.h"

#include "platform/render/ProceduralTexture.h"

namespace {

using testing_support::Figure;
using testing_support::FigurePart;
using testing_support::Png;

class SkinnedDrawTest : public testing_support::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (IsSkipped()) return;
    auto* ground = engine::CreatePrimitive(engine, engine::PrimitiveType::Box, {0.8f, 0.75f, 0.6f, 1}, "Ground");
    ground->transform.SetPosition({0, -0.05f, 0});
    ground->transform.SetLocalScale({10, 0.1f, 10});
    camera->transform().SetPosition({0.35f, 1.25f, -1.2f});
    camera->transform().LookAt({0.3f, 1.05f, 0});
    sun->transform().SetEulerAngles({45, 30, 0});
    auto worn = engine::MakeTexturedMaterial(*engine::FindTextureRecipe("camo-sand"));
    worn->wearColor = {1, 1, 0, 1}; // loud, so a worn edge in the wrong place shows
    parts = {{0, {0.4f, 0.5f, 0.3f}, {0, 0.15f, 0}, {0, 25, 0}, worn},
             {1, {0.14f, 0.45f, 0.14f}, {0.05f, -0.2f, 0}, {10, 0, 15}, worn, {0.03f, -0.05f, 0}},
             {1, glm::vec3(0.15f), {0.05f, -0.5f, 0}, {}, engine::MakeMaterial({0.9f, 0.1f, 0.1f, 1})},
             {0, {0.3f, 0.06f, 0.05f}, {0, 0.3f, -0.17f}, {}, engine::MakeMaterial({0.3f, 0.6f, 0.9f, 0.45f})}};
  }
  // The arm raised and the whole figure turned a little: far from the pose the meshes were made in.
  static void Pose(Figure& f) {
    f.root->transform.SetPositionAndRotation({0.1f, 0, 0.2f}, engine::Transform::Euler({0, -20, 0}));
    f.arm->transform.SetLocalEulerAngles({-20, 0, 45});
  }
  // Pixels whose colour differs by more than a few steps.
  static int Differing(const Png& a, const Png& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) {
        const glm::vec3 d = glm::abs(a.Rgb(x, y) - b.Rgb(x, y));
        n += std::max({d.r, d.g, d.b}) > 0.06f ? 1 : 0;
      }
    return n;
  }
  std::vector<FigurePart> parts;
};

TEST_F(SkinnedDrawTest, LooksAsItsPartsDrawnOneByOneAndMovesWithItsBones) {
  Figure plain = testing_support::MakeFigure(engine, parts, false);
  Pose(plain);
  const Png expected = Shoot("parts.png");
  ASSERT_TRUE(expected.data);
  engine.Destroy(plain.root);
  Figure skinned = testing_support::MakeFigure(engine, parts, true);
  Pose(skinned);
  const Png drawn = Shoot("skinned.png");
  ASSERT_TRUE(drawn.data);

  // The figure is on screen in its colours: the red block on the raised arm, the camouflage body.
  int redPixels = 0;
  for (int y = 0; y < drawn.height; ++y)
    for (int x = 0; x < drawn.width; ++x) {
      const glm::vec3 c = drawn.Rgb(x, y);
      redPixels += c.r > 0.3f && c.g < c.r * 0.4f && c.b < c.r * 0.4f ? 1 : 0;
    }
  EXPECT_GT(redPixels, 50);
  const glm::ivec2 body = PixelOf(skinned.body->transform.TransformPoint({0, 0.15f, -0.15f}));
  EXPECT_GT(glm::distance(drawn.Rgb(body.x, body.y), glm::vec3(testing_support::kSky)), 0.2f);

  const int total = drawn.width * drawn.height;
  EXPECT_LT(Differing(expected, drawn), total / 1000) << "the skinned figure looks as its parts do";
  // Moved on the GPU: the same figure in another pose is another picture.
  skinned.arm->transform.SetLocalEulerAngles({0, 0, 0});
  EXPECT_GT(Differing(drawn, Shoot("lowered.png")), total / 100);
}

} // namespace
