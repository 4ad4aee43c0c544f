#include "platform/nav/NavSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavInternal.h"

#include <algorithm>

namespace engine {

namespace {
constexpr float kMaxAgentRadius = 2;

// The walk left is at least the straight line to the path's end, or to the destination when the
// corners looked at stop short of it: an agent farther than `reach` from both has not arrived, and
// its corners need not be looked up (a millimetre spare for rounding).
bool FarBeyond(const dtCrowdAgent& ag, const glm::vec3& destination, float reach) {
  const glm::vec3 at(ag.npos[0], ag.npos[1], ag.npos[2]);
  const float* end = ag.corridor.getTarget();
  const float nearest = std::min(glm::distance(at, glm::vec3(end[0], end[1], end[2])), glm::distance(at, destination));
  return nearest > reach + 1e-3f;
}
} // namespace

NavSystem::NavSystem(int maxAgents) : maxAgents_(std::max(1, maxAgents)) {}

NavSystem::~NavSystem() {
  for (NavAgent* a : agents_) {
    a->crowdIndex_ = -1;
    a->system_ = nullptr;
  }
}

void NavSystem::SetMesh(std::shared_ptr<NavMesh> mesh) {
  if (mesh == mesh_) return;
  for (NavAgent* a : agents_) Unplace(*a);
  crowd_.reset();
  mesh_ = std::move(mesh);
  if (!mesh_) return;
  crowd_ = std::make_unique<Crowd>();
  if (!crowd_->crowd->init(maxAgents_, kMaxAgentRadius, mesh_->impl().nav)) {
    log::Error("navigation: the crowd could not start on the new mesh");
    crowd_.reset();
    return;
  }
  for (NavAgent* a : agents_) {
    const bool wanted = a->hasDestination_ && !a->arrived_;
    if (Place(*a, a->transform().position()) && wanted) a->SetDestination(a->destination_);
  }
}

bool NavSystem::SamplePosition(const glm::vec3& point, float maxDistance, NavHit& hit, CallSite where) const {
  glm::vec3 found;
  if (!mesh_ || !mesh_->SamplePosition(point, maxDistance, found, where)) return false;
  hit = {found, glm::distance(found, point)};
  return true;
}

bool NavSystem::FindPath(const glm::vec3& start, const glm::vec3& end, std::vector<glm::vec3>& corners,
                         CallSite where) const {
  corners.clear();
  return mesh_ && mesh_->FindPath(start, end, corners, kPathSearchExtents, where);
}

void NavSystem::Input(Engine& engine) { Tick(engine.time().deltaTime); }

void NavSystem::Tick(float dt, CallSite where) {
  if (!crowd_ || !AcceptFinite("navigation", "time step", {}, where, dt) || !(dt > 0)) return;
  // An object moved by hand since the last tick takes its agent along.
  for (NavAgent* a : agents_) {
    a->KeepSettingsFinite();
    if (a->crowdIndex_ >= 0 && glm::distance(a->transform().position(), a->placed_) > 1e-3f)
      a->Warp(a->transform().position());
  }
  crowd_->crowd->update(dt, nullptr);
  for (NavAgent* a : agents_)
    if (a->crowdIndex_ >= 0) Follow(*a, dt);
}

void NavSystem::Add(NavAgent& agent) {
  agents_.push_back(&agent);
  agent.system_ = this;
  if (crowd_) Place(agent, agent.transform().position());
}

void NavSystem::Remove(NavAgent& agent) {
  Unplace(agent);
  std::erase(agents_, &agent);
  agent.system_ = nullptr;
}

bool NavSystem::Place(NavAgent& agent, const glm::vec3& near) {
  Unplace(agent);
  agent.KeepSettingsFinite();
  glm::vec3 at;
  if (!mesh_ || !mesh_->SamplePosition(near - glm::vec3(0, agent.baseOffset, 0), placementRadius, at)) {
    if (!agent.warnedOffMesh_)
      log::Warn("navigation: agent on '{}' is not near the navigation mesh", agent.object().name());
    agent.warnedOffMesh_ = true;
    return false;
  }
  agent.heldStill_ = false;
  const dtCrowdAgentParams params = CrowdParams(agent, false);
  agent.crowdIndex_ = crowd_->crowd->addAgent(&at.x, &params);
  if (agent.crowdIndex_ < 0) {
    log::Error("navigation: the crowd is full ({} agents); '{}' stays put", maxAgents_, agent.object().name());
    return false;
  }
  agent.placed_ = at + glm::vec3(0, agent.baseOffset, 0);
  agent.transform().SetPosition(agent.placed_);
  return true;
}

void NavSystem::Unplace(NavAgent& agent) {
  if (agent.crowdIndex_ >= 0 && crowd_) crowd_->crowd->removeAgent(agent.crowdIndex_);
  agent.crowdIndex_ = -1;
}

// Moves the object to its crowd agent, turns it toward its walk, and ends the path on arrival.
void NavSystem::Follow(NavAgent& a, float dt) {
  const dtCrowdAgent* ag = crowd_->crowd->getAgent(a.crowdIndex_);
  Transform& t = a.transform();
  a.placed_ = glm::vec3(ag->npos[0], ag->npos[1] + a.baseOffset, ag->npos[2]);
  // An agent standing still leaves its object (and all below it) unmoved.
  if (t.position() != a.placed_) t.SetPosition(a.placed_);
  const glm::vec2 flat(ag->vel[0], ag->vel[2]);
  if (a.updateRotation && glm::length(flat) > 0.05f) {
    const glm::quat want = glm::angleAxis(std::atan2(flat.x, flat.y), glm::vec3(0, 1, 0));
    const glm::quat have = t.rotation();
    const float angle = glm::degrees(glm::angle(glm::normalize(want * glm::inverse(have))));
    const float step = a.angularSpeed * dt;
    t.SetRotation(angle <= step || angle < 1e-3f ? want : glm::slerp(have, want, step / angle));
  }
  // Steered on a path with no speed, it wants none until it is given some again.
  const bool steered = ag->state == DT_CROWDAGENT_STATE_WALKING && ag->targetState != DT_CROWDAGENT_TARGET_NONE &&
                       ag->targetState != DT_CROWDAGENT_TARGET_VELOCITY;
  if (!a.heldStill_ && a.still() && steered) {
    a.heldStill_ = true;
    a.PushParams();
  }
  const float stop = std::max(a.stoppingDistance, 0.05f);
  if (a.hasDestination_ && !a.arrived_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
      !FarBeyond(*ag, a.destination_, stop) && a.remainingDistance() <= stop) {
    crowd_->crowd->resetMoveTarget(a.crowdIndex_);
    a.arrived_ = true;
  }
}

} // namespace engine
