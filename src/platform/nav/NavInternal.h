#pragma once
// Inside the navigation layer only: the Detour side of NavMesh and NavSystem.

#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavSystem.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <glm/glm.hpp>

#include <array>
#include <cmath>

namespace engine {

constexpr int kMaxPathPolys = 512;
constexpr unsigned short kWalkableFlag = 1;

struct NavMesh::Impl {
  dtNavMesh* nav = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  // Scratch for FindPath, reused so a query allocates nothing.
  mutable std::array<dtPolyRef, kMaxPathPolys> polys{};
  mutable std::array<float, kMaxPathPolys * 3> straight{};

  ~Impl() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(nav);
  }
};

struct NavSystem::Crowd {
  dtCrowd* crowd = dtAllocCrowd();
  Crowd() = default;
  Crowd(const Crowd&) = delete;
  Crowd& operator=(const Crowd&) = delete;
  ~Crowd() { dtFreeCrowd(crowd); }
};

// The crowd's steering settings for an agent; `heldStill` leaves out obstacle avoidance, whose
// answer for an agent with no speed, wanted or allowed, is standing still.
inline dtCrowdAgentParams CrowdParams(const NavAgent& a, bool heldStill) {
  dtCrowdAgentParams p{};
  p.radius = a.radius();
  p.height = a.height;
  p.maxAcceleration = a.acceleration();
  p.maxSpeed = a.isStopped() ? 0 : a.speed();
  p.collisionQueryRange = a.radius() * 12;
  p.pathOptimizationRange = a.radius() * 30;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
  if (!heldStill) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  p.obstacleAvoidanceType = 3;
  p.separationWeight = 2;
  return p;
}

} // namespace engine
