// The shipped places, built the way a scene load builds them: they load, their navmesh joins
// their spawn points and runs along their waypoint paths, their ground is solid everywhere a
// player can stand, and their buildings have doorways to walk through.
#include "EnvironmentFixture.h"

#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

#include <gmock/gmock.h>

namespace {

using testing_support::EnvironmentTest;
using testing_support::TempFolder;

class ShippedEnvironment : public EnvironmentTest, public testing::WithParamInterface<std::string_view> {
protected:
  // Tests that only need the place standing share one cache across runs (files are keyed by
  // content and written aside, so sharing is safe); the navmesh test bakes afresh.
  static std::filesystem::path SharedCache() { return std::filesystem::temp_directory_path() / "outpost-test-navmesh"; }
};

TEST_P(ShippedEnvironment, LoadsAndItsNavmeshJoinsItsSpawnsAndPaths) {
  auto env = content::LoadEnvironment(GetParam());
  ASSERT_TRUE(env) << testing::PrintToString(env.problems);
  TempFolder cache;
  ASSERT_TRUE(Load(*env, cache.path()));
  ASSERT_TRUE(nav.mesh());
  EXPECT_EQ(nav.mesh(), job->mesh);

  ASSERT_GE(env->spawns.size(), 2u);
  const glm::vec3 first = env->spawns[0].pos;
  for (const content::EnvironmentSpawn& s : env->spawns)
    EXPECT_TRUE(Reaches(first, s.pos)) << "spawn at " << testing::PrintToString(s.pos);
  for (const content::EnvironmentPath& path : env->paths)
    for (size_t i = 1; i < path.points.size(); ++i)
      EXPECT_TRUE(Reaches(path.points[i - 1], path.points[i])) << path.name << " leg " << i;
  for (const content::EnvironmentPoint& a : env->anchors) {
    glm::vec3 onMesh;
    EXPECT_TRUE(nav.mesh()->SamplePosition(a.pos, 3, onMesh)) << a.name << " stands off the navmesh";
  }
}

TEST_P(ShippedEnvironment, ARayDownHitsSolidGroundAllOverThePlayableArea) {
  auto env = content::LoadEnvironment(GetParam());
  ASSERT_TRUE(env) << testing::PrintToString(env.problems);
  ASSERT_TRUE(Load(*env, SharedCache()));
  const uint32_t world = engine::LayerBit(content::kStaticWorldLayer) | engine::LayerBit(content::kPropLayer);
  int misses = 0;
  for (float x = env->playMin.x; x <= env->playMax.x; x += 2)
    for (float z = env->playMin.y; z <= env->playMax.y; z += 2) {
      engine::RaycastHit hit;
      if (!physics.Raycast({x, 60, z}, {0, -1, 0}, hit, 100, world) || hit.point.y < -0.01f) ++misses;
    }
  EXPECT_EQ(misses, 0);
}

TEST_P(ShippedEnvironment, EveryPartIsStaticWaterIsATriggerAndNamedObjectsAreFound) {
  auto env = content::LoadEnvironment(GetParam());
  ASSERT_TRUE(env) << testing::PrintToString(env.problems);
  ASSERT_TRUE(Load(*env, SharedCache()));
  engine::SceneObject* root = engine.Find("Environment");
  ASSERT_TRUE(root);
  std::vector<engine::MeshRenderer*> renderers;
  root->GetComponentsInChildren(renderers);
  EXPECT_GT(renderers.size(), 100u);
  for (const engine::MeshRenderer* r : renderers) EXPECT_TRUE(r->isStatic()) << r->object().name();
  // Water is a volume to wade into, on its own layer, never a floor.
  int waters = 0;
  for (const content::EnvironmentPrimitive& p : env->primitives) waters += p.layer == content::kWaterLayer;
  std::vector<engine::Collider*> colliders;
  root->GetComponentsInChildren(colliders);
  int tagged = 0;
  for (const engine::Collider* c : colliders) {
    if (!c->object().CompareTag("Water")) continue;
    ++tagged;
    EXPECT_EQ(c->object().layer(), content::kWaterLayer);
    EXPECT_TRUE(c->isTrigger());
  }
  EXPECT_EQ(tagged, waters);
  if (GetParam() == "village") {
    EXPECT_GT(waters, 0);
  }
  for (const content::EnvironmentPoint& a : env->anchors) EXPECT_TRUE(engine.Find(a.name)) << a.name;
  for (const content::EnvironmentPath& p : env->paths) {
    engine::SceneObject* path = engine.Find(p.name);
    ASSERT_TRUE(path) << p.name;
    EXPECT_EQ(path->transform.childCount(), static_cast<int>(p.points.size())) << p.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Places, ShippedEnvironment, testing::ValuesIn(content::kEnvironmentNames),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(EnvironmentTest, TheArenaHasThreeLanesAndBothTeamsStartPoints) {
  auto env = content::LoadEnvironment("arena");
  ASSERT_TRUE(env) << testing::PrintToString(env.problems);
  std::vector<std::string> paths;
  for (const content::EnvironmentPath& p : env->paths) paths.push_back(p.name);
  EXPECT_THAT(paths, testing::UnorderedElementsAre("TDMWaypoints", "TDMWaypoints_2", "TDMWaypoints_3"));
  int teams[3] = {};
  for (const content::EnvironmentSpawn& s : env->spawns) ++teams[static_cast<int>(s.team)];
  EXPECT_GE(teams[0], 1);
  EXPECT_GE(teams[1], 4);
  EXPECT_GE(teams[2], 4);
}

// A walled building with one door: the way in is through the door, and the door is the only way.
TEST_F(EnvironmentTest, ABuildingIsEnteredThroughItsDoor) {
  const std::string place = testing_support::SmallPlace(100); // the block moved off the floor
  const std::string withHouse = place.substr(0, place.find(R"("spawns")")) +
                                R"("buildings": [{"pos": [0, 0, 0], "size": [8, 6], "wall": "sand", "roof": "wood",
                                   "roofStyle": "gable", "openings": [{"kind": "door", "side": "south", "at": 1},
                                   {"kind": "window", "side": "north"}]}], )" +
                                place.substr(place.find(R"("spawns")"));
  auto env = testing_support::ParseEnvironment(testing_support::kSmallCommon, withHouse);
  ASSERT_TRUE(env) << testing::PrintToString(env.problems);
  TempFolder cache;
  ASSERT_TRUE(Load(*env, cache.path()));
  const glm::vec3 outsideNorth{0, 0, 6}, inside{0, 0, 0};
  std::vector<glm::vec3> corners;
  ASSERT_TRUE(nav.mesh()->FindPath(outsideNorth, inside, corners));
  EXPECT_LT(glm::distance(corners.back(), inside), 0.5f);
  // From the north (the window side) the walk goes round to the south door.
  bool viaDoor = false;
  for (const glm::vec3& c : corners) viaDoor |= c.z < -2.5f && std::abs(c.x - 1) < 1.f;
  EXPECT_TRUE(viaDoor) << testing::PrintToString(corners);
  // Nobody walks through the walls: a ray along the floor from outside stops at the north wall.
  engine::RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({-2, 1, 6}, {0, 0, -1}, hit, 10));
  EXPECT_NEAR(hit.point.z, 3, 0.01f);
}

} // namespace
