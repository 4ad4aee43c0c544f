/*
 * Turns level triangles into a Detour navigation mesh and answers path and nearest-point queries
 * on it. A bake yields one block of bytes, which is both what the cache file stores and what
 * FromData hands to Detour, so cached and fresh meshes share their last step. LoadOrBake hashes
 * geometry and settings into a key, tries the file of that name and falls back to CheckedBake,
 * which screens the input before BakeData runs Recast. An empty byte vector means failure all
 * along this path. Queries share the query object and scratch arrays in Impl, so two must not run
 * at once on one mesh.
 */
#include "platform/core/Log.h"
#include "platform/nav/NavInternal.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace engine {

namespace {

// Part of the key as well as the header, so raising it also changes the file name. The constants
// inside ConfigOf and BakeData are not hashed: changing them needs a new version, or old bakes are
// still served.
constexpr uint32_t kCacheVersion = 1;
constexpr char kCacheMagic[4] = {'O', 'N', 'A', 'V'};

// Written and read as raw memory, so field order and sizes are the file format; changing them
// calls for a new kCacheVersion.
struct CacheHeader {
  char magic[4];
  uint32_t version;
  uint64_t key;
  uint64_t dataSize;
  uint64_t checksum;
};

// FNV-1a: stable across runs and builds, unlike std::hash.
struct Hash {
  uint64_t value = 1469598103934665603ull;
  // Successive calls continue one stream: adding two blocks gives the same value as adding them
  // joined. The multiplication wraps modulo 2^64.
  void Add(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 1099511628211ull;
  }
};

uint64_t Checksum(const std::vector<unsigned char>& data) {
  Hash h;
  h.Add(data.data(), data.size());
  return h.value;
}

// Hashes the raw bytes, so reordered vertices give a new key even for the same shape. The settings
// are listed by hand: a new field that affects the bake must be added here, or a change to it
// would find the old cache file.
uint64_t KeyOf(const TriangleMesh& geometry, const NavBakeSettings& s) {
  Hash h;
  h.Add(&kCacheVersion, sizeof kCacheVersion);
  h.Add(geometry.vertices.data(), geometry.vertices.size() * sizeof(glm::vec3));
  h.Add(geometry.indices.data(), geometry.indices.size() * sizeof(uint32_t));
  for (float f : {s.agentRadius, s.agentHeight, s.maxClimb, s.maxSlope, s.cellSize, s.cellHeight, s.minRegionSize,
                  s.mergeRegionSize, s.maxEdgeLength})
    h.Add(&f, sizeof f);
  return h.value;
}

// Converts metres to voxel counts. Needs at least one vertex and cell sizes above zero;
// CheckedBake sees to both.
rcConfig ConfigOf(const NavBakeSettings& s, const TriangleMesh& g) {
  rcConfig c{};
  c.cs = s.cellSize;
  c.ch = s.cellHeight;
  c.walkableSlopeAngle = s.maxSlope;
  // Clearance and radius round up and climb rounds down, so voxels never allow more than the
  // setting does. With 0.2 m cells a radius of 0.5 becomes 2.5, then 3 cells; with 0.1 m cell
  // height a climb of 0.25 becomes 2.
  c.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / c.ch));
  c.walkableClimb = static_cast<int>(std::floor(s.maxClimb / c.ch));
  c.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / c.cs));
  c.maxEdgeLen = static_cast<int>(s.maxEdgeLength / c.cs);
  c.maxSimplificationError = 1.3f;
  // Recast wants areas in cells, the settings give metres across: 2 m at 0.2 m cells is 10 cells,
  // hence an area of 100.
  c.minRegionArea = static_cast<int>(rcSqr(s.minRegionSize / c.cs));
  c.mergeRegionArea = static_cast<int>(rcSqr(s.mergeRegionSize / c.cs));
  c.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  c.detailSampleDist = 6 * c.cs;
  c.detailSampleMaxError = c.ch;
  rcCalcBounds(&g.vertices[0].x, static_cast<int>(g.vertices.size()), c.bmin, c.bmax);
  rcCalcGridSize(c.bmin, c.bmax, c.cs, &c.width, &c.height);
  return c;
}

// Zero is allowed for radius, climb and slope, but not for the cell sizes, which ConfigOf divides
// by. The finite test is needed because NaN would pass `f < 0` as false.
bool SaneSettings(const NavBakeSettings& s) {
  for (float f : {s.agentRadius, s.agentHeight, s.maxClimb, s.maxSlope, s.cellSize, s.cellHeight, s.minRegionSize,
                  s.mergeRegionSize, s.maxEdgeLength})
    if (!std::isfinite(f) || f < 0) return false;
  return s.cellSize > 0 && s.cellHeight > 0 && s.agentHeight > 0 && s.maxSlope < 90;
}

#ifdef __EMSCRIPTEN__
// The same pipeline, run by the browser's Recast in one call (platform/nav/web).
std::vector<unsigned char> BakeData(const TriangleMesh& g, const NavBakeSettings& s, std::atomic<float>* progress) {
  std::vector<unsigned char> data = BakeSoloMeshInBrowser(
      &g.vertices[0].x, static_cast<int>(g.vertices.size()), reinterpret_cast<const int*>(g.indices.data()),
      static_cast<int>(g.triangleCount()), ConfigOf(s, g), s.agentHeight, s.agentRadius, s.maxClimb);
  // The browser's bake is a single call with no stages to report, so progress jumps to the mark
  // the native pipeline reaches last.
  if (progress) progress->store(0.85f);
  return data;
}
#else
// A stateless deleter that carries Recast's free function in its type, so each early return in
// BakeData releases what was built so far.
template <typename T, void (*Free)(T*)> struct Freer {
  void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using Compact = std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using Detail = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// The Recast pipeline, solo mesh: rasterise, filter, regions, contours, polygons, Detour data.
std::vector<unsigned char> BakeData(const TriangleMesh& g, const NavBakeSettings& s, std::atomic<float>* progress) {
  auto report = [&](float p) {
    if (progress) progress->store(p);
  };
  const rcConfig cfg = ConfigOf(s, g);
  rcContext ctx(false);
  const float* verts = &g.vertices[0].x;
  const int nv = static_cast<int>(g.vertices.size()), nt = static_cast<int>(g.triangleCount());
  const int* tris = reinterpret_cast<const int*>(g.indices.data());

  Heightfield solid(rcAllocHeightfield());
  if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return {};
  // Triangles start as unwalkable and only those within the slope limit are marked. Steep ones are
  // still rasterised, so walls block the space they fill.
  std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, tris, nt, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, nv, tris, areas.data(), nt, *solid, cfg.walkableClimb)) return {};
  report(0.3f);
  // This filter must come before the ledge filter, whose result it would otherwise override.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  Compact chf(rcAllocCompactHeightfield());
  if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return {};
  // The compact field holds what the later stages need, so the voxels are freed early to keep peak
  // memory down.
  solid.reset();
  // Pulls the walkable area back from walls by the agent's radius, so that paths can treat the
  // agent as a point.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return {};
  // The region builder reads this distance field, so it has to be built first.
  if (!rcBuildDistanceField(&ctx, *chf)) return {};
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return {};
  report(0.6f);

  Contours cset(rcAllocContourSet());
  if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return {};
  PolyMesh pmesh(rcAllocPolyMesh());
  if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return {};
  Detail dmesh(rcAllocPolyMeshDetail());
  if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) return {};
  report(0.85f);
  if (pmesh->npolys == 0) return {};
  // Queries accept only polygons carrying kWalkableFlag (see the filter in FromData); without this
  // step none would be found.
  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // Detour takes these three in metres, unlike the voxel counts in `cfg`.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.maxClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* raw = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &raw, &size)) return {};
  std::vector<unsigned char> data(raw, raw + size);
  dtFree(raw);
  return data;
}
#endif

// Sets `why` only on failure, through the comma operator: the assignment runs first, then false is
// returned. `data` may hold partial content by then.
bool ReadCache(const std::filesystem::path& file, uint64_t key, std::vector<unsigned char>& data, const char*& why) {
  std::ifstream in(file, std::ios::binary);
  CacheHeader h{};
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return why = "truncated header", false;
  if (std::memcmp(h.magic, kCacheMagic, 4) != 0) return why = "not a navigation cache", false;
  if (h.version != kCacheVersion || h.key != key) return why = "stale", false;
  // Checked before the resize, so a damaged header cannot ask for a huge allocation; the limit is
  // 1 GiB.
  if (h.dataSize == 0 || h.dataSize > (1ull << 30)) return why = "bad size", false;
  data.resize(h.dataSize);
  if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size())))
    return why = "truncated data", false;
  if (Checksum(data) != h.checksum) return why = "checksum mismatch", false;
  return true;
}

// A failure here is only logged: the caller still has its data, and the next run bakes again.
void WriteCache(const std::filesystem::path& file, uint64_t key, const std::vector<unsigned char>& data) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  const CacheHeader h{{kCacheMagic[0], kCacheMagic[1], kCacheMagic[2], kCacheMagic[3]},
                      kCacheVersion,
                      key,
                      data.size(),
                      Checksum(data)};
  // Written aside and renamed, so a crash mid-write never leaves a half file under the real name.
  std::filesystem::path temp = file;
  // Kept in the same folder, so the rename stays within one file system.
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // Stream errors stick, so this one test also catches a failed open or an earlier failed write.
    // The enclosing block closes the file before it is renamed.
    if (!out.flush()) {
      log::Warn("navigation: could not write the cache {}", temp.string());
      return;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) log::Warn("navigation: could not store the cache {}: {}", file.string(), ec.message());
}

} // namespace

NavMesh::NavMesh(std::unique_ptr<Impl> impl, const NavBakeSettings& settings)
    : impl_(std::move(impl)), settings_(settings) {}

NavMesh::~NavMesh() = default;

// Returns null when Detour refuses the data, for instance because its header has another format
// version.
std::shared_ptr<NavMesh> NavMesh::FromData(std::vector<unsigned char> data, const NavBakeSettings& settings) {
  auto impl = std::make_unique<Impl>();
  impl->nav = dtAllocNavMesh();
  // Detour keeps the tile memory and frees it with the mesh.
  auto* owned = static_cast<unsigned char*>(dtAlloc(data.size(), DT_ALLOC_PERM));
  std::memcpy(owned, data.data(), data.size());
  if (dtStatusFailed(impl->nav->init(owned, static_cast<int>(data.size()), DT_TILE_FREE_DATA))) {
    // Detour takes over the block only when init succeeds, so here it is still ours to free.
    dtFree(owned);
    return nullptr;
  }
  impl->query = dtAllocNavMeshQuery();
  // The node count bounds the search: a route that needs more comes back as a partial path.
  if (dtStatusFailed(impl->query->init(impl->nav, 2048))) return nullptr;
  impl->filter.setIncludeFlags(kWalkableFlag);
  impl->filter.setExcludeFlags(0);
  // The constructor is private, out of reach for std::make_shared.
  return std::shared_ptr<NavMesh>(new NavMesh(std::move(impl), settings));
}

namespace {
// The triangles whose three corners are finite: Recast's bounds and voxels must never see NaN or an
// infinity. A bake may run on a worker, so this warns without the injection hook.
bool AllFinite(const TriangleMesh& g) {
  return std::all_of(g.vertices.begin(), g.vertices.end(), [](const glm::vec3& v) { return IsFinite(v); });
}

// Indices must be in range. A trailing incomplete triangle is ignored: with 7 indices the loop
// takes those at 0 and 3 and stops at 6. Writing `i + 2` avoids the unsigned wrap of `size() - 2`
// on an empty list.
TriangleMesh FiniteTriangles(const TriangleMesh& g) {
  TriangleMesh kept;
  for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
    const glm::vec3 &a = g.vertices[g.indices[i]], &b = g.vertices[g.indices[i + 1]], &c = g.vertices[g.indices[i + 2]];
    if (IsFinite(a) && IsFinite(b) && IsFinite(c)) kept.AddTriangle(a, b, c);
  }
  return kept;
}

// The bake with its input checked and its failure logged; empty on failure.
std::vector<unsigned char> CheckedBake(const TriangleMesh& given, const NavBakeSettings& s,
                                       std::atomic<float>* progress) {
  if (progress) progress->store(0);
  TriangleMesh finite;
  const bool clean = AllFinite(given);
  if (!clean) {
    WarnNonFinite("navigation", "bake geometry (the triangles are left out)", {}, CallSite{});
    finite = FiniteTriangles(given);
  }
  const TriangleMesh& g = clean ? given : finite;
  // ConfigOf and BakeData take the address of the first vertex, so empty geometry has to stop
  // here.
  if (g.triangleCount() == 0 || !SaneSettings(s)) {
    log::Error("navigation: nothing to bake ({} triangles{})", g.triangleCount(),
               SaneSettings(s) ? "" : ", bad settings");
    return {};
  }
  std::vector<unsigned char> data = BakeData(g, s, progress);
  if (data.empty()) log::Error("navigation: the bake of {} triangles found no walkable surface", g.triangleCount());
  return data;
}
} // namespace

std::shared_ptr<NavMesh> NavMesh::Bake(const TriangleMesh& geometry, const NavBakeSettings& settings,
                                       std::atomic<float>* progress) {
  std::vector<unsigned char> data = CheckedBake(geometry, settings, progress);
  std::shared_ptr<NavMesh> mesh = data.empty() ? nullptr : FromData(std::move(data), settings);
  // Reached on failure too: a full bar means finished, and the returned pointer tells whether it
  // worked.
  if (progress) progress->store(1);
  return mesh;
}

std::filesystem::path NavMesh::CachePath(const TriangleMesh& geometry, const NavBakeSettings& settings,
                                         const std::filesystem::path& cacheFolder) {
  return cacheFolder / fmt::format("navmesh-{:016x}.bin", KeyOf(geometry, settings));
}

std::shared_ptr<NavMesh> NavMesh::LoadOrBake(const TriangleMesh& geometry, const NavBakeSettings& settings,
                                             const std::filesystem::path& cacheFolder, std::atomic<float>* progress) {
  // The key comes from the geometry as given, before non-finite triangles are dropped, so a cache
  // hit skips that check as well as the bake.
  const uint64_t key = KeyOf(geometry, settings);
  const std::filesystem::path file = CachePath(geometry, settings, cacheFolder);
  std::error_code ec;
  // With the error code, a folder that cannot be examined counts as having no file, and the mesh
  // is baked.
  if (std::filesystem::exists(file, ec)) {
    std::vector<unsigned char> data;
    const char* why = "unreadable";
    if (ReadCache(file, key, data, why)) {
      if (auto mesh = FromData(std::move(data), settings)) {
        if (progress) progress->store(1);
        return mesh;
      }
      why = "rejected by Detour";
    }
    log::Warn("navigation: cache {} is corrupt or stale ({}); rebaking", file.filename().string(), why);
  }
  std::vector<unsigned char> data = CheckedBake(geometry, settings, progress);
  // Stored before the next line moves `data` away.
  if (!data.empty()) WriteCache(file, key, data);
  std::shared_ptr<NavMesh> mesh = data.empty() ? nullptr : FromData(std::move(data), settings);
  if (progress) progress->store(1);
  return mesh;
}

// Snaps both ends to the mesh, finds the chain of polygons between them, then pulls a straight
// line through it to get the corners. On failure `corners` is left empty.
bool NavMesh::FindPath(glm::vec3 start, glm::vec3 end, std::vector<glm::vec3>& corners, glm::vec3 searchExtents,
                       CallSite where) const {
  corners.clear();
  if (!AcceptFinite("navigation", "path query", {}, where, start, end, searchExtents)) return false;
  Impl& m = *impl_;
  dtPolyRef startRef = 0, endRef = 0;
  float startPos[3], endPos[3];
  m.query->findNearestPoly(&start.x, &searchExtents.x, &m.filter, &startRef, startPos);
  m.query->findNearestPoly(&end.x, &searchExtents.x, &m.filter, &endRef, endPos);
  // A reference of 0 means no polygon was found in the search box, and the snapped position is
  // then not usable.
  if (!startRef || !endRef) return false;
  int npolys = 0;
  // Routes longer than kMaxPathPolys are cut to their first part and then handled as partial
  // paths.
  m.query->findPath(startRef, endRef, startPos, endPos, &m.filter, m.polys.data(), &npolys, kMaxPathPolys);
  if (npolys == 0) return false;
  // A partial path ends at the point of its last polygon nearest the goal.
  if (m.polys[static_cast<size_t>(npolys - 1)] != endRef)
    m.query->closestPointOnPoly(m.polys[static_cast<size_t>(npolys - 1)], endPos, endPos, nullptr);
  int ncorners = 0;
  m.query->findStraightPath(startPos, endPos, m.polys.data(), npolys, m.straight.data(), nullptr, nullptr, &ncorners,
                            kMaxPathPolys);
  for (int i = 0; i < ncorners; ++i)
    corners.emplace_back(m.straight[3 * i], m.straight[3 * i + 1], m.straight[3 * i + 2]);
  return ncorners > 0;
}

// Leaves `onMesh` untouched when it returns false.
bool NavMesh::SamplePosition(glm::vec3 point, float maxDistance, glm::vec3& onMesh, CallSite where) const {
  if (!AcceptFinite("navigation", "sample query", {}, where, point, maxDistance) || !(maxDistance > 0)) return false;
  const float extents[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  impl_->query->findNearestPoly(&point.x, extents, &impl_->filter, &ref, nearest);
  if (!ref) return false;
  const glm::vec3 found(nearest[0], nearest[1], nearest[2]);
  // The search covers a box, the promise is a sphere: with a distance of 2, a point off by 1.5 on
  // each axis lies in the box but about 2.6 away, and is refused.
  if (glm::distance(found, point) > maxDistance) return false;
  onMesh = found;
  return true;
}

// Walks the tile slots; an unused slot has no header and is skipped.
int NavMesh::polygonCount() const {
  const dtNavMesh* nav = impl_->nav;
  int count = 0;
  for (int i = 0; i < nav->getMaxTiles(); ++i)
    if (const dtMeshTile* tile = nav->getTile(i); tile && tile->header) count += tile->header->polyCount;
  return count;
}

} // namespace engine
