// Agents on the arena: walking round the wall, off-mesh goals, the stop flag and warps.
#include "NavFixture.h"

#include <cmath>
#include <vector>

namespace {

using testing_support::NavTest;

TEST_F(NavTest, AgentWalksAroundTheWallAndArrives) {
  BakeArena();
  engine::NavAgent* agent = Agent({-5, 0, 0});
  agent->stoppingDistance = 0.3f;
  ASSERT_TRUE(agent->isOnNavMesh());
  ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
  EXPECT_TRUE(agent->pathPending());
  EXPECT_FALSE(agent->hasPath());

  float widest = 0;
  bool sawPath = false;
  for (int frame = 0; frame < 60 * 15 && (agent->pathPending() || agent->hasPath()); ++frame) {
    Step();
    const glm::vec3 p = agent->transform().position();
    widest = std::max(widest, std::abs(p.z));
    sawPath = sawPath || agent->hasPath();
    // Never through the wall (its half thickness plus the agent's radius).
    if (std::abs(p.x) < 0.5f + agent->radius() - 0.05f) {
      ASSERT_GT(std::abs(p.z), 6.f) << "frame " << frame << " at " << p.x << "," << p.z;
    }
  }
  EXPECT_TRUE(sawPath);
  EXPECT_GT(widest, 6.f); // went round an end of the wall
  EXPECT_FALSE(agent->pathPending());
  EXPECT_FALSE(agent->hasPath()); // arrival ends the path
  EXPECT_LE(agent->remainingDistance(), agent->stoppingDistance + 0.05f);
  EXPECT_GT(agent->remainingDistance(), agent->stoppingDistance - 0.1f) << "it stops as soon as it is that near";
  EXPECT_LT(glm::distance(agent->transform().position(), glm::vec3(5, 0, 0)), 0.5f);
}

TEST_F(NavTest, DestinationsOffTheMeshSnapWithinTheBoundOrLeaveNoPath) {
  BakeArena();
  engine::NavAgent* agent = Agent({-5, 0, 0});
  struct Case {
    const char* name;
    glm::vec3 target;
    bool accepted;
    glm::vec3 snapped;
  };
  const Case cases[] = {
      {"on the mesh", {-5, 0, 5}, true, {-5, 0, 5}},        {"above the floor", {-5, 2.5f, 5}, true, {-5, 0, 5}},
      {"inside the wall", {0, 1, -3}, true, {0.9f, 0, -3}}, // to the floor beside it (either side)
      {"far off the arena", {60, 0, 60}, false, {}},        {"not a number", {NAN, 0, 0}, false, {}},
  };
  for (const Case& c : cases) {
    const bool accepted = agent->SetDestination(c.target);
    EXPECT_EQ(accepted, c.accepted) << c.name;
    if (!accepted) {
      EXPECT_FALSE(agent->hasPath()) << c.name;
      EXPECT_FALSE(agent->pathPending()) << c.name;
      continue;
    }
    // Mirrored too: the wall case may snap to either side of it.
    const glm::vec3 got = agent->destination(), mirrored(-c.snapped.x, c.snapped.y, c.snapped.z);
    EXPECT_LT(std::min(glm::distance(got, c.snapped), glm::distance(got, mirrored)), 0.25f)
        << c.name << " went to " << got.x << "," << got.y << "," << got.z;
    Step();
    EXPECT_TRUE(agent->hasPath()) << c.name;
  }
}

// Game code re-sends its goal on every decision tick: the goal walked to keeps its path, while a
// new goal, or the old one after arriving, is searched anew.
TEST_F(NavTest, ResendingTheGoalWalkedToKeepsItsPath) {
  BakeArena();
  engine::NavAgent* agent = Agent({-5, 0, 0});
  const glm::vec3 goal(-5, 0, 6);
  ASSERT_TRUE(agent->SetDestination(goal));
  StepSeconds(0.2);
  ASSERT_TRUE(agent->hasPath());
  struct Case {
    const char* name;
    glm::vec3 target;
    bool searched;
  };
  const Case cases[] = {{"the same goal", goal, false}, {"another goal", {-4, 0, 6}, true}};
  for (const Case& c : cases) {
    EXPECT_TRUE(agent->SetDestination(c.target)) << c.name;
    EXPECT_EQ(agent->pathPending(), c.searched) << c.name;
    EXPECT_EQ(agent->hasPath(), !c.searched) << c.name;
    StepSeconds(0.2);
    EXPECT_TRUE(agent->hasPath()) << c.name;
  }
  for (int frame = 0; frame < 60 * 5 && agent->hasPath(); ++frame) Step();
  ASSERT_FALSE(agent->hasPath()) << "arrives";
  EXPECT_TRUE(agent->SetDestination({-4, 0, 6}));
  EXPECT_TRUE(agent->pathPending()) << "the goal it has reached is a new walk";
}

TEST_F(NavTest, StopFlagHoldsTheAgentAndWarpsMoveItAtOnce) {
  BakeArena();
  engine::NavAgent* agent = Agent({-5, 0, 0});
  agent->SetDestination({-5, 0, 8});
  StepSeconds(0.5);
  agent->SetStopped(true);
  StepSeconds(1); // brakes
  const glm::vec3 held = agent->transform().position();
  StepSeconds(0.5);
  EXPECT_LT(glm::distance(agent->transform().position(), held), 0.01f);
  EXPECT_TRUE(agent->hasPath()); // stopping keeps the path
  agent->SetStopped(false);
  StepSeconds(0.5);
  EXPECT_GT(glm::distance(agent->transform().position(), held), 0.5f);

  // The mesh lies a voxel or so above the floor it was baked from.
  constexpr float kOnMesh = 0.15f;
  EXPECT_TRUE(agent->Warp({6, 0, -6}));
  EXPECT_LT(glm::distance(agent->transform().position(), glm::vec3(6, 0, -6)), kOnMesh);
  EXPECT_FALSE(agent->hasPath());
  const glm::vec3 warped = agent->transform().position();
  EXPECT_FALSE(agent->Warp({60, 0, 0})); // no mesh there: stays
  EXPECT_EQ(agent->transform().position(), warped);

  // Moving the object by hand takes the agent along.
  agent->transform().SetPosition({6, 0, 6});
  Step();
  EXPECT_LT(glm::distance(agent->transform().position(), glm::vec3(6, 0, 6)), kOnMesh);
  EXPECT_TRUE(agent->isOnNavMesh());
}

// A walker steers around an agent standing in its way, also when it stood held on its path first
// (standing, it steers around nothing; walking again, it does). Each case walks its own side of the wall.
TEST_F(NavTest, WalkersSteerAroundAStandingAgentAfterAStop) {
  struct Case {
    const char* name;
    float x;        // the case's side of the wall
    bool heldFirst; // the walker stands stopped on its path for a while first
  };
  const Case cases[] = {{"walking at once", -5, false}, {"stood first", 5, true}};
  BakeArena();
  struct Pair {
    engine::NavAgent *standing, *walker;
  };
  std::vector<Pair> pairs;
  for (const Case& c : cases) {
    Pair& p = pairs.emplace_back(Pair{Agent({c.x, 0, 0}), Agent({c.x, 0, 6})});
    p.walker->SetStopped(c.heldFirst);
    ASSERT_TRUE(p.walker->SetDestination({c.x, 0, -6})) << c.name;
  }
  StepSeconds(1);
  for (Pair& p : pairs) p.walker->SetStopped(false);
  std::vector<float> closest(pairs.size(), 1e9f);
  for (int frame = 0; frame < 60 * 6; ++frame) {
    Step();
    for (size_t i = 0; i < pairs.size(); ++i)
      closest[i] = std::min(closest[i], glm::distance(pairs[i].standing->transform().position(),
                                                      pairs[i].walker->transform().position()));
  }
  for (size_t i = 0; i < pairs.size(); ++i) {
    // It keeps clear of the other, not only pushed off it on contact.
    EXPECT_GT(closest[i], 2 * pairs[i].walker->radius() + 0.1f) << cases[i].name;
    EXPECT_LT(pairs[i].walker->transform().position().z, -5.f) << cases[i].name << ": got past";
  }
}

TEST_F(NavTest, AgentsWaitOffTheMeshUntilOneIsInstalled) {
  engine::TriangleMesh geometry = ArenaGeometry();
  engine::NavAgent* agent = Agent({-5, 0, 0});
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->SetDestination({5, 0, 0}));
  nav.SetMesh(engine::NavMesh::Bake(geometry, {}));
  EXPECT_TRUE(agent->isOnNavMesh());
  agent->object().SetActive(false);
  EXPECT_EQ(nav.agentCount(), 0);
  agent->object().SetActive(true);
  EXPECT_TRUE(agent->isOnNavMesh());
  nav.SetMesh(nullptr);
  EXPECT_FALSE(agent->isOnNavMesh());
}

} // namespace
