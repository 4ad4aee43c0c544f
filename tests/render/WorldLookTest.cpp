// How the world looks, in a real window: textures at their size in metres, the sun's shadow, the
// hemisphere ambient, the sky and its rotation, and the first-person pass over the world.

#include "WindowTest.h"

#include "platform/render/FirstPersonView.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralTexture.h"
#include "platform/render/Sky.h"

#include <numeric>
#include <vector>

namespace {

using testing_support::Png;
using WorldLookTest = testing_support::WindowTest;

float Luminance(const glm::vec3& c) { return glm::dot(c, glm::vec3(0.299f, 0.587f, 0.114f)); }

// The repeat of a signal in samples: the first lag past the first dip whose autocorrelation peaks
// above half the signal's own.
float Period(const std::vector<float>& signal) {
  const float mean = std::accumulate(signal.begin(), signal.end(), 0.f) / static_cast<float>(signal.size());
  auto correlation = [&](size_t lag) {
    float sum = 0;
    for (size_t i = 0; i + lag < signal.size(); ++i) sum += (signal[i] - mean) * (signal[i + lag] - mean);
    return sum / static_cast<float>(signal.size() - lag);
  };
  const float zero = correlation(0);
  size_t lag = 1;
  while (lag < signal.size() / 2 && correlation(lag) > 0) ++lag;
  for (; lag + 1 < signal.size() / 2; ++lag) {
    const float c = correlation(lag);
    if (c > 0.5f * zero && c >= correlation(lag - 1) && c >= correlation(lag + 1)) return static_cast<float>(lag);
  }
  return 0;
}

TEST_F(WorldLookTest, BricksKeepTheirSizeInMetresOnEveryWall) {
  // The wall's face is 1 m ahead; the camera's pixels per metre there follow from its field of view.
  camera->transform().SetPosition({0, 0, -1});
  camera->fieldOfView = 60;
  const float pixelsPerMetre = 120.f / std::tan(glm::radians(30.f));
  const auto brick = *engine::FindTextureRecipe("brick");
  const struct {
    const char* name;
    bool isStatic, sized;
    glm::vec3 scale, turn;
  } cases[] = {
      {"a scaled box", false, false, {3, 2, 0.2f}, {0, 0, 0}},
      {"a box made at its size", false, true, {1, 1, 1}, {0, 0, 0}},
      {"a scaled box in a static batch", true, false, {3, 2, 0.2f}, {0, 0, 0}},
      {"a turned box in a static batch", true, false, {0.2f, 2, 3}, {0, 90, 0}},
      {"a long wall", false, false, {12, 2, 0.2f}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* wall = Make("Wall");
    wall->transform.SetLocalScale(c.scale);
    wall->transform.SetEulerAngles(c.turn);
    wall->transform.SetPosition({0, 0, 0.1f});
    auto mesh = c.sized ? engine::Mesh::Box({3, 2, 0.2f}) : engine::Mesh::Primitive(engine::PrimitiveType::Box);
    wall->AddComponent<engine::MeshRenderer>(mesh, engine::MakeTexturedMaterial(brick))->SetStatic(c.isStatic);
    const Png png = Shoot();
    ASSERT_TRUE(png.data);
    // Courses: every row's brightness down the middle; joints: each row along, summed.
    std::vector<float> down;
    for (int y = 0; y < png.height; ++y) {
      float sum = 0;
      for (int x = 60; x < 260; ++x) sum += Luminance(png.Rgb(x, y));
      down.push_back(sum);
    }
    std::vector<float> across(static_cast<size_t>(png.width), 0.f);
    for (int y = 0; y < png.height; ++y)
      for (int x = 0; x < png.width; ++x) across[static_cast<size_t>(x)] += Luminance(png.Rgb(x, y));
    EXPECT_NEAR(Period(down) / pixelsPerMetre, 0.08f, 0.006f) << "a course is 7 cm of brick and 1 cm of mortar";
    // Along a course the joints repeat every 23 cm, shifted half a brick on the next course: the
    // rows' sum repeats every half brick.
    EXPECT_NEAR(Period(across) / pixelsPerMetre, 0.115f, 0.01f);
    wall->SetActive(false);
  }
}

TEST_F(WorldLookTest, TheSunCastsAShadowUnlessShadowsAreOff) {
  sun->transform().SetEulerAngles({60, 0, 0});   // down and along +Z
  camera->transform().SetPosition({0, 8, 0.5f}); // straight down, so the ground behind the box shows
  camera->transform().SetEulerAngles({90, 0, 0});
  auto* ground = engine::CreatePrimitive(engine, engine::PrimitiveType::Plane, glm::vec4(0.8f, 0.8f, 0.8f, 1));
  ground->transform.SetLocalScale({2, 1, 2});
  engine::CreatePrimitive(engine, engine::PrimitiveType::Box, {1, 0, 0, 1})->transform.SetPosition({0, 0.5f, 0});
  // Its shadow reaches 1 m / tan 60 = 58 cm past its back face.
  const glm::ivec2 shaded = PixelOf({0, 0, 0.8f}), open = PixelOf({2.5f, 0, 0.8f});
  const Png on = Shoot("on.png");
  EXPECT_GT(render->stats().shadowCasters, 0);
  render->settings().shadows = false;
  const Png off = Shoot("off.png");
  EXPECT_EQ(render->stats().shadowCasters, 0);
  ASSERT_TRUE(on.data && off.data);
  EXPECT_LT(Luminance(on.Rgb(shaded.x, shaded.y)), 0.6f * Luminance(off.Rgb(shaded.x, shaded.y)))
      << "the ground behind the box is in its shadow";
  EXPECT_NEAR(Luminance(on.Rgb(open.x, open.y)), Luminance(off.Rgb(open.x, open.y)), 0.02f)
      << "open ground is lit the same either way";
}

TEST_F(WorldLookTest, HemisphereAmbientLightsFacesFromTheSkyAndTheGround) {
  sun->intensity = 0; // ambient only
  render->settings().ambientMode = engine::AmbientMode::Hemisphere;
  render->settings().ambientSkyColor = {0, 0, 1, 1};
  render->settings().ambientGroundColor = {1, 0, 0, 1};
  camera->transform().SetPosition({0, 3, -4});
  camera->transform().SetEulerAngles({35, 0, 0});
  engine::CreatePrimitive(engine, engine::PrimitiveType::Box, glm::vec4(1))->transform.SetLocalScale(glm::vec3(2));
  const Png png = Shoot();
  ASSERT_TRUE(png.data);
  const glm::ivec2 topFace = PixelOf({0, 1, 0}), frontFace = PixelOf({0, 0, -1});
  const glm::vec3 top = png.Rgb(topFace.x, topFace.y), front = png.Rgb(frontFace.x, frontFace.y);
  EXPECT_GT(top.b, 0.9f);
  EXPECT_LT(top.r, 0.1f);
  EXPECT_NEAR(front.r, 0.5f, 0.06f) << "a wall sees half sky, half ground";
  EXPECT_NEAR(front.b, 0.5f, 0.06f);
}

TEST_F(WorldLookTest, TheSkyIsDrawnBehindTheWorldAndItsRotationTurnsIt) {
  camera->clearFlags = engine::CameraClear::Skybox;
  camera->transform().SetEulerAngles({-30, 0, 0}); // looking up into the clouds
  engine::SkyLook look;
  look.zenith = {0.1f, 0.2f, 0.8f, 1};
  look.clouds = 0.6f;
  render->settings().skybox = engine::MakeSkyMaterial(look);
  engine::CreatePrimitive(engine, engine::PrimitiveType::Box, {1, 0, 0, 1})->transform.SetPosition({0, 2.5f, 0});
  auto differing = [](const Png& a, const Png& b) {
    int n = 0;
    for (int y = 0; y < a.height; y += 2)
      for (int x = 0; x < a.width; x += 2)
        if (glm::length(a.Rgb(x, y) - b.Rgb(x, y)) > 0.05f) ++n;
    return static_cast<float>(n) / static_cast<float>(a.width * a.height / 4);
  };
  const Png still = Shoot("still.png");
  render->settings().skybox->SetFloat(engine::kSkyRotation, 90);
  const Png turned = Shoot("turned.png");
  render->settings().skybox->SetFloat(engine::kSkyRotation, 360);
  const Png round = Shoot("round.png");
  ASSERT_TRUE(still.data && turned.data && round.data);
  EXPECT_GT(differing(still, turned), 0.05f) << "the clouds moved";
  EXPECT_LT(differing(still, round), 0.01f) << "a full turn is where it started";
  const glm::ivec2 box = PixelOf({0, 2.5f, -0.5f});
  EXPECT_GT(still.Rgb(box.x, box.y).r, 0.4f) << "the world is drawn over the sky";
  EXPECT_LT(still.Rgb(box.x, box.y).b, 0.2f);
}

TEST_F(WorldLookTest, TheHeldWeaponDrawsOverTheWallWithItsOwnProjection) {
  camera->transform().SetPosition({0, 0, 0});
  camera->fieldOfView = 65;
  render->settings().shadows = false; // the wall would shade what reaches through it
  engine::Camera* hands = engine::AddFirstPersonCamera(*camera);
  auto* wall = engine::CreatePrimitive(engine, engine::PrimitiveType::Box, {1, 0, 0, 1}, "Wall");
  wall->transform.SetLocalScale({4, 4, 0.2f});
  wall->transform.SetPosition({0, 0, 0.6f}); // its face 50 cm ahead
  auto held = [&](glm::vec3 at, glm::vec3 size, glm::vec4 color) {
    auto* part = engine::CreatePrimitive(engine, engine::PrimitiveType::Box, color, "Held");
    part->transform.SetParent(&hands->transform(), false);
    part->transform.SetLocalPosition(at);
    part->transform.SetLocalScale(size);
    part->SetLayer(engine::kFirstPersonLayer);
  };
  held({0, 0, 1}, {0.1f, 0.1f, 0.1f}, {0, 1, 0, 1});             // a metre out: inside the wall
  held({-0.02f, 0, 0.05f}, {0.01f, 0.01f, 0.01f}, {0, 0, 1, 1}); // 5 cm out: nearer than the world's near plane
  const Png png = Shoot();
  ASSERT_TRUE(png.data);
  EXPECT_EQ(render->stats().meshesDrawn, 3) << "the world camera draws the wall only";
  EXPECT_GT(png.Rgb(160, 120).g, 0.6f) << "drawn after the world, on cleared depth";
  EXPECT_LT(png.Rgb(160, 120).r, 0.2f);
  // Its height on screen follows the first-person field of view, not the world camera's.
  int green = 0;
  for (int y = 0; y < png.height; ++y)
    if (png.Rgb(160, y).g > 0.4f && png.Rgb(160, y).r < 0.3f) ++green;
  const float expected = 0.1f / (2 * 0.95f * std::tan(glm::radians(engine::kFirstPersonFieldOfView * 0.5f))) * 240;
  EXPECT_NEAR(static_cast<float>(green), expected, 2.f);
  const glm::vec3 nearPoint = hands->WorldToScreenPoint(hands->transform().TransformPoint({-0.02f, 0, 0.05f}));
  const glm::vec3 pin = png.Rgb(static_cast<int>(nearPoint.x), 239 - static_cast<int>(nearPoint.y));
  EXPECT_GT(pin.b, 0.5f) << "the near plane is 1 cm";
  EXPECT_LT(pin.r, 0.2f);
}

} // namespace
