/*
 * Forwards Detour calls through C functions implemented in JavaScript and turns their plain
 * results (a handle, a count, a filled float array) back into Detour statuses and structs. A mesh
 * has to be initialised first, because queries and crowds are created from its handle. Crowd state
 * is the one thing cached here: calls that change agents mark the cached copies stale, and
 * getAgent refills a copy on the next read. The bounds and grid size helpers are computed locally,
 * while the bake packs its settings into one float array and copies the result out.
 */
#include "platform/nav/web/BrowserDetour.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// browser_detour.js: each takes and gives handles of the other module's objects (0: none).
extern "C" {
void outpost_nav_release(int handle);
int outpost_nav_mesh(const unsigned char* data, int size, int* polyCount);
int outpost_nav_filter();
void outpost_nav_filter_flags(int filter, int include, int exclude);
int outpost_nav_query(int mesh, int maxNodes);
dtPolyRef outpost_nav_nearest(int query, const float* center, const float* extents, int filter, float* nearest);
int outpost_nav_path(int query, dtPolyRef startRef, dtPolyRef endRef, const float* start, const float* end, int filter,
                     dtPolyRef* path, int maxPath);
int outpost_nav_closest(int query, dtPolyRef ref, const float* pos, float* closest);
int outpost_nav_straight(int query, const float* start, const float* end, const dtPolyRef* path, int pathSize,
                         float* corners, unsigned char* flags, dtPolyRef* refs, int maxCorners);
int outpost_nav_crowd(int maxAgents, float maxAgentRadius, int mesh);
int outpost_nav_crowd_add(int crowd, const float* pos, const float* params, int updateFlags, int avoidanceType);
void outpost_nav_crowd_params(int crowd, int idx, const float* params, int updateFlags, int avoidanceType);
void outpost_nav_crowd_remove(int crowd, int idx);
int outpost_nav_crowd_target(int crowd, int idx, dtPolyRef ref, const float* pos);
int outpost_nav_crowd_reset(int crowd, int idx);
void outpost_nav_crowd_update(int crowd, float dt);
// Fills floats (npos 3, vel 3, corners 12, targetPos 3) and ints (active, state, targetState,
// pathCount, corner count, corner flags 4, targetRef).
void outpost_nav_crowd_agent(int crowd, int idx, float* floats, int* ints);
unsigned char* outpost_nav_bake(const float* verts, int nv, const int* tris, int nt, const float* config, int* size);
}

// Plain malloc, with the hint ignored; it has to stay paired with dtFree, which dtNavMesh::init
// uses on the caller's buffer.
void* dtAlloc(std::size_t size, dtAllocHint) { return std::malloc(size); }
void dtFree(void* ptr) { std::free(ptr); }

// Swapping hands the previous handle to `other`. In `object_ = BrowserObject(...)` that is a
// temporary, so the old object is released at the end of the statement and a second init does not
// leak the first one's handle.
BrowserObject& BrowserObject::operator=(BrowserObject&& other) noexcept {
  std::swap(handle_, other.handle_);
  return *this;
}

BrowserObject::~BrowserObject() {
  if (handle_) outpost_nav_release(handle_);
}

dtStatus dtNavMesh::init(unsigned char* data, int dataSize, int flags) {
  int polyCount = 0;
  object_ = BrowserObject(outpost_nav_mesh(data, dataSize, &polyCount));
  // On failure `data` is left alone, even with DT_TILE_FREE_DATA, so the caller still owns it and
  // must free it.
  if (!handle()) return DT_FAILURE;
  if (flags & DT_TILE_FREE_DATA) dtFree(data);
  header_.polyCount = polyCount;
  // getTile(0) returns null until this pointer is set, so a mesh whose first init failed shows no
  // tile.
  tile_.header = &header_;
  return DT_SUCCESS;
}

dtNavMesh* dtAllocNavMesh() { return new dtNavMesh; }
void dtFreeNavMesh(dtNavMesh* mesh) { delete mesh; }

dtQueryFilter::dtQueryFilter() : object_(outpost_nav_filter()) {}
// One interop call serves both masks. The -1 fills the slot of the mask not being set and cannot
// be mistaken for a real one, since an unsigned short holds 0 to 65535.
void dtQueryFilter::setIncludeFlags(unsigned short flags) { outpost_nav_filter_flags(handle(), flags, -1); }
void dtQueryFilter::setExcludeFlags(unsigned short flags) { outpost_nav_filter_flags(handle(), -1, flags); }

dtStatus dtNavMeshQuery::init(const dtNavMesh* nav, int maxNodes) {
  object_ = BrowserObject(outpost_nav_query(nav->handle(), maxNodes));
  return object_.handle() ? DT_SUCCESS : DT_FAILURE;
}

dtStatus dtNavMeshQuery::findNearestPoly(const float* center, const float* halfExtents, const dtQueryFilter* filter,
                                         dtPolyRef* nearestRef, float* nearestPt) const {
  *nearestRef = outpost_nav_nearest(object_.handle(), center, halfExtents, filter->handle(), nearestPt);
  // The status is success whatever the lookup gave, so a caller has to test `*nearestRef` rather
  // than the status.
  return DT_SUCCESS;
}

dtStatus dtNavMeshQuery::findPath(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
                                  const dtQueryFilter* filter, dtPolyRef* path, int* pathCount, int maxPath) const {
  *pathCount = outpost_nav_path(object_.handle(), startRef, endRef, startPos, endPos, filter->handle(), path, maxPath);
  // The count doubles as the result: zero or less becomes a failure, and `*pathCount` still holds
  // that value.
  return *pathCount > 0 ? DT_SUCCESS : DT_FAILURE;
}

dtStatus dtNavMeshQuery::closestPointOnPoly(dtPolyRef ref, const float* pos, float* closest, bool* posOverPoly) const {
  // The interop call has no output for this, so a caller that asks gets a fixed false, set before
  // the lookup and whatever its outcome.
  if (posOverPoly) *posOverPoly = false;
  return outpost_nav_closest(object_.handle(), ref, pos, closest) ? DT_SUCCESS : DT_FAILURE;
}

dtStatus dtNavMeshQuery::findStraightPath(const float* startPos, const float* endPos, const dtPolyRef* path,
                                          int pathSize, float* straightPath, unsigned char* straightPathFlags,
                                          dtPolyRef* straightPathRefs, int* straightPathCount, int maxStraightPath,
                                          int) const {
  *straightPathCount = outpost_nav_straight(object_.handle(), startPos, endPos, path, pathSize, straightPath,
                                            straightPathFlags, straightPathRefs, maxStraightPath);
  return *straightPathCount > 0 ? DT_SUCCESS : DT_FAILURE;
}

dtNavMeshQuery* dtAllocNavMeshQuery() { return new dtNavMeshQuery; }
void dtFreeNavMeshQuery(dtNavMeshQuery* query) { delete query; }

// Answers from the snapshot getAgent last took, so the query and filter are not used and no
// interop call is made. With 4 corners held and room for 2, it copies 6 floats and returns 2.
// Polygon refs are filled with 0 because the snapshot has none for its corners.
int dtPathCorridor::findCorners(float* cornerVerts, unsigned char* cornerFlags, dtPolyRef* cornerPolys, int maxCorners,
                                dtNavMeshQuery*, const dtQueryFilter*) const {
  const int n = std::min(maxCorners, cornerCount_);
  std::copy_n(corners_, 3 * n, cornerVerts);
  if (cornerFlags) std::copy_n(cornerFlags_, n, cornerFlags);
  if (cornerPolys) std::fill_n(cornerPolys, n, dtPolyRef{0});
  return n;
}

namespace {
// Flattens the float settings into the order the interop calls take; reordering them here means
// changing the JavaScript side too. The update flags and avoidance type travel as separate ints,
// and queryFilterType and userData are not sent.
struct PackedParams {
  float values[7];
  explicit PackedParams(const dtCrowdAgentParams& p)
      : values{
            p.radius,          p.height, p.maxAcceleration, p.maxSpeed, p.collisionQueryRange, p.pathOptimizationRange,
            p.separationWeight} {}
};
} // namespace

bool dtCrowd::init(int maxAgents, float maxAgentRadius, dtNavMesh* nav) {
  object_ = BrowserObject(outpost_nav_crowd(maxAgents, maxAgentRadius, nav->handle()));
  // Both vectors get one slot per possible agent and keep that size until another init, so
  // pointers returned by getAgent are not moved by adding or removing agents.
  agents_.assign(static_cast<size_t>(maxAgents), dtCrowdAgent{});
  fresh_.assign(static_cast<size_t>(maxAgents), false);
  return object_.handle() != 0;
}

int dtCrowd::addAgent(const float* pos, const dtCrowdAgentParams* params) {
  const PackedParams packed(*params);
  Stale();
  return outpost_nav_crowd_add(object_.handle(), pos, packed.values, params->updateFlags,
                               params->obstacleAvoidanceType);
}

// Does not mark the copies stale: getAgent reads back no parameters, so nothing cached changes at
// this point.
void dtCrowd::updateAgentParameters(int idx, const dtCrowdAgentParams* params) {
  const PackedParams packed(*params);
  outpost_nav_crowd_params(object_.handle(), idx, packed.values, params->updateFlags, params->obstacleAvoidanceType);
}

void dtCrowd::removeAgent(int idx) {
  Stale();
  outpost_nav_crowd_remove(object_.handle(), idx);
}

bool dtCrowd::requestMoveTarget(int idx, dtPolyRef ref, const float* pos) {
  Stale();
  return outpost_nav_crowd_target(object_.handle(), idx, ref, pos) != 0;
}

bool dtCrowd::resetMoveTarget(int idx) {
  Stale();
  return outpost_nav_crowd_reset(object_.handle(), idx) != 0;
}

void dtCrowd::update(float dt, dtCrowdAgentDebugInfo*) {
  Stale();
  outpost_nav_crowd_update(object_.handle(), dt);
}

// Clears the flags of the whole crowd, since one update can move every agent. The copies
// themselves stay as they were, so a pointer kept from getAgent shows old values until getAgent is
// called again for that index.
void dtCrowd::Stale() const { std::fill(fresh_.begin(), fresh_.end(), false); }

const dtCrowdAgent* dtCrowd::getAgent(int idx) const {
  // Also turns a negative index, such as a failed add may give, into null before it is used as a
  // subscript.
  if (idx < 0 || idx >= static_cast<int>(agents_.size())) return nullptr;
  dtCrowdAgent& a = agents_[static_cast<size_t>(idx)];
  if (fresh_[static_cast<size_t>(idx)]) return &a;
  // With 4 corners this is 21 floats: position at 0, velocity at 3, corners at 6 to 17, target
  // position at 18. The ints come to 10, with corner flags at 5 to 8 and the target ref at 9. Both
  // sizes must match what the JavaScript side writes.
  float floats[9 + 3 * DT_CROWDAGENT_MAX_CORNERS];
  int ints[6 + DT_CROWDAGENT_MAX_CORNERS];
  outpost_nav_crowd_agent(object_.handle(), idx, floats, ints);
  std::copy_n(floats, 3, a.npos);
  std::copy_n(floats + 3, 3, a.vel);
  a.active = ints[0] != 0;
  a.state = static_cast<unsigned char>(ints[1]);
  a.targetState = static_cast<unsigned char>(ints[2]);
  a.corridor.pathCount_ = ints[3];
  // The count later bounds copies from the fixed corner arrays and picks the last corner, so it is
  // held to 0 to 4 whatever came back.
  a.corridor.cornerCount_ = std::clamp(ints[4], 0, DT_CROWDAGENT_MAX_CORNERS);
  // Copies all four slots regardless of the count; entries at or past cornerCount_ carry no
  // meaning.
  std::copy_n(floats + 6, 3 * DT_CROWDAGENT_MAX_CORNERS, a.corridor.corners_);
  for (int i = 0; i < DT_CROWDAGENT_MAX_CORNERS; ++i)
    a.corridor.cornerFlags_[i] = static_cast<unsigned char>(ints[5 + i]);
  const int last = a.corridor.cornerCount_ - 1;
  const bool endInSight = last >= 0 && (a.corridor.cornerFlags_[last] & DT_STRAIGHTPATH_END) != 0;
  // With 3 corners, `last` is 2 and the end is read from float 6 on. With no corners `last` is -1
  // and the agent's own position is used, so the array is not indexed.
  std::copy_n(endInSight ? a.corridor.corners_ + 3 * last : a.npos, 3, a.corridor.target_);
  a.targetRef = static_cast<dtPolyRef>(ints[5 + DT_CROWDAGENT_MAX_CORNERS]);
  std::copy_n(floats + 6 + 3 * DT_CROWDAGENT_MAX_CORNERS, 3, a.targetPos);
  // A path cut short ends at its last polygon's nearest point, not at the target.
  const float* end = a.corridor.target_;
  const float dx = end[0] - a.targetPos[0], dy = end[1] - a.targetPos[1], dz = end[2] - a.targetPos[2];
  // The limit is on squared distance, so it means 0.01 units: an end 0.005 away gives 0.000025 and
  // keeps the target's ref, one 0.02 away gives 0.0004 and yields 0.
  a.corridor.lastPoly_ = endInSight && dx * dx + dy * dy + dz * dz < 1e-4f ? a.targetRef : 0;
  fresh_[static_cast<size_t>(idx)] = true;
  return &a;
}

dtCrowd* dtAllocCrowd() { return new dtCrowd; }
void dtFreeCrowd(dtCrowd* crowd) { delete crowd; }

// The first vertex seeds both corners, so `nv` must be at least 1.
void rcCalcBounds(const float* verts, int nv, float* bmin, float* bmax) {
  std::copy_n(verts, 3, bmin);
  std::copy_n(verts, 3, bmax);
  for (int i = 1; i < nv; ++i)
    for (int k = 0; k < 3; ++k) {
      bmin[k] = std::min(bmin[k], verts[3 * i + k]);
      bmax[k] = std::max(bmax[k], verts[3 * i + k]);
    }
}

void rcCalcGridSize(const float* bmin, const float* bmax, float cs, int* w, int* h) {
  *w = static_cast<int>((bmax[0] - bmin[0]) / cs + 0.5f);
  *h = static_cast<int>((bmax[2] - bmin[2]) / cs + 0.5f);
}

namespace engine {

// Settings cross as one array of 24 floats, integers included; tileSize and borderSize are left
// out, as a solo mesh has no tiles.
std::vector<unsigned char> BakeSoloMeshInBrowser(const float* verts, int nv, const int* tris, int nt, const rcConfig& c,
                                                 float agentHeight, float agentRadius, float maxClimb) {
  // The order browser_detour.js reads them in.
  const float config[] = {static_cast<float>(c.width),
                          static_cast<float>(c.height),
                          c.cs,
                          c.ch,
                          c.bmin[0],
                          c.bmin[1],
                          c.bmin[2],
                          c.bmax[0],
                          c.bmax[1],
                          c.bmax[2],
                          c.walkableSlopeAngle,
                          static_cast<float>(c.walkableHeight),
                          static_cast<float>(c.walkableClimb),
                          static_cast<float>(c.walkableRadius),
                          static_cast<float>(c.maxEdgeLen),
                          c.maxSimplificationError,
                          static_cast<float>(c.minRegionArea),
                          static_cast<float>(c.mergeRegionArea),
                          static_cast<float>(c.maxVertsPerPoly),
                          c.detailSampleDist,
                          c.detailSampleMaxError,
                          agentHeight,
                          agentRadius,
                          maxClimb};
  int size = 0;
  unsigned char* raw = outpost_nav_bake(verts, nv, tris, nt, config, &size);
  // A null result makes an empty range whatever `size` holds, which is how failure reaches the
  // caller. The bytes are copied because `raw` is a malloc buffer this function must free, and
  // freeing null does nothing.
  std::vector<unsigned char> data(raw, raw + (raw ? size : 0));
  std::free(raw);
  return data;
}

} // namespace engine
