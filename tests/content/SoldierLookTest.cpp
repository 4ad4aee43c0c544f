// The soldier on screen: a line-up (an enemy and a friend standing, one falling, one fallen) drawn
// in a real window at 5 m and at 50 m. The sides must be told apart by their arm bands up close.
// With OUTPOST_SHOTS set to a folder, the pictures are kept there for a person to judge.
#include "content/SoldierBody.h"

#include "../render/VirtualDisplay.h"
#include "support/HeadlessEngine.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

using content::SoldierBody;

struct Png {
  int width = 0, height = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> data{nullptr, stbi_image_free};
  glm::vec3 At(int x, int y) const {
    const stbi_uc* p = data.get() + (static_cast<size_t>(y) * width + x) * 4;
    return glm::vec3(p[0], p[1], p[2]) / 255.f;
  }
};

class SoldierLookTest : public testing_support::HeadlessEngine {
protected:
  void SetUp() override {
    std::string why;
    if (!testing_support::EnsureDisplay(why)) GTEST_SKIP() << "render test skipped: " << why;
    engine.AddSystem<engine::PhysicsWorld>();
    content::RegisterSoldierTemplates(engine.templates());
    engine::SceneObject* ground =
        engine::CreatePrimitive(engine, engine::PrimitiveType::Box, {0.76f, 0.66f, 0.48f, 1}, "Ground");
    ground->transform.SetPosition({0, -0.5f, 10});
    ground->transform.SetLocalScale({120, 1, 160});
    ground->AddComponent<engine::BoxCollider>();
  }
  // The window opens once the bodies have fallen, so the fall is not drawn frame by frame.
  void OpenWindow() {
    render = &engine.AddSystem<engine::RenderSystem>(
        engine,
        engine::RenderOptions{.renderer = engine::RendererKind::OpenGL, .width = 960, .height = 540, .vsync = false});
    if (!render->windowed()) GTEST_SKIP() << "render test skipped: no OpenGL window could be opened";
    render->settings().ambientMode = engine::AmbientMode::Hemisphere;
    camera = Make("Camera")->AddComponent<engine::Camera>();
    camera->object().SetTag("MainCamera");
    camera->fieldOfView = 55;
    camera->backgroundColor = {0.55f, 0.72f, 0.9f, 1};
    auto* sun = Make("Sun")->AddComponent<engine::Light>();
    sun->transform().SetEulerAngles({40, 25, 0});
  }
  SoldierBody* Stand(std::string_view kind, float x) {
    // Facing the camera, which looks along +Z.
    return engine.Spawn(kind, {x, 0, 0}, engine::Transform::Euler({0, 180, 0}))->GetComponent<SoldierBody>();
  }
  Png Shoot(const std::string& name, glm::vec3 from, glm::vec3 target) {
    camera->transform().SetPosition(from);
    camera->transform().LookAt(target);
    Step();
    const char* keep = std::getenv("OUTPOST_SHOTS");
    const std::filesystem::path path = (keep ? std::filesystem::path(keep) : folder.path()) / (name + ".png");
    EXPECT_TRUE(render->Screenshot(path));
    Png png;
    int channels = 0;
    png.data.reset(stbi_load(path.string().c_str(), &png.width, &png.height, &channels, 4));
    return png;
  }
  // Pixels around a soldier standing at `x` that read as the red or the light-blue arm band.
  int Count(const Png& png, float x, bool red) const {
    const glm::vec3 a = camera->WorldToScreenPoint({x + 0.45f, 1.9f, 0});
    const glm::vec3 b = camera->WorldToScreenPoint({x - 0.45f, 0, 0});
    const int x0 = std::max(0, int(std::min(a.x, b.x))), x1 = std::min(png.width, int(std::max(a.x, b.x)));
    const int y0 = std::max(0, png.height - int(std::max(a.y, b.y))),
              y1 = std::min(png.height, png.height - int(std::min(a.y, b.y)));
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const glm::vec3 c = png.At(x, y);
        n += red ? (c.r > 0.45f && c.g < 0.2f && c.b < 0.2f)
                 : (c.b > 0.55f && c.r < 0.5f && c.g > 0.45f && c.b > c.r + 0.25f && c.b - c.g < 0.35f);
      }
    return n;
  }

  testing_support::TempFolder folder;
  engine::RenderSystem* render = nullptr;
  engine::Camera* camera = nullptr;
};

TEST_F(SoldierLookTest, LineUpReadsBySideUpCloseAndFarOff) {
  SoldierBody* fallen = Stand(content::kFriendSoldierTemplate, 1.5f);
  fallen->GoLimp({0, 0, 50}, {1.5f, 1.3f, 0});
  StepSeconds(3);
  SoldierBody* falling = Stand(content::kEnemySoldierTemplate, 0.5f);
  Stand(content::kEnemySoldierTemplate, -1.5f);
  Stand(content::kFriendSoldierTemplate, -0.5f);
  Step(2);
  falling->GoLimp({30, 0, 60}, {0.5f, 1.35f, 0});
  StepSeconds(0.3);
  OpenWindow();
  if (IsSkipped()) return;

  const Png near = Shoot("lineup_5m", {0, 1.6f, -5}, {0, 0.9f, 0});
  ASSERT_TRUE(near.data);
  const int enemyRed = Count(near, -1.5f, true), friendBlue = Count(near, -0.5f, false);
  EXPECT_GT(enemyRed, 30) << "the enemy's red band shows";
  EXPECT_GT(friendBlue, 30) << "the friend's light-blue band shows";
  EXPECT_LT(Count(near, -0.5f, true), enemyRed / 4) << "no red on the friend";
  EXPECT_LT(Count(near, -1.5f, false), friendBlue / 4) << "no light blue on the enemy";

  const Png far = Shoot("lineup_50m", {0, 1.6f, -50}, {0, 0.9f, 0});
  ASSERT_TRUE(far.data);
  Shoot("lineup_5m_side", {-4.5f, 1.7f, -3}, {0.3f, 0.7f, 0});
  Shoot("enemy_2m", {-1.2f, 1.5f, -2}, {-1.5f, 1.1f, 0});
}

} // namespace
