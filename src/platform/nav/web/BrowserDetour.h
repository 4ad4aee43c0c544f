#pragma once
// Recast/Detour in the browser: the part of their interface the navigation layer uses, served by the
// JavaScript port of the same libraries (recast-navigation.wasm.js, a second wasm module the page
// loads before ours; docs/web.md) through emscripten's interop (browser_detour.js). The objects live
// in that module and these classes hold their handles, so NavMesh, NavSystem and NavAgent compile
// unchanged. The names and values are Detour's own. Two differences, both inside this layer:
// - a bake is one call (BakeSoloMeshInBrowser), the same pipeline as the desktop's;
// - an agent's corners are the crowd's own (the next four, from its last update), so a remaining
//   distance past them is measured straight to the destination.

#include <cstddef>
#include <vector>

using dtStatus = unsigned int;
using dtPolyRef = unsigned int;

inline constexpr dtStatus DT_FAILURE = 1u << 31;
inline constexpr dtStatus DT_SUCCESS = 1u << 30;
inline bool dtStatusFailed(dtStatus status) { return (status & DT_FAILURE) != 0; }

inline constexpr int DT_VERTS_PER_POLYGON = 6;
inline constexpr int DT_CROWDAGENT_MAX_CORNERS = 4;
enum dtTileFlags { DT_TILE_FREE_DATA = 1 };
enum dtAllocHint { DT_ALLOC_PERM, DT_ALLOC_TEMP };
enum dtStraightPathFlags { DT_STRAIGHTPATH_START = 1, DT_STRAIGHTPATH_END = 2, DT_STRAIGHTPATH_OFFMESH_CONNECTION = 4 };
enum CrowdAgentState { DT_CROWDAGENT_STATE_INVALID, DT_CROWDAGENT_STATE_WALKING, DT_CROWDAGENT_STATE_OFFMESH };
enum MoveRequestState {
  DT_CROWDAGENT_TARGET_NONE,
  DT_CROWDAGENT_TARGET_FAILED,
  DT_CROWDAGENT_TARGET_VALID,
  DT_CROWDAGENT_TARGET_REQUESTING,
  DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE,
  DT_CROWDAGENT_TARGET_WAITING_FOR_PATH,
  DT_CROWDAGENT_TARGET_VELOCITY,
};
enum UpdateFlags {
  DT_CROWD_ANTICIPATE_TURNS = 1,
  DT_CROWD_OBSTACLE_AVOIDANCE = 2,
  DT_CROWD_SEPARATION = 4,
  DT_CROWD_OPTIMIZE_VIS = 8,
  DT_CROWD_OPTIMIZE_TOPO = 16,
};

void* dtAlloc(std::size_t size, dtAllocHint hint);
void dtFree(void* ptr);

// A handle into the other module, released with its owner.
class BrowserObject {
public:
  BrowserObject() = default;
  explicit BrowserObject(int handle) : handle_(handle) {}
  BrowserObject(const BrowserObject&) = delete;
  BrowserObject& operator=(const BrowserObject&) = delete;
  BrowserObject& operator=(BrowserObject&& other) noexcept;
  ~BrowserObject();
  int handle() const { return handle_; }

private:
  int handle_ = 0;
};

struct dtMeshHeader {
  int polyCount = 0;
};
struct dtMeshTile {
  dtMeshHeader* header = nullptr;
};

class dtNavMesh {
public:
  // Copies `data` across; with DT_TILE_FREE_DATA it is freed here once taken, as Detour would later.
  dtStatus init(unsigned char* data, int dataSize, int flags);
  int getMaxTiles() const { return 1; }
  const dtMeshTile* getTile(int i) const { return i == 0 && tile_.header ? &tile_ : nullptr; }
  int handle() const { return object_.handle(); }

private:
  BrowserObject object_;
  dtMeshHeader header_;
  dtMeshTile tile_;
};
dtNavMesh* dtAllocNavMesh();
void dtFreeNavMesh(dtNavMesh* mesh);

class dtQueryFilter {
public:
  dtQueryFilter();
  void setIncludeFlags(unsigned short flags);
  void setExcludeFlags(unsigned short flags);
  int handle() const { return object_.handle(); }

private:
  BrowserObject object_;
};

class dtNavMeshQuery {
public:
  dtStatus init(const dtNavMesh* nav, int maxNodes);
  dtStatus findNearestPoly(const float* center, const float* halfExtents, const dtQueryFilter* filter,
                           dtPolyRef* nearestRef, float* nearestPt) const;
  dtStatus findPath(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
                    const dtQueryFilter* filter, dtPolyRef* path, int* pathCount, int maxPath) const;
  dtStatus closestPointOnPoly(dtPolyRef ref, const float* pos, float* closest, bool* posOverPoly) const;
  dtStatus findStraightPath(const float* startPos, const float* endPos, const dtPolyRef* path, int pathSize,
                            float* straightPath, unsigned char* straightPathFlags, dtPolyRef* straightPathRefs,
                            int* straightPathCount, int maxStraightPath, int options = 0) const;

private:
  BrowserObject object_;
};
dtNavMeshQuery* dtAllocNavMeshQuery();
void dtFreeNavMeshQuery(dtNavMeshQuery* query);

struct dtCrowdAgentParams {
  float radius;
  float height;
  float maxAcceleration;
  float maxSpeed;
  float collisionQueryRange;
  float pathOptimizationRange;
  float separationWeight;
  unsigned char updateFlags;
  unsigned char obstacleAvoidanceType;
  unsigned char queryFilterType;
  void* userData;
};

// The corridor as the crowd last left it: its length and its next corners.
class dtPathCorridor {
public:
  int getPathCount() const { return pathCount_; }
  // The path's end once its last corner is in sight, else the agent's own spot: a straight line to
  // it never overstates the walk left.
  const float* getTarget() const { return target_; }
  // The corridor's last polygon when its end is in sight at the agent's target, else 0 (not known
  // here: the port does not hand the corridor's path over), so a caller asking searches again.
  dtPolyRef getLastPoly() const { return lastPoly_; }
  int findCorners(float* cornerVerts, unsigned char* cornerFlags, dtPolyRef* cornerPolys, int maxCorners,
                  dtNavMeshQuery* navquery, const dtQueryFilter* filter) const;

private:
  friend class dtCrowd;
  int pathCount_ = 0;
  int cornerCount_ = 0;
  float corners_[DT_CROWDAGENT_MAX_CORNERS * 3] = {};
  unsigned char cornerFlags_[DT_CROWDAGENT_MAX_CORNERS] = {};
  float target_[3] = {};
  dtPolyRef lastPoly_ = 0;
};

struct dtCrowdAgent {
  bool active = false;
  unsigned char state = DT_CROWDAGENT_STATE_INVALID;
  dtPathCorridor corridor;
  float npos[3] = {};
  float vel[3] = {};
  unsigned char targetState = DT_CROWDAGENT_TARGET_NONE;
  dtPolyRef targetRef = 0;
  float targetPos[3] = {};
};

struct dtCrowdAgentDebugInfo;

class dtCrowd {
public:
  bool init(int maxAgents, float maxAgentRadius, dtNavMesh* nav);
  int addAgent(const float* pos, const dtCrowdAgentParams* params);
  void updateAgentParameters(int idx, const dtCrowdAgentParams* params);
  void removeAgent(int idx);
  bool requestMoveTarget(int idx, dtPolyRef ref, const float* pos);
  bool resetMoveTarget(int idx);
  void update(float dt, dtCrowdAgentDebugInfo* debug);
  // Read back from the other module once after each change to the crowd.
  const dtCrowdAgent* getAgent(int idx) const;
  dtCrowdAgent* getEditableAgent(int idx) const { return const_cast<dtCrowdAgent*>(getAgent(idx)); }

private:
  void Stale() const;
  BrowserObject object_;
  mutable std::vector<dtCrowdAgent> agents_;
  mutable std::vector<bool> fresh_;
};
dtCrowd* dtAllocCrowd();
void dtFreeCrowd(dtCrowd* crowd);

// Recast: the configuration and the bake.
inline constexpr unsigned char RC_NULL_AREA = 0;
inline constexpr unsigned char RC_WALKABLE_AREA = 63;

struct rcConfig {
  int width, height, tileSize, borderSize;
  float cs, ch;
  float bmin[3], bmax[3];
  float walkableSlopeAngle;
  int walkableHeight, walkableClimb, walkableRadius, maxEdgeLen;
  float maxSimplificationError;
  int minRegionArea, mergeRegionArea, maxVertsPerPoly;
  float detailSampleDist, detailSampleMaxError;
};

template <class T> inline T rcSqr(T a) { return a * a; }
void rcCalcBounds(const float* verts, int nv, float* bmin, float* bmax);
void rcCalcGridSize(const float* bmin, const float* bmax, float cs, int* w, int* h);

namespace engine {
// The solo-mesh pipeline of NavMesh's bake (rasterise, filter, regions, contours, polygons, Detour
// data) run in the other module; the Detour data, or empty on failure.
std::vector<unsigned char> BakeSoloMeshInBrowser(const float* verts, int nv, const int* tris, int nt,
                                                 const rcConfig& cfg, float agentHeight, float agentRadius,
                                                 float maxClimb);
} // namespace engine
