#include "content/TestGround.h"

#include "content/TestGroundDummy.h"
#include "platform/core/Engine.h"
#include "platform/kit/BreakableProp.h"
#include "platform/kit/ExplosiveProp.h"
#include "platform/kit/FallingProp.h"
#include "platform/kit/LandMine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

#include <cmath>

namespace content::testground {

namespace {
constexpr int kWorldLayer = 10; // static world: blocks movement and sight
constexpr float kYardHalf = 40, kWallHeight = 3, kLaneWidth = 3;
constexpr int kTowerSteps = 28;
constexpr float kTowerRise = kHighDeckHeight / kTowerSteps, kTowerTread = 0.35f, kTowerLane = 34;

constexpr glm::vec4 kSand{0.76f, 0.66f, 0.48f, 1}, kSandLine{0.66f, 0.56f, 0.4f, 1};
constexpr glm::vec4 kPlaster{0.82f, 0.78f, 0.7f, 1}, kConcrete{0.58f, 0.57f, 0.55f, 1};
constexpr glm::vec4 kMetal{0.45f, 0.5f, 0.55f, 1}, kHazard{0.95f, 0.75f, 0.1f, 1};
constexpr glm::vec4 kCrateWood{0.55f, 0.4f, 0.22f, 1}, kBarrelRed{0.7f, 0.15f, 0.1f, 1};
constexpr glm::vec4 kMineOlive{0.3f, 0.33f, 0.22f, 1};
constexpr float kSignLane = -6;
constexpr glm::vec4 kRampColours[] = {{0.35f, 0.45f, 0.25f, 1}, {0.75f, 0.55f, 0.2f, 1}, {0.5f, 0.3f, 0.2f, 1}};

engine::SceneObject* Painted(engine::Scene& scene, const char* name, glm::vec3 centre, glm::vec3 size,
                             glm::vec4 colour) {
  engine::SceneObject* o = engine::CreatePrimitive(scene, engine::PrimitiveType::Box, colour, name);
  o->transform.SetPosition(centre);
  o->transform.SetLocalScale(size);
  return o;
}

// A solid block of the static world (the collider takes the object's scale).
engine::SceneObject* Block(engine::Scene& scene, const char* name, glm::vec3 centre, glm::vec3 size, glm::vec4 colour) {
  engine::SceneObject* o = Painted(scene, name, centre, size, colour);
  o->SetLayer(kWorldLayer);
  o->AddComponent<engine::BoxCollider>();
  return o;
}

// A block standing on the ground from z0 to z1, `top` high.
void Riser(engine::Scene& scene, const char* name, float lane, float z0, float z1, float top, glm::vec4 colour) {
  Block(scene, name, {lane, top * 0.5f, (z0 + z1) * 0.5f}, {kLaneWidth, top, z1 - z0}, colour);
}

void BuildYard(engine::Scene& scene) {
  Block(scene, "Floor", {0, -0.5f, 0}, {2 * kYardHalf, 1, 2 * kYardHalf}, kSand);
  for (float s : {-1.f, 1.f}) {
    Block(scene, "Wall", {s * kYardHalf, kWallHeight * 0.5f, 0}, {0.5f, kWallHeight, 2 * kYardHalf}, kPlaster);
    Block(scene, "Wall", {0, kWallHeight * 0.5f, s * kYardHalf}, {2 * kYardHalf, kWallHeight, 0.5f}, kPlaster);
  }
  // A 4 m grid on the sand, so speed and distance read at a glance.
  for (float at = -kYardHalf + 4; at < kYardHalf; at += 4) {
    Painted(scene, "GridLine", {at, 0.005f, 0}, {0.06f, 0.01f, 2 * kYardHalf}, kSandLine);
    Painted(scene, "GridLine", {0, 0.005f, at}, {2 * kYardHalf, 0.01f, 0.06f}, kSandLine);
  }
  auto* sun = scene.CreateObject("Sun")->AddComponent<engine::Light>();
  sun->color = {1, 0.95f, 0.85f, 1};
  sun->intensity = 1.1f;
  sun->transform().SetEulerAngles({45, 35, 0}); // from behind the start, over the left shoulder
  // A cool sky ambient, so the sides away from the sun are not black, and haze toward the walls.
  if (auto* render = scene.engine().GetSystem<engine::RenderSystem>()) {
    engine::RenderSettings& look = render->settings();
    look.ambientLight = {0.42f, 0.45f, 0.52f, 1};
    look.fog = true;
    look.fogColor = {0.55f, 0.72f, 0.9f, 1};
    look.fogStartDistance = 40;
    look.fogEndDistance = 220;
  }
}

void BuildSteps(engine::Scene& scene) {
  for (int i = 1; i <= kStepCount; ++i) {
    const float z = kFeatureZ + (i - 1) * kStepTread;
    Riser(scene, "Step", kStepsLane, z, z + kStepTread, i * kStepRise, kConcrete);
  }
  const float top = kStepCount * kStepRise, z = kFeatureZ + kStepCount * kStepTread;
  Riser(scene, "StepPlatform", kStepsLane, z, z + 4, top, kConcrete);
  Riser(scene, "HighStep", kHighStepLane, kFeatureZ, kFeatureZ + 4, kHighStepHeight, kConcrete);
}

// A slab from the ground at kFeatureZ up the slope, and a platform at its top to step off onto.
void BuildRamp(engine::Scene& scene, const Ramp& ramp, glm::vec4 colour) {
  constexpr float kThickness = 0.2f;
  const float a = glm::radians(ramp.degrees);
  const glm::vec3 up(0, std::cos(a), -std::sin(a)); // the slab's own up
  const glm::vec3 topCentre(ramp.lane, std::sin(a) * kRampLength * 0.5f, kFeatureZ + std::cos(a) * kRampLength * 0.5f);
  engine::SceneObject* slab =
      Block(scene, "Ramp", topCentre - up * (kThickness * 0.5f), {kLaneWidth, kThickness, kRampLength}, colour);
  slab->transform.SetRotation(engine::Transform::Euler({-ramp.degrees, 0, 0}));
  const float height = std::sin(a) * kRampLength, end = kFeatureZ + std::cos(a) * kRampLength;
  Riser(scene, "RampTop", ramp.lane, end, end + 4, height, colour);
}

// Two walls and a roof over a lane, `clearance` high inside.
void BuildPassage(engine::Scene& scene, const char* name, float lane, float clearance) {
  constexpr float kWall = 0.4f;
  const float z = kFeatureZ + kPassageLength * 0.5f;
  for (float s : {-1.f, 1.f})
    Block(scene, name, {lane + s * (kLaneWidth + kWall) * 0.5f, clearance * 0.5f, z},
          {kWall, clearance, kPassageLength}, kMetal);
  Block(scene, name, {lane, clearance + 0.15f, z}, {kLaneWidth + 2 * kWall, 0.3f, kPassageLength}, kMetal);
}

// The staircase up the tower's east side, the low deck beside it and the high deck at its top.
void BuildTower(engine::Scene& scene) {
  for (int i = 1; i <= kTowerSteps; ++i) {
    const float z = kFeatureZ + (i - 1) * kTowerTread;
    Riser(scene, "TowerStep", kTowerLane, z, z + kTowerTread, i * kTowerRise, kConcrete);
  }
  const float stairsEnd = kFeatureZ + kTowerSteps * kTowerTread, stairsWest = kTowerLane - kLaneWidth * 0.5f;
  const float highEast = kTowerLane + kLaneWidth * 0.5f;
  Block(scene, "HighDeck", {(kHighDeckEdge.x + highEast) * 0.5f, kHighDeckHeight * 0.5f, stairsEnd + 4},
        {highEast - kHighDeckEdge.x, kHighDeckHeight, 8}, kConcrete);
  Block(scene, "LowDeck", {(kLowDeckEdge.x + stairsWest) * 0.5f, kLowDeckHeight * 0.5f, kFeatureZ + 4},
        {stairsWest - kLowDeckEdge.x, kLowDeckHeight, 8}, kConcrete);
  // Hazard stripes along the drops.
  Painted(scene, "EdgeStripe", {kHighDeckEdge.x + 0.15f, kHighDeckHeight + 0.01f, stairsEnd + 4}, {0.3f, 0.02f, 8},
          kHazard);
  Painted(scene, "EdgeStripe", {kLowDeckEdge.x + 0.15f, kLowDeckHeight + 0.01f, kFeatureZ + 4}, {0.3f, 0.02f, 8},
          kHazard);
}
// Something to shoot, ahead of the start, out of every walking lane: on the right a loose box that
// a shot pushes, a crate that breaks and a fuel barrel that blows; the training dummy
// down the lane and a sign hanging from a beam on the left that a shot brings down; further right
// a land mine in the sand.
void BuildTargets(engine::Scene& scene) {
  constexpr float kTargetsLane = 4;
  engine::SceneObject* box = Painted(scene, "LooseBox", {kTargetsLane, 0.3f, -26}, glm::vec3(0.6f), kConcrete);
  box->AddComponent<engine::BoxCollider>();
  box->AddComponent<engine::Rigidbody>();
  engine::SceneObject* crate = Painted(scene, "Crate", {kTargetsLane, 0.4f, -23}, glm::vec3(0.8f), kCrateWood);
  crate->SetLayer(1);
  crate->AddComponent<engine::BoxCollider>();
  crate->AddComponent<engine::BreakableProp>();
  // The barrel stands on a stack of pallets at eye height, for a level shot.
  Block(scene, "Pallets", {kTargetsLane, 0.5f, -20}, {1, 1, 1}, kCrateWood);
  engine::SceneObject* barrel =
      Painted(scene, "FuelBarrel", {kTargetsLane, 1.45f, -20}, {0.6f, 0.9f, 0.6f}, kBarrelRed);
  barrel->AddComponent<engine::BoxCollider>();
  barrel->AddComponent<engine::ExplosiveProp>();

  BuildTrainingDummy(scene, kDummy);
  for (float x : {kSignLane - 1.2f, kSignLane + 1.2f})
    Block(scene, "SignPost", {x, 1.5f, -20}, {0.15f, 3, 0.15f}, kMetal);
  Block(scene, "SignBeam", {kSignLane, 3.05f, -20}, {2.6f, 0.1f, 0.15f}, kMetal);
  engine::SceneObject* sign = Painted(scene, "HangingSign", {kSignLane, 2.5f, -20}, {1.4f, 0.7f, 0.08f}, kHazard);
  sign->AddComponent<engine::BoxCollider>();
  sign->AddComponent<engine::Rigidbody>()->SetKinematic(true);
  sign->AddComponent<engine::FallingProp>();
  engine::SceneObject* mine = Painted(scene, "LandMine", kMine, {0.3f, 0.06f, 0.3f}, kMineOlive);
  auto* trigger = mine->AddComponent<engine::SphereCollider>();
  trigger->SetRadius(1.5f);
  trigger->SetTrigger(true);
  mine->AddComponent<engine::LandMine>();
}
} // namespace

engine::SceneObject& BuildTestGround(engine::Scene& scene) {
  BuildYard(scene);
  BuildSteps(scene);
  for (size_t i = 0; i < std::size(kRamps); ++i) BuildRamp(scene, kRamps[i], kRampColours[i]);
  BuildPassage(scene, "Duct", kDuctLane, kDuctClearance);
  BuildPassage(scene, "Tunnel", kTunnelLane, kTunnelClearance);
  BuildTower(scene);
  BuildTargets(scene);
  engine::SceneObject* start = scene.CreateObject("StartPoint");
  start->transform.SetPositionAndRotation(kStart, engine::Transform::Euler({0, kStartYaw, 0}));
  return *start;
}

} // namespace content::testground
