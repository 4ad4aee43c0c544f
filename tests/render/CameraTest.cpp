// Camera projection queries, headless: the screen is the render system's nominal size.

#include "support/HeadlessEngine.h"

#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

#include <glm/gtc/epsilon.hpp>
#include <gmock/gmock.h>

namespace {

using testing_support::HeadlessEngine;

// Checks a camera's conversions between world, viewport and screen points, its rays, the choice of
// main camera and the parsing of window sizes. The fixture gives each camera test an 800 by 400
// screen and one camera. Expected values come from the camera's own position and axes, so turned
// cameras are checked without hand-computed coordinates. Vectors are compared per component to
// within 0.001.
MATCHER_P(Near, expected, "") { return glm::all(glm::epsilonEqual(arg, expected, 1e-3f)); }

class CameraTest : public HeadlessEngine {
protected:
  // Members initialise in declaration order, so the render system exists before the camera is
  // added. The expected numbers below rest on this 2:1 size.
  engine::RenderSystem& render =
      engine.AddSystem<engine::RenderSystem>(engine, engine::RenderOptions{.width = 800, .height = 400});
  engine::Camera* camera = Make("Camera")->AddComponent<engine::Camera>();
};

TEST_F(CameraTest, WorldPointsMapToViewportAndBack) {
  camera->transform().SetPosition({1, 2, -10});
  camera->transform().SetEulerAngles({0, 30, 0});
  const glm::vec3 ahead = camera->transform().position() + camera->transform().forward() * 7.f;
  EXPECT_THAT(camera->WorldToViewportPoint(ahead), Near(glm::vec3(0.5f, 0.5f, 7)));
  // The right edge of the view at mid height, from the vertical field of view and the 2:1 screen.
  const float halfWidth = 7.f * std::tan(glm::radians(30.f)) * 2.f;
  // Half the width at depth 7 is 7 * tan(30°) * 2, about 8.08 units.
  const glm::vec3 edge = ahead + camera->transform().right() * halfWidth;
  EXPECT_THAT(camera->WorldToViewportPoint(edge), Near(glm::vec3(1, 0.5f, 7)));
  EXPECT_THAT(camera->WorldToScreenPoint(edge), Near(glm::vec3(800, 200, 7)));
  for (glm::vec3 vp : {glm::vec3(0.1f, 0.9f, 3), glm::vec3(0.7f, 0.2f, 50)})
    EXPECT_THAT(camera->WorldToViewportPoint(camera->ViewportToWorldPoint(vp)), Near(vp));
  // A point behind the camera is told by its negative depth.
  EXPECT_LT(camera->WorldToViewportPoint(camera->transform().position() - camera->transform().forward()).z, 0);
}

TEST_F(CameraTest, RaysStartOnTheNearPlaneAndPassThroughThePoint) {
  camera->transform().SetPosition({0, 1, 0});
  camera->transform().SetEulerAngles({20, -45, 0});
  for (glm::vec2 vp : {glm::vec2(0.5f), glm::vec2(0, 0), glm::vec2(0.9f, 0.3f)}) {
    const engine::Ray ray = camera->ViewportPointToRay(vp);
    // Measured along forward, not as distance from the camera: a corner ray starts farther away
    // yet on the same plane.
    EXPECT_NEAR(glm::dot(ray.origin - camera->transform().position(), camera->transform().forward()),
                camera->nearClipPlane, 1e-4f);
    EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
    // Only x and y are compared, since the depth 25 units along a ray changes with its slant.
    EXPECT_THAT(glm::vec2(camera->WorldToViewportPoint(ray.GetPoint(25))), Near(vp));
  }
}

TEST_F(CameraTest, ScreenPointsAreRelativeToTheCameraRect) {
  // The right half of the screen: its centre is three quarters across.
  camera->rect = {0.5f, 0, 0.5f, 1};
  // Half of 800 by the full 400 is a square.
  EXPECT_FLOAT_EQ(camera->aspect(), 1.f);
  const engine::Ray screen = camera->ScreenPointToRay({600, 200});
  const engine::Ray viewport = camera->ViewportPointToRay({0.5f, 0.5f});
  EXPECT_THAT(screen.direction, Near(viewport.direction));
  // Pixel 400 is the rect's left edge, hence viewport x 0; the depth passes through unchanged.
  EXPECT_THAT(camera->ScreenToViewportPoint({400, 0, 2}), Near(glm::vec3(0, 0, 2)));
}

TEST_F(CameraTest, MainPrefersTheTaggedCamera) {
  auto* tagged = Make("Main")->AddComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::Main(engine), camera);
  tagged->object().SetTag("MainCamera");
  EXPECT_EQ(engine::Camera::Main(engine), tagged);
  // An inactive object loses its claim despite the tag.
  tagged->object().SetActive(false);
  EXPECT_EQ(engine::Camera::Main(engine), camera);
}

TEST(WindowSizeTest, ParsesWidthByHeight) {
  EXPECT_EQ(engine::ParseWindowSize("1280x720"), glm::ivec2(1280, 720));
  for (const char* bad : {"1280", "x720", "1280x", "0x720", "12a0x720", "-5x5", "99999x10", ""})
    EXPECT_FALSE(engine::ParseWindowSize(bad)) << bad;
}

} // namespace
