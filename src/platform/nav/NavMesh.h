#pragma once
// NavMesh: a navigation mesh baked with Recast from level geometry, queried with Detour.
// Baking is thread-safe (one bake per call); queries belong to the main thread. Non-finite query
// input, and triangles with a non-finite corner, never reach Detour or Recast: they are refused
// with a warning per call site (platform/core/FiniteGuard.h).

#include "platform/core/FiniteGuard.h"
#include "platform/physics/TriangleMesh.h"

#include <glm/glm.hpp>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace engine {

struct NavBakeSettings {
  float agentRadius = 0.4f;  // walls are kept this far away
  float agentHeight = 1.8f;  // lowest clearance walked under
  float maxClimb = 0.4f;     // highest ledge stepped up
  float maxSlope = 45;       // steepest walkable slope, degrees
  float cellSize = 0.2f;     // horizontal voxel size
  float cellHeight = 0.1f;   // vertical voxel size
  float minRegionSize = 2;   // islands smaller than this (metres across) are dropped
  float mergeRegionSize = 4; // regions smaller than this are merged into neighbours
  float maxEdgeLength = 12;  // longest polygon edge along walls
};

// How far FindPath looks for the mesh around its two ends.
inline constexpr glm::vec3 kPathSearchExtents{2, 4, 2};

class NavMesh {
public:
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Bakes `geometry` (null on failure, logged). `progress`, when given, rises from 0 to 1.
  static std::shared_ptr<NavMesh> Bake(const TriangleMesh& geometry, const NavBakeSettings& settings,
                                       std::atomic<float>* progress = nullptr);
  // Reads the bake of this geometry and settings from `cacheFolder`, or bakes and stores it there.
  // A corrupt or stale cache file is rebuilt with one log line.
  static std::shared_ptr<NavMesh> LoadOrBake(const TriangleMesh& geometry, const NavBakeSettings& settings,
                                             const std::filesystem::path& cacheFolder,
                                             std::atomic<float>* progress = nullptr);
  // The cache file for this geometry and settings (named by their hash).
  static std::filesystem::path CachePath(const TriangleMesh& geometry, const NavBakeSettings& settings,
                                         const std::filesystem::path& cacheFolder);

  // Corners of a path from `start` to `end` (both snapped to the mesh within `searchExtents`),
  // start first; ends at the nearest reachable point when `end` cannot be reached. False if none.
  bool FindPath(glm::vec3 start, glm::vec3 end, std::vector<glm::vec3>& corners,
                glm::vec3 searchExtents = kPathSearchExtents, CallSite where = {}) const;
  // The nearest point on the mesh within `maxDistance` of `point`.
  bool SamplePosition(glm::vec3 point, float maxDistance, glm::vec3& onMesh, CallSite where = {}) const;
  int polygonCount() const;
  const NavBakeSettings& settings() const { return settings_; }

  struct Impl;
  Impl& impl() const { return *impl_; } // the Detour side, for the navigation layer

private:
  NavMesh(std::unique_ptr<Impl> impl, const NavBakeSettings& settings);
  static std::shared_ptr<NavMesh> FromData(std::vector<unsigned char> data, const NavBakeSettings& settings);
  std::unique_ptr<Impl> impl_;
  NavBakeSettings settings_;
};

} // namespace engine
