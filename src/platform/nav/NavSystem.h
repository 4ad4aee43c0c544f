#pragma once
// NavSystem: the current navigation mesh and the DetourCrowd that steers every NavAgent
// (engine.AddSystem<NavSystem>()). The crowd advances at the start of each frame, in the input
// moment, by the frame's scaled time, so agents have moved before any OnFrame reads them; the
// destinations set during a frame are taken up at the next one. Non-finite input is refused before
// Detour sees it, with a warning per call site (platform/core/FiniteGuard.h).

#include "platform/core/System.h"
#include "platform/nav/NavMesh.h"

#include <glm/glm.hpp>

#include "platform/core/FiniteGuard.h"
#include <memory>
#include <vector>

namespace engine {

class NavAgent;

struct NavHit {
  glm::vec3 position{0};
  float distance = 0;
};

class NavSystem final : public System {
public:
  explicit NavSystem(int maxAgents = 256);
  ~NavSystem() override;
  NavSystem(const NavSystem&) = delete;
  NavSystem& operator=(const NavSystem&) = delete;

  // The mesh agents walk on (null: none). Agents are placed on a new mesh at once.
  void SetMesh(std::shared_ptr<NavMesh> mesh);
  const std::shared_ptr<NavMesh>& mesh() const { return mesh_; }

  float destinationSearchRadius = 4; // how far an off-mesh destination is looked for on the mesh
  float placementRadius = 2;         // how far an enabled or warped agent is looked for on the mesh

  // The nearest point on the mesh within `maxDistance` of `point`.
  bool SamplePosition(const glm::vec3& point, float maxDistance, NavHit& hit, CallSite where = {}) const;
  // Corners of a path between two points on (or near) the mesh.
  bool FindPath(const glm::vec3& start, const glm::vec3& end, std::vector<glm::vec3>& corners,
                CallSite where = {}) const;

  // Advances the crowd by `dt` seconds and moves the agents' objects (Input calls it).
  void Tick(float dt, CallSite where = {});
  int agentCount() const { return static_cast<int>(agents_.size()); }

  void Input(Engine& engine) override;
  FrameWork frameWork() const override { return FrameWork::AI; }

  struct Crowd;

private:
  friend class NavAgent;
  void Add(NavAgent& agent);
  void Remove(NavAgent& agent);
  bool Place(NavAgent& agent, const glm::vec3& near);
  void Unplace(NavAgent& agent);
  void Follow(NavAgent& agent, float dt);

  std::shared_ptr<NavMesh> mesh_;
  std::unique_ptr<Crowd> crowd_;
  std::vector<NavAgent*> agents_;
  int maxAgents_;
};

} // namespace engine
