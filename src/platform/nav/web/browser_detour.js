// The JavaScript side of BrowserDetour.h: Recast/Detour calls into the module the page loaded as
// Module.recast (recast-navigation.wasm.js). Objects there are kept by handle; positions and paths
// are copied between the two modules' memories per call.
mergeInto(LibraryManager.library, {
  $BrowserDetour: {
    objects: [null],
    free: [],
    scratch: null,
    module: function () {
      const R = Module['recast'];
      if (!R) throw new Error('outpost: the navigation module was not loaded by the page');
      if (!BrowserDetour.scratch) {
        BrowserDetour.scratch = {
          recast: new R.Recast(), detour: new R.Detour(), builder: new R.DetourNavMeshBuilder(), ref: new R.UnsignedIntRef(),
          vec: new R.Vec3(), over: new R.BoolRef(), count: new R.IntRef(), polys: new R.UnsignedIntArray(),
          corners: new R.FloatArray(), flags: new R.UnsignedCharArray(), refs: new R.UnsignedIntArray(),
          params: new R.dtCrowdAgentParams(),
        };
      }
      return R;
    },
    keep: function (object, release) {
      const handle = BrowserDetour.free.length ? BrowserDetour.free.pop() : BrowserDetour.objects.length;
      BrowserDetour.objects[handle] = { object, release };
      return handle;
    },
    get: function (handle) { return BrowserDetour.objects[handle].object; },
    vec3: function (ptr) { return [HEAPF32[ptr >> 2], HEAPF32[(ptr >> 2) + 1], HEAPF32[(ptr >> 2) + 2]]; },
    putVec3: function (ptr, v) { HEAPF32[ptr >> 2] = v.x; HEAPF32[(ptr >> 2) + 1] = v.y; HEAPF32[(ptr >> 2) + 2] = v.z; },
    // Copies `count` values from our memory (`heap`, at `ptr`) into a new array of the other module's.
    array: function (R, Type, heapOf, heap, ptr, count) {
      const a = new R[Type]();
      a.resize(count);
      const theirs = heapOf(R);
      theirs.set(heap.subarray(ptr / heap.BYTES_PER_ELEMENT, ptr / heap.BYTES_PER_ELEMENT + count),
                 a.getDataPointer() / theirs.BYTES_PER_ELEMENT);
      return a;
    },
    setParams: function (p, ptr, updateFlags, avoidanceType) {
      const f = ptr >> 2;
      p.radius = HEAPF32[f]; p.height = HEAPF32[f + 1]; p.maxAcceleration = HEAPF32[f + 2];
      p.maxSpeed = HEAPF32[f + 3]; p.collisionQueryRange = HEAPF32[f + 4];
      p.pathOptimizationRange = HEAPF32[f + 5]; p.separationWeight = HEAPF32[f + 6];
      p.updateFlags = updateFlags; p.obstacleAvoidanceType = avoidanceType; p.queryFilterType = 0;
      return p;
    },
  },

  outpost_nav_release__deps: ['$BrowserDetour'],
  outpost_nav_release: function (handle) {
    const entry = BrowserDetour.objects[handle];
    if (!entry) return;
    entry.release(entry.object);
    BrowserDetour.objects[handle] = null;
    BrowserDetour.free.push(handle);
  },

  outpost_nav_mesh__deps: ['$BrowserDetour'],
  outpost_nav_mesh: function (data, size, polyCount) {
    const R = BrowserDetour.module();
    const bytes = BrowserDetour.array(R, 'UnsignedCharArray', (m) => m.HEAPU8, HEAPU8, data, size);
    const mesh = new R.NavMesh();
    if (!mesh.initSolo(bytes)) { // the mesh owns the bytes once it took them
      R.destroy(bytes);
      R.destroy(mesh);
      return 0;
    }
    let polys = 0;
    for (let i = 0; i < mesh.getMaxTiles(); ++i) {
      const tile = mesh.getTile(i);
      const header = tile && tile.get_header();
      if (header && R.getPointer(header)) polys += header.get_polyCount();
    }
    HEAP32[polyCount >> 2] = polys;
    return BrowserDetour.keep(mesh, (m) => { m.destroy(); R.destroy(m); });
  },

  outpost_nav_filter__deps: ['$BrowserDetour'],
  outpost_nav_filter: function () {
    const R = BrowserDetour.module();
    return BrowserDetour.keep(new R.dtQueryFilter(), (f) => R.destroy(f));
  },

  outpost_nav_filter_flags__deps: ['$BrowserDetour'],
  outpost_nav_filter_flags: function (filter, include, exclude) {
    const f = BrowserDetour.get(filter);
    if (include >= 0) f.setIncludeFlags(include);
    if (exclude >= 0) f.setExcludeFlags(exclude);
  },

  outpost_nav_query__deps: ['$BrowserDetour'],
  outpost_nav_query: function (mesh, maxNodes) {
    const R = BrowserDetour.module();
    const query = new R.NavMeshQuery();
    if (BrowserDetour.scratch.detour.statusFailed(query.init(BrowserDetour.get(mesh), maxNodes))) {
      query.destroy();
      return 0;
    }
    return BrowserDetour.keep(query, (q) => q.destroy());
  },

  outpost_nav_nearest__deps: ['$BrowserDetour'],
  outpost_nav_nearest: function (query, center, extents, filter, nearest) {
    const s = BrowserDetour.scratch;
    s.ref.value = 0;
    BrowserDetour.get(query).findNearestPoly(BrowserDetour.vec3(center), BrowserDetour.vec3(extents),
                                             BrowserDetour.get(filter), s.ref, s.vec, s.over);
    if (s.ref.value) BrowserDetour.putVec3(nearest, s.vec);
    return s.ref.value;
  },

  outpost_nav_path__deps: ['$BrowserDetour'],
  outpost_nav_path: function (query, startRef, endRef, start, end, filter, path, maxPath) {
    const R = BrowserDetour.module(), s = BrowserDetour.scratch;
    s.polys.resize(maxPath);
    BrowserDetour.get(query).findPath(startRef, endRef, BrowserDetour.vec3(start), BrowserDetour.vec3(end),
                                      BrowserDetour.get(filter), s.polys, maxPath);
    const n = Math.min(s.polys.size, maxPath), from = s.polys.getDataPointer() >> 2;
    HEAPU32.set(R.HEAPU32.subarray(from, from + n), path >> 2);
    return n;
  },

  outpost_nav_closest__deps: ['$BrowserDetour'],
  outpost_nav_closest: function (query, ref, pos, closest) {
    const R = BrowserDetour.module(), s = BrowserDetour.scratch;
    const status = BrowserDetour.get(query).closestPointOnPoly(ref, BrowserDetour.vec3(pos), s.vec, s.over);
    if (s.detour.statusFailed(status)) return 0;
    BrowserDetour.putVec3(closest, s.vec);
    return 1;
  },

  outpost_nav_straight__deps: ['$BrowserDetour'],
  outpost_nav_straight: function (query, start, end, path, pathSize, corners, flags, refs, maxCorners) {
    const R = BrowserDetour.module(), s = BrowserDetour.scratch;
    const polys = BrowserDetour.array(R, 'UnsignedIntArray', (m) => m.HEAPU32, HEAPU32, path, pathSize);
    s.corners.resize(3 * maxCorners);
    s.flags.resize(maxCorners);
    s.refs.resize(maxCorners);
    s.count.value = 0;
    BrowserDetour.get(query).findStraightPath(BrowserDetour.vec3(start), BrowserDetour.vec3(end), polys, s.corners,
                                              s.flags, s.refs, s.count, maxCorners, 0);
    R.destroy(polys);
    const n = s.count.value;
    const c = s.corners.getDataPointer() >> 2;
    HEAPF32.set(R.HEAPF32.subarray(c, c + 3 * n), corners >> 2);
    if (flags) HEAPU8.set(R.HEAPU8.subarray(s.flags.getDataPointer(), s.flags.getDataPointer() + n), flags);
    if (refs) HEAPU32.set(R.HEAPU32.subarray(s.refs.getDataPointer() >> 2, (s.refs.getDataPointer() >> 2) + n), refs >> 2);
    return n;
  },

  outpost_nav_crowd__deps: ['$BrowserDetour'],
  outpost_nav_crowd: function (maxAgents, maxAgentRadius, mesh) {
    BrowserDetour.module();
    const detour = BrowserDetour.scratch.detour, crowd = detour.allocCrowd();
    if (!crowd.init(maxAgents, maxAgentRadius, BrowserDetour.get(mesh).getNavMesh())) {
      detour.freeCrowd(crowd);
      return 0;
    }
    return BrowserDetour.keep(crowd, (c) => detour.freeCrowd(c));
  },

  outpost_nav_crowd_add__deps: ['$BrowserDetour'],
  outpost_nav_crowd_add: function (crowd, pos, params, updateFlags, avoidanceType) {
    const p = BrowserDetour.setParams(BrowserDetour.scratch.params, params, updateFlags, avoidanceType);
    return BrowserDetour.get(crowd).addAgent(BrowserDetour.vec3(pos), p);
  },

  outpost_nav_crowd_params__deps: ['$BrowserDetour'],
  outpost_nav_crowd_params: function (crowd, idx, params, updateFlags, avoidanceType) {
    const p = BrowserDetour.setParams(BrowserDetour.scratch.params, params, updateFlags, avoidanceType);
    BrowserDetour.get(crowd).updateAgentParameters(idx, p);
  },

  outpost_nav_crowd_remove__deps: ['$BrowserDetour'],
  outpost_nav_crowd_remove: function (crowd, idx) { BrowserDetour.get(crowd).removeAgent(idx); },

  outpost_nav_crowd_target__deps: ['$BrowserDetour'],
  outpost_nav_crowd_target: function (crowd, idx, ref, pos) {
    return BrowserDetour.get(crowd).requestMoveTarget(idx, ref, BrowserDetour.vec3(pos)) ? 1 : 0;
  },

  outpost_nav_crowd_reset__deps: ['$BrowserDetour'],
  outpost_nav_crowd_reset: function (crowd, idx) { return BrowserDetour.get(crowd).resetMoveTarget(idx) ? 1 : 0; },

  outpost_nav_crowd_update__deps: ['$BrowserDetour'],
  outpost_nav_crowd_update: function (crowd, dt) {
    BrowserDetour.get(crowd).update(dt, null);
  },

  outpost_nav_crowd_agent__deps: ['$BrowserDetour'],
  outpost_nav_crowd_agent: function (crowd, idx, floats, ints) {
    const a = BrowserDetour.get(crowd).getAgent(idx);
    const f = floats >> 2, n = ints >> 2;
    for (let k = 0; k < 3; ++k) { HEAPF32[f + k] = a.get_npos(k); HEAPF32[f + 3 + k] = a.get_vel(k); }
    const corners = Math.min(a.get_ncorners(), 4);
    for (let k = 0; k < 3 * corners; ++k) HEAPF32[f + 6 + k] = a.get_cornerVerts(k);
    HEAP32[n] = a.get_active() ? 1 : 0;
    HEAP32[n + 1] = a.get_state();
    HEAP32[n + 2] = a.get_targetState();
    HEAP32[n + 3] = a.get_active() ? 1 : 0; // an active agent's corridor holds at least its own polygon
    HEAP32[n + 4] = corners;
    for (let k = 0; k < 4; ++k) HEAP32[n + 5 + k] = k < corners ? a.get_cornerFlags(k) : 0;
    HEAPU32[n + 9] = a.get_targetRef();
    for (let k = 0; k < 3; ++k) HEAPF32[f + 18 + k] = a.get_targetPos(k);
  },

  // The same steps as NavMesh's desktop bake, with the configuration BakeSoloMeshInBrowser packed.
  outpost_nav_bake__deps: ['$BrowserDetour', 'malloc'],
  outpost_nav_bake: function (verts, nv, tris, nt, config, size) {
    const R = BrowserDetour.module(), rc = BrowserDetour.scratch.recast, s = BrowserDetour.scratch;
    // (plain names: the build's JavaScript minifier does not take destructuring)
    const c = Array.from(HEAPF32.subarray(config >> 2, (config >> 2) + 24));
    const width = c[0], height = c[1], cs = c[2], ch = c[3], bmin = c.slice(4, 7), bmax = c.slice(7, 10);
    const slope = c[10], walkableHeight = c[11], walkableClimb = c[12], walkableRadius = c[13];
    const maxEdgeLen = c[14], maxError = c[15], minRegionArea = c[16], mergeRegionArea = c[17], nvp = c[18];
    const sampleDist = c[19], sampleMaxError = c[20], agentHeight = c[21], agentRadius = c[22], maxClimb = c[23];
    const ctx = new R.rcContext();
    const v = BrowserDetour.array(R, 'FloatArray', (m) => m.HEAPF32, HEAPF32, verts, 3 * nv);
    const t = BrowserDetour.array(R, 'IntArray', (m) => m.HEAP32, HEAP32, tris, 3 * nt);
    const areas = new R.UnsignedCharArray();
    areas.resize(nt);
    R.HEAPU8.fill(0, areas.getDataPointer(), areas.getDataPointer() + nt);
    const hf = rc.allocHeightfield(), chf = rc.allocCompactHeightfield(), cset = rc.allocContourSet();
    const pmesh = rc.allocPolyMesh(), dmesh = rc.allocPolyMeshDetail();
    let out = 0;
    const built = rc.createHeightfield(ctx, hf, width, height, bmin, bmax, cs, ch) &&
      (rc.markWalkableTriangles(ctx, slope, v, nv, t, nt, areas), true) &&
      rc.rasterizeTriangles(ctx, v, nv, t, areas, nt, hf, walkableClimb) &&
      (rc.filterLowHangingWalkableObstacles(ctx, walkableClimb, hf), rc.filterLedgeSpans(ctx, walkableHeight, walkableClimb, hf),
       rc.filterWalkableLowHeightSpans(ctx, walkableHeight, hf), true) &&
      rc.buildCompactHeightfield(ctx, walkableHeight, walkableClimb, hf, chf) &&
      rc.erodeWalkableArea(ctx, walkableRadius, chf) && rc.buildDistanceField(ctx, chf) &&
      rc.buildRegions(ctx, chf, 0, minRegionArea, mergeRegionArea) &&
      rc.buildContours(ctx, chf, maxError, maxEdgeLen, cset, R.RC_CONTOUR_TESS_WALL_EDGES) &&
      rc.buildPolyMesh(ctx, cset, nvp, pmesh) &&
      rc.buildPolyMeshDetail(ctx, pmesh, chf, sampleDist, sampleMaxError, dmesh) && pmesh.get_npolys() > 0;
    if (built) {
      for (let i = 0; i < pmesh.get_npolys(); ++i) pmesh.set_flags(i, pmesh.get_areas(i) === 63 ? 1 : 0);
      const params = new R.dtNavMeshCreateParams();
      s.builder.setPolyMeshCreateParams(params, pmesh);
      s.builder.setPolyMeshDetailCreateParams(params, dmesh);
      params.set_walkableHeight(agentHeight);
      params.set_walkableRadius(agentRadius);
      params.set_walkableClimb(maxClimb);
      params.set_cs(cs);
      params.set_ch(ch);
      params.set_buildBvTree(true);
      const result = s.builder.createNavMeshData(params);
      if (result.get_success()) {
        const data = result.get_navMeshData(), n = data.size;
        out = _malloc(n);
        HEAPU8.set(R.HEAPU8.subarray(data.getDataPointer(), data.getDataPointer() + n), out);
        HEAP32[size >> 2] = n;
        data.free();
      }
      R.destroy(params);
    }
    rc.freeHeightfield(hf); rc.freeCompactHeightfield(chf); rc.freeContourSet(cset);
    rc.freePolyMesh(pmesh); rc.freePolyMeshDetail(dmesh);
    for (const o of [ctx, v, t, areas]) R.destroy(o);
    return out;
  },
});
