// A collider follows every route by which its object comes to move or change layer, at the next
// step and not before: the step visits what it was told changed, not every collider.
#include "PhysicsFixture.h"

#include <functional>
#include <string>

namespace {

using engine::QueryTriggers;
using engine::SceneObject;
using testing_support::PhysicsTest;

class PoseNoticeTest : public PhysicsTest {
protected:
  // How far along +Z from `from` the ray meets `target`, or -1 when it meets something else or nothing.
  float Distance(glm::vec3 from, const SceneObject* target, uint32_t mask = engine::kDefaultRaycastLayers) {
    engine::RaycastHit hit;
    if (!world.Raycast(from, {0, 0, 1}, hit, 100, mask, QueryTriggers::Ignore) || hit.object != target) return -1;
    return hit.distance;
  }
};

// A crate two levels down a hierarchy, 10 m ahead of its lane's origin, and an empty object 4 m ahead.
struct Lane {
  SceneObject *grand, *parent, *crate, *elsewhere;
};

struct MoveCase {
  const char* name;
  std::function<void(Lane&)> move;
  float distance; // to the crate's face after the move
};

TEST_F(PoseNoticeTest, EveryRouteThatMovesACrateReachesTheNextStep) {
  const MoveCase cases[] = {
      {"its own position",
       [](Lane& l) {
         l.crate->transform.Translate({0, 0, -4});
       },
       5},
      {"its local position, as the animator writes it",
       [](Lane& l) {
         l.crate->transform.SetLocalPosition({0, 0, 7});
       },
       6},
      {"its parent",
       [](Lane& l) {
         l.parent->transform.Translate({0, 0, -3});
       },
       6},
      {"its grandparent, after its parent moved this frame",
       [](Lane& l) {
         l.parent->transform.Translate({0, 0, -1});
         l.grand->transform.Translate({0, 0, -2});
       },
       6},
      {"a scale of its grandparent", [](Lane& l) { l.grand->transform.SetLocalScale(glm::vec3(0.5f)); }, 4.5f},
      {"a new parent, keeping its local pose",
       [](Lane& l) { l.crate->transform.SetParent(&l.elsewhere->transform, false); }, 13},
      {"a new parent, moved once it has it",
       [](Lane& l) {
         l.crate->transform.SetParent(&l.elsewhere->transform);
         l.elsewhere->transform.Translate({0, 0, 2});
       },
       11},
  };
  std::vector<Lane> lanes;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const glm::vec3 origin(10.f * static_cast<float>(i), 0, 0);
    Lane l;
    l.grand = Make("Grand");
    l.grand->transform.SetPosition(origin);
    l.parent = l.grand->CreateChild("Parent");
    l.crate = l.parent->CreateChild("Crate");
    l.crate->transform.SetPosition(origin + glm::vec3(0, 0, 10));
    l.crate->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(2));
    l.elsewhere = Make("Elsewhere");
    l.elsewhere->transform.SetPosition(origin + glm::vec3(0, 0, 4));
    lanes.push_back(l);
  }
  Step();
  for (size_t i = 0; i < std::size(cases); ++i) cases[i].move(lanes[i]);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_NEAR(Distance(glm::vec3(10.f * static_cast<float>(i), 0, 0), lanes[i].crate), 9, 1e-3f)
        << "queries see the world of the last step";
  }
  Step();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_NEAR(Distance(glm::vec3(10.f * static_cast<float>(i), 0, 0), lanes[i].crate), cases[i].distance, 1e-3f);
  }
}

TEST_F(PoseNoticeTest, ALayerChangeReachesQueriesAtTheNextStepAndBack) {
  SceneObject* crate = Box("Crate", {0, 0, 10}, glm::vec3(2));
  Step();
  const uint32_t enemies = engine::LayerBit(13), notEnemies = engine::kDefaultRaycastLayers & ~enemies;
  crate->SetLayer(13);
  EXPECT_NEAR(Distance({}, crate, notEnemies), 9, 1e-3f);
  Step();
  EXPECT_EQ(Distance({}, crate, notEnemies), -1);
  EXPECT_NEAR(Distance({}, crate, enemies), 9, 1e-3f);
  // Changed and changed back before the step: nothing to do, and nothing lost.
  crate->SetLayer(0);
  crate->SetLayer(13);
  Step();
  EXPECT_NEAR(Distance({}, crate, enemies), 9, 1e-3f);
  crate->SetLayer(0);
  Step();
  EXPECT_NEAR(Distance({}, crate, notEnemies), 9, 1e-3f);
}

// A collider leaving the world hands its place in the world's list to the last one: a move or a
// layer change noticed for that one before it took the place must go with it.
TEST_F(PoseNoticeTest, ChangesFollowCollidersThatTakeALeaversPlace) {
  std::vector<SceneObject*> row;
  for (int i = 0; i < 70; ++i) row.push_back(Box("Row" + std::to_string(i), {40 + 3.f * i, 0, 0}, glm::vec3(1)));
  SceneObject* crate = Box("Crate", {0, 0, 10}, glm::vec3(2));
  auto* second = crate->AddComponent<engine::BoxCollider>();
  second->SetSize(glm::vec3(1));
  second->SetCenter({3, 0, 0});
  Step();
  crate->transform.SetPosition({-3, 0, 20}); // both of its colliders are last in the list
  row[5]->SetActive(false);
  row[6]->SetActive(false);
  row[69]->transform.SetPosition({0, 0, 7});
  row[7]->SetActive(false);
  row[68]->SetLayer(engine::kIgnoreRaycastLayer);
  row[8]->SetActive(false);
  Step();
  EXPECT_NEAR(Distance({}, row[69]), 6.5f, 1e-3f);
  EXPECT_NEAR(Distance({-3, 0, 10}, crate), 9, 1e-3f);
  EXPECT_NEAR(Distance({0, 0, 10}, crate), 9.5f, 1e-3f);
  EXPECT_NEAR(Distance({40 + 3.f * 68, 0, -5}, row[68], engine::LayerBit(engine::kIgnoreRaycastLayer)), 4.5f, 1e-3f);
  // Back in the world after leaving it, both colliders of the crate still follow it.
  crate->SetActive(false);
  crate->SetActive(true);
  Step();
  crate->transform.Translate({0, 0, 10});
  Step();
  EXPECT_NEAR(Distance({-3, 0, 10}, crate), 19, 1e-3f);
  EXPECT_NEAR(Distance({0, 0, 10}, crate), 19.5f, 1e-3f);
}

} // namespace
