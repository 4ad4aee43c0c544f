/*
 * Connects a scene object to an agent in a Detour crowd, addressed by crowdIndex_. SetDestination
 * snaps a target to the mesh and requests a path; the query methods then read the crowd agent's
 * state together with hasDestination_ and arrived_. Setters store a value and push the whole
 * parameter set to the crowd. Without a system or a crowd index, requests fail and queries return
 * neutral values.
 */
#include "platform/nav/NavAgent.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/NavInternal.h"
#include "platform/nav/NavSystem.h"

#include <limits>

namespace engine {

namespace {
constexpr int kCornerScan = 64; // corners summed for the remaining distance

// Covers the stages between a move request and its finished path, during which the route's length
// is not yet known.
bool Pending(unsigned char state) {
  return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}
} // namespace

void NavAgent::KeepSettingsFinite(CallSite where) {
  KeepFinite({{height, good_.height, "agent height"},
              {angularSpeed, good_.angularSpeed, "agent angular speed"},
              {stoppingDistance, good_.stoppingDistance, "agent stopping distance"},
              {baseOffset, good_.baseOffset, "agent base offset"}},
             "navigation", object().name(), where);
}

void NavAgent::OnActivate() {
  if (NavSystem* s = engine().GetSystem<NavSystem>())
    s->Add(*this);
  else
    log::Warn("navigation: agent on '{}' found no NavSystem", object().name());
}

void NavAgent::OnDeactivate() {
  if (system_) system_->Remove(*this);
}

void NavAgent::SetSpeed(float v, CallSite where) {
  // A refused value leaves the old speed in place. Zero is allowed here and for acceleration, but
  // not for the radius.
  if (!AcceptFinite("navigation", "agent speed", object().name(), where, v) || v < 0) return;
  speed_ = v;
  PushParams();
}

void NavAgent::SetAcceleration(float a, CallSite where) {
  if (!AcceptFinite("navigation", "agent acceleration", object().name(), where, a) || a < 0) return;
  acceleration_ = a;
  PushParams();
}

void NavAgent::SetRadius(float r, CallSite where) {
  if (!AcceptFinite("navigation", "agent radius", object().name(), where, r) || r <= 0) return;
  // Larger radii are cut to 2, so a request for 3 stores 2.
  radius_ = std::min(r, 2.f);
  PushParams();
}

void NavAgent::SetStopped(bool stopped) {
  stopped_ = stopped;
  PushParams();
}

bool NavAgent::SetDestination(glm::vec3 target, CallSite where) {
  if (!AcceptFinite("navigation", "destination", object().name(), where, target)) return false;
  if (!system_ || crowdIndex_ < 0) return false;
  const NavMesh::Impl& m = system_->mesh()->impl();
  const float r = system_->destinationSearchRadius;
  const float extents[3] = {r, r, r};
  dtPolyRef ref = 0;
  float nearest[3];
  m.query->findNearestPoly(&target.x, extents, &m.filter, &ref, nearest);
  // The search covers a box, whose corners lie farther away than r: with r = 2 they are about 3.46
  // off. The distance test narrows that to a sphere.
  if (!ref || glm::distance(glm::vec3(nearest[0], nearest[1], nearest[2]), target) > r) {
    ResetPath(); // nowhere near the mesh: no path
    return false;
  }
  const glm::vec3 goal(nearest[0], nearest[1], nearest[2]);
  // Callers may repeat the same target every frame; without this check, each call would restart
  // the path search.
  if (WalkingTo(ref, goal)) return true; // the path there is kept: no new search
  system_->crowd_->crowd->requestMoveTarget(crowdIndex_, ref, nearest);
  // Stores the snapped point, not the caller's target, so distances and the WalkingTo comparison
  // refer to a place on the mesh.
  destination_ = goal;
  hasDestination_ = true;
  arrived_ = false;
  return true;
}

bool NavAgent::WalkingTo(uint64_t polygon, const glm::vec3& goal) const {
  // Exact comparison is enough because an unchanged target snaps to the same point. The crowd
  // index is not checked here; SetDestination has done so.
  if (!hasDestination_ || arrived_ || goal != destination_) return false;
  const dtCrowdAgent* ag = system_->crowd_->crowd->getAgent(crowdIndex_);
  if (ag->targetRef != polygon) return false;
  // A path that stops short of the goal is searched again, as a fresh request would.
  return Pending(ag->targetState) ||
         (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getLastPoly() == polygon);
}

void NavAgent::ResetPath() {
  if (system_ && crowdIndex_ >= 0) system_->crowd_->crowd->resetMoveTarget(crowdIndex_);
  hasDestination_ = false;
  arrived_ = false;
}

bool NavAgent::Warp(glm::vec3 position, CallSite where) {
  if (!AcceptFinite("navigation", "warp position", object().name(), where, position) || !system_ || !system_->mesh())
    return false;
  KeepSettingsFinite(where);
  glm::vec3 at;
  // Tests the ground point below the object: at height 1 with a baseOffset of 0.2, it samples at
  // 0.8. Failing here leaves the current destination untouched, and `at` serves only this test,
  // since Place receives the original position.
  if (!system_->mesh()->SamplePosition(position - glm::vec3(0, baseOffset, 0), system_->placementRadius, at))
    return false;
  hasDestination_ = false;
  arrived_ = false;
  return system_->Place(*this, position);
}

void NavAgent::PushParams() {
  if (!system_ || crowdIndex_ < 0) return;
  KeepSettingsFinite();
  // Must come before CrowdParams, which is given the flag.
  if (!still()) heldStill_ = false;
  const dtCrowdAgentParams p = CrowdParams(*this, heldStill_);
  system_->crowd_->crowd->updateAgentParameters(crowdIndex_, &p);
}

bool NavAgent::isOnNavMesh() const {
  if (!system_ || crowdIndex_ < 0) return false;
  // Crossing an off-mesh connection is a separate crowd state, so the result is false during it.
  return system_->crowd_->crowd->getAgent(crowdIndex_)->state == DT_CROWDAGENT_STATE_WALKING;
}

bool NavAgent::hasPath() const {
  if (!system_ || crowdIndex_ < 0 || !hasDestination_ || arrived_) return false;
  const dtCrowdAgent* ag = system_->crowd_->crowd->getAgent(crowdIndex_);
  // A path still being searched does not count; pathPending reports that stage instead.
  return ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0;
}

bool NavAgent::pathPending() const {
  if (!system_ || crowdIndex_ < 0 || !hasDestination_ || arrived_) return false;
  return Pending(system_->crowd_->crowd->getAgent(crowdIndex_)->targetState);
}

float NavAgent::remainingDistance() const {
  // Zero also means that there is no destination, so it does not prove arrival by itself.
  if (!hasDestination_ || !system_ || crowdIndex_ < 0) return 0;
  dtCrowdAgent* ag = system_->crowd_->crowd->getEditableAgent(crowdIndex_);
  const glm::vec3 at(ag->npos[0], ag->npos[1], ag->npos[2]);
  if (arrived_) return glm::distance(at, destination_);
  // Infinity keeps a caller that compares with a stopping distance from taking an unfinished
  // search for arrival.
  if (Pending(ag->targetState)) return std::numeric_limits<float>::infinity();
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return std::numeric_limits<float>::infinity();
  const NavMesh::Impl& m = system_->mesh()->impl();
  float verts[kCornerScan * 3];
  unsigned char flags[kCornerScan];
  dtPolyRef polys[kCornerScan];
  // Adds up the legs between corners, starting at the agent: legs of 3 and 4 metres give 7, even
  // if the goal is nearer in a straight line.
  const int n = ag->corridor.findCorners(verts, flags, polys, kCornerScan, m.query, &m.filter);
  float total = 0;
  glm::vec3 from = at;
  for (int i = 0; i < n; ++i) {
    const glm::vec3 corner(verts[3 * i], verts[3 * i + 1], verts[3 * i + 2]);
    total += glm::distance(from, corner);
    from = corner;
  }
  // When the scan ends before the goal, the rest is taken as a straight line, so the total may be
  // shorter than the real walk.
  if (n == 0 || !(flags[n - 1] & DT_STRAIGHTPATH_END)) total += glm::distance(from, destination_); // beyond the scan
  return total;
}

glm::vec3 NavAgent::velocity() const {
  if (!system_ || crowdIndex_ < 0) return glm::vec3(0);
  const float* v = system_->crowd_->crowd->getAgent(crowdIndex_)->vel;
  return {v[0], v[1], v[2]};
}

} // namespace engine
