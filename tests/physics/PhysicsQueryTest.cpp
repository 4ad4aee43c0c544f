// Queries against a row of walls on several layers, one of them a trigger, all ahead along +Z.
#include "PhysicsFixture.h"

#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"

#include <cmath>

namespace {

using engine::QueryTriggers;
using testing_support::PhysicsTest;

// Sends rays, sphere casts, lines and overlap tests into a known row of colliders and checks what
// they hit, in what order and with what details. SetUp builds the row, and Run turns one table row
// into the names that were hit, so most expectations are lists of names. Later tests cover the
// fields of a hit, refused input, moved or deactivated colliders, and triangle meshes. New
// colliders can be queried without a step, while a moved one is queried only after stepping.
enum class Kind { Closest, All, Sphere, Line };

// One row of the query table. An empty expected list means that the query must find nothing.
struct QueryCase {
  const char* name;
  Kind kind;
  uint32_t mask;
  QueryTriggers triggers;
  float reach;                       // max distance, or the line's end z
  std::vector<std::string> expected; // names of what is hit, nearest first
};

class QueryTest : public PhysicsTest {
protected:
  // The walls are 0.2 thick, so a ray from the origin meets each one 0.1 before its centre: at
  // 2.9, 4.9, 7.9 and 11.9. The ball of radius 1 is met at 14.
  void SetUp() override {
    Box("Volume", {0, 0, 3}, {4, 4, 0.2f}, 0, true);
    Box("Crate", {0, 0, 5}, {4, 4, 0.2f}, 0);
    Box("Enemy", {0, 0, 8}, {4, 4, 0.2f}, 13);
    Box("Glass", {0, 0, 12}, {4, 4, 0.2f}, engine::kIgnoreRaycastLayer);
    auto* ball = Make("Ball");
    ball->SetLayer(13);
    ball->transform.SetPosition({0, 0, 15});
    ball->AddComponent<engine::SphereCollider>()->SetRadius(1);
  }

  // Runs the query a case asks for and returns the names hit. Closest, Sphere and Line give one
  // name at most. All gives every hit, and also checks that distances never decrease.
  std::vector<std::string> Run(const QueryCase& c) {
    const glm::vec3 origin(0), forward(0, 0, 1);
    std::vector<std::string> names;
    engine::RaycastHit hit;
    std::vector<engine::RaycastHit> hits;
    switch (c.kind) {
    case Kind::Closest:
      if (world.Raycast(origin, forward, hit, c.reach, c.mask, c.triggers)) names.push_back(hit.object->name());
      break;
    case Kind::All:
      world.RaycastAll(origin, forward, hits, c.reach, c.mask, c.triggers);
      for (size_t i = 0; i < hits.size(); ++i) {
        names.push_back(hits[i].object->name());
        if (i > 0) {
          EXPECT_LE(hits[i - 1].distance, hits[i].distance) << c.name;
        }
      }
      break;
    case Kind::Sphere:
      if (world.SphereCast(origin, 0.5f, forward, hit, c.reach, c.mask, c.triggers))
        names.push_back(hit.object->name());
      break;
    case Kind::Line:
      // Here reach is the z of the line's end. As the line starts at the origin, that is also its
      // length.
      if (world.Linecast(origin, {0, 0, c.reach}, &hit, c.mask, c.triggers)) names.push_back(hit.object->name());
      break;
    }
    return names;
  }
};

TEST_F(QueryTest, MasksTriggersAndOrder) {
  // The default mask leaves out the layer Glass is on, which is why Glass is expected only where
  // the mask is all layers.
  const uint32_t all = engine::kAllLayers, byDefault = engine::kDefaultRaycastLayers, enemies = engine::LayerBit(13);
  const float far = engine::kInfiniteDistance;
  // The bounded reaches fall between wall faces: 4.8 stops short of the crate's face at 4.9, 4.5
  // passes the volume at 2.9 but not the crate, and 9 passes the enemy at 7.9 but not the glass at
  // 11.9.
  const QueryCase cases[] = {
      {"closest skips triggers when told", Kind::Closest, byDefault, QueryTriggers::Ignore, far, {"Crate"}},
      {"closest hits triggers when asked", Kind::Closest, byDefault, QueryTriggers::Collide, far, {"Volume"}},
      {"closest by the world's default", Kind::Closest, byDefault, QueryTriggers::UseGlobal, far, {"Volume"}},
      {"closest on the enemy layer", Kind::Closest, enemies, QueryTriggers::Collide, far, {"Enemy"}},
      {"closest out of reach", Kind::Closest, byDefault, QueryTriggers::Ignore, 4.8f, {}},
      {"all hits, every layer", Kind::All, all, QueryTriggers::Ignore, far, {"Crate", "Enemy", "Glass", "Ball"}},
      {"all hits, default mask",
       Kind::All,
       byDefault,
       QueryTriggers::Collide,
       far,
       {"Volume", "Crate", "Enemy", "Ball"}},
      {"all hits, bounded", Kind::All, all, QueryTriggers::Collide, 9, {"Volume", "Crate", "Enemy"}},
      {"sphere cast on enemies", Kind::Sphere, enemies, QueryTriggers::Ignore, far, {"Enemy"}},
      {"sphere cast skips the trigger", Kind::Sphere, byDefault, QueryTriggers::Ignore, far, {"Crate"}},
      {"line short of the crate", Kind::Line, byDefault, QueryTriggers::Ignore, 4.5f, {}},
      {"line through the trigger", Kind::Line, byDefault, QueryTriggers::Collide, 4.5f, {"Volume"}},
      {"line to the glass, glass masked out", Kind::Line, enemies, QueryTriggers::Ignore, 13, {"Enemy"}},
  };
  for (const QueryCase& c : cases) EXPECT_EQ(Run(c), c.expected) << c.name;
}

TEST_F(QueryTest, HitCarriesWhereAndWhat) {
  engine::RaycastHit hit;
  // The direction has length 2 on purpose: the distance must still come back in world units, 7.9
  // and not half of it. The start is off the axis but within the 4 by 4 wall.
  ASSERT_TRUE(world.Raycast({1, 0.5f, 0}, {0, 0, 2}, hit, 100, engine::LayerBit(13)));
  EXPECT_NEAR(hit.distance, 7.9f, 1e-3f);
  EXPECT_NEAR(glm::distance(hit.point, glm::vec3(1, 0.5f, 7.9f)), 0, 1e-3f);
  // The normal points back towards where the ray came from.
  EXPECT_NEAR(glm::distance(hit.normal, glm::vec3(0, 0, -1)), 0, 1e-3f);
  EXPECT_EQ(hit.object, engine.Find("Enemy"));
  EXPECT_EQ(hit.transform, &hit.object->transform);
  EXPECT_EQ(hit.collider, hit.object->GetComponent<engine::Collider>());
  // Enemy is a bare collider without a Rigidbody, so there is none to report.
  EXPECT_EQ(hit.rigidbody, nullptr);

  // A sphere cast reports how far the centre travelled.
  ASSERT_TRUE(world.SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 100, engine::LayerBit(13)));
  // The sphere touches the face at 7.9 when its centre is still one radius short of it: 7.9 - 0.5
  // = 7.4.
  EXPECT_NEAR(hit.distance, 7.4f, 0.02f);
}

TEST_F(QueryTest, OverlapSphereFindsWhatItTouches) {
  std::vector<engine::Collider*> found;
  // The sphere covers z from 2.8 to 5.2. The volume's back face at 3.1 and the crate's front face
  // at 4.9 are both 0.9 from its centre, so 1.2 reaches both and 0.5 reaches neither.
  EXPECT_EQ(world.OverlapSphere({0, 0, 4}, 1.2f, found, engine::kAllLayers, QueryTriggers::Collide), 2);
  EXPECT_EQ(world.OverlapSphere({0, 0, 4}, 1.2f, found, engine::kAllLayers, QueryTriggers::Ignore), 1);
  EXPECT_EQ(found[0]->object().name(), "Crate");
  EXPECT_EQ(world.OverlapSphere({0, 0, 4}, 0.5f, found), 0);
}

TEST_F(QueryTest, BadInputHitsNothingAndLogsOncePerCallSite) {
  const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
  engine::RaycastHit hit;
  std::vector<engine::RaycastHit> hits;
  std::vector<engine::Collider*> found;
  testing::internal::CaptureStderr();
  // The bad values are spread over origin, direction and radius, and over four query functions,
  // because each of them has to refuse for itself.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(world.Raycast({nan, 0, 0}, {0, 0, 1}, hit)); // one call site, three calls
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, inf, 1}, hit));
  EXPECT_EQ(world.RaycastAll({0, 0, 0}, {0, 0, nan}, hits), 0);
  EXPECT_FALSE(world.SphereCast({0, 0, 0}, nan, {0, 0, 1}, hit));
  EXPECT_EQ(world.OverlapSphere({0, 0, nan}, 1, found), 0);
  const std::string log = testing::internal::GetCapturedStderr();
  size_t lines = 0;
  // Counts the occurrences of the word, moving one character past each find so that the search
  // goes on.
  for (size_t at = log.find("refused"); at != std::string::npos; at = log.find("refused", at + 1)) ++lines;
  // Seven calls were refused from five call sites, and the three in the loop count as one.
  EXPECT_EQ(lines, 5u) << log;

  // A zero direction is no error, and finds nothing.
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 0}, hit));
  // A line whose two ends coincide has no direction either, and is treated the same way.
  EXPECT_FALSE(world.Linecast({0, 0, 4}, {0, 0, 4}, &hit));
}

TEST_F(QueryTest, MovedColliderIsFoundWhereItWentAfterTheStep) {
  // The crate moves in front of everything else, so its face is now at 0.9.
  engine.Find("Crate")->transform.SetPosition({0, 0, 1});
  Step(2);
  engine::RaycastHit hit;
  ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, engine::kDefaultRaycastLayers, QueryTriggers::Ignore));
  EXPECT_EQ(hit.object->name(), "Crate");
  EXPECT_NEAR(hit.distance, 0.9f, 1e-3f);
  // Deactivated, it is gone from the world.
  hit.object->SetActive(false);
  // No step runs after the deactivation, so leaving the world takes effect at once, unlike a move.
  // Enemy is then the nearest solid wall.
  ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, engine::kDefaultRaycastLayers, QueryTriggers::Ignore));
  EXPECT_EQ(hit.object->name(), "Enemy");
}

} // namespace

namespace {

// A 40 m square of ground as content geometry (two triangles, wound to face up).
std::shared_ptr<engine::TriangleMesh> Ground(uint32_t badIndex = 0) {
  auto mesh = std::make_shared<engine::TriangleMesh>();
  mesh->vertices = {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}};
  // The order 0, 2, 1 gives a normal along +Y, and so does 0, 3, 2. Turned round, the triangles
  // would face down, away from the ray that is cast from above.
  mesh->indices = {0, 2, 1, 0, 3, 2};
  // Entry 4 is the middle corner of the second triangle. Only 0 to 3 are valid there, and a
  // badIndex of 0 means that the mesh is left whole.
  if (badIndex) mesh->indices[4] = badIndex;
  return mesh;
}

TEST_F(PhysicsTest, TerrainMeshAnswersThePresenceQueryAndADownwardRay) {
  EXPECT_FALSE(world.hasTerrain());
  engine::SceneObject* terrain = Make("Terrain");
  // Raising the object by 2 puts the ground at y = 2, so the ray from 102 travels exactly 100. It
  // also shows that the mesh follows its object's transform.
  terrain->transform.SetPosition({0, 2, 0});
  auto* mesh = terrain->AddComponent<engine::MeshCollider>();
  mesh->SetMesh(Ground());
  EXPECT_FALSE(world.hasTerrain()); // a mesh, not yet terrain
  mesh->SetTerrain(true);
  EXPECT_TRUE(world.hasTerrain());
  engine::RaycastHit hit;
  ASSERT_TRUE(world.Raycast({3, 102, 4}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.distance, 100, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
  EXPECT_EQ(hit.object, terrain);
  terrain->SetActive(false);
  // The answer depends on terrain that is active in the world, not on the flag alone, and it
  // changes without a step.
  EXPECT_FALSE(world.hasTerrain());
}

TEST_F(PhysicsTest, MeshWithAnIndexPastItsVerticesIsRefusedNotFollowed) {
  engine::SceneObject* o = Make("Broken");
  testing::internal::CaptureStderr();
  o->AddComponent<engine::MeshCollider>()->SetMesh(Ground(99));
  const std::string log = testing::internal::GetCapturedStderr();
  // The message has to name both the bad index and its place in the list, so that broken content
  // can be traced.
  EXPECT_NE(log.find("index 99 at entry 4"), std::string::npos) << log;
  engine::RaycastHit hit;
  // The ray comes down on the diagonal that both triangles share, so a miss shows that the whole
  // mesh was refused and not just the broken triangle.
  EXPECT_FALSE(world.Raycast({0, 10, 0}, {0, -1, 0}, hit));
  Step(2); // and the world steps on without it
}

} // namespace
