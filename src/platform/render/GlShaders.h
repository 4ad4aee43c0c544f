/*
 * Supplies the GLSL source for lit meshes, their shadow depth, the sky and flat coloured
 * triangles. Mesh vertices are moved to world space by one matrix, which also yields the scale
 * that keeps box mapping and edge wear in metres, and the fragment stage then applies texture,
 * relief, wear, lights, shadow and fog in that order. Depth drawn from the sun beforehand is what
 * the mesh stage compares against for light 0. Both mesh stages need the same SKINNED setting,
 * because their box inputs must match, and defines must go in after the #version line, which GLSL
 * requires first.
 */
#pragma once
// The GLSL 3.30 programs of the OpenGL renderer (internal to render). The mesh and depth programs
// are also built with SKINNED defined (and MAX_BONES, the palette's size) for skinned meshes:
// each vertex moves with one bone of a palette, and keeps its own part's position, normal and box
// for the textures and worn edges.

namespace engine::gl {

// Meshes: world position, normal and the object's own metres (so a box-mapped texture rides
// with the object at its true size). A skinned vertex's object is its own part.
constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
#ifdef SKINNED
layout(location = 3) in vec3 aPartPosition;
layout(location = 4) in vec3 aPartNormal;
layout(location = 5) in vec3 aBoxCenter;
layout(location = 6) in vec3 aBoxHalf;
layout(location = 7) in float aBone;
uniform mat4 uBones[MAX_BONES];
flat out vec3 vBoxCenter;
flat out vec3 vBoxHalf;
#else
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
#endif
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec3 vObject;
out vec3 vObjectNormal;
void main() {
#ifdef SKINNED
  mat4 model = uBones[int(aBone + 0.5)];
  vec3 normal = mat3(model) * aNormal; // rigid bones: no inverse transpose needed
  vec3 object = aPartPosition, objectNormal = aPartNormal;
#else
  mat4 model = uModel;
  vec3 normal = uNormalMatrix * aNormal;
  vec3 object = aPosition, objectNormal = aNormal;
#endif
  vec4 world = model * vec4(aPosition, 1.0);
  vec3 scale = vec3(length(model[0].xyz), length(model[1].xyz), length(model[2].xyz));
  vWorld = world.xyz;
  vNormal = normal;
  vUv = aUv;
  vObject = object * scale;
  vObjectNormal = objectNormal / max(scale, vec3(1e-6));
#ifdef SKINNED
  vBoxCenter = aBoxCenter * scale;
  vBoxHalf = aBoxHalf * scale;
#endif
  gl_Position = uViewProjection * world;
})";

// Lambert light from the suns and local lights over a hemisphere ambient, the sun's shadow map
// (4 filtered taps), a bump from the height in the texture's alpha, worn edges and fog.
constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec3 vObject;
in vec3 vObjectNormal;
out vec4 fragColor;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTexture;
uniform bool uUnlit;
uniform int uMapping;      // 0 the mesh's uvs, 1 box mapping of the object's metres, 2 uvs in metres
uniform vec2 uTileScale;   // tiles per metre
uniform float uRelief;     // metres of height in the texture's alpha; 0: alpha is opacity
uniform vec4 uWear;        // worn-edge colour, alpha how much
#ifdef SKINNED
flat in vec3 vBoxCenter;   // the part's box in its metres, for the worn edges
flat in vec3 vBoxHalf;
#define BOX_CENTER vBoxCenter
#define BOX_HALF vBoxHalf
#else
uniform vec3 uBoxCenter;   // the mesh's box in the object's metres, for the worn edges
uniform vec3 uBoxHalf;
#define BOX_CENTER uBoxCenter
#define BOX_HALF uBoxHalf
#endif
uniform int uLightCount;
uniform vec4 uLightPosition[8];  // xyz, w: type (0 directional, 1 point, 2 spot)
uniform vec4 uLightDirection[8]; // xyz travel direction, w: range
uniform vec4 uLightColor[8];     // rgb, w: cosine of the spot half angle
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCamera;
uniform bool uShadows;           // light 0 is the sun and casts the map
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;      // world to map texture coordinates and depth
uniform vec4 uShadow;            // texel in metres, 1/resolution, strength, fade distance
uniform vec3 uShadowOrigin;
uniform int uFogMode;            // 0 none, 1 linear, 2 exp, 3 exp squared
uniform vec3 uFogColor;
uniform vec3 uFog;               // start, end, density

// Three planar projections blended by the normal (a face along X shows (z, y), along Y (x, z),
// along Z (x, y)); nearly unseen ones are skipped. Gradients are taken before the branches.
vec4 SampleBox(vec3 p, vec3 n) {
  vec3 w = abs(normalize(n));
  w = w * w;
  w = w * w;
  w *= step(0.02, w / (w.x + w.y + w.z));
  w /= max(w.x + w.y + w.z, 1e-5);
  vec2 ux = p.zy * uTileScale, uy = p.xz * uTileScale, uz = p.xy * uTileScale;
  vec2 xdx = dFdx(ux), xdy = dFdy(ux), ydx = dFdx(uy), ydy = dFdy(uy), zdx = dFdx(uz), zdy = dFdy(uz);
  vec4 c = vec4(0.0);
  if (w.x > 0.0) c += w.x * textureGrad(uTexture, ux, xdx, xdy);
  if (w.y > 0.0) c += w.y * textureGrad(uTexture, uy, ydx, ydy);
  if (w.z > 0.0) c += w.z * textureGrad(uTexture, uz, zdx, zdy);
  return c;
}

// The normal tilted by the slope of the height across the screen.
vec3 Bump(vec3 n, float height) {
  vec3 dpdx = dFdx(vWorld), dpdy = dFdy(vWorld);
  float dhdx = dFdx(height), dhdy = dFdy(height);
  vec3 r1 = cross(dpdy, n), r2 = cross(n, dpdx);
  float det = dot(dpdx, r1);
  vec3 grad = sign(det) * (dhdx * r1 + dhdy * r2);
  vec3 bumped = abs(det) * n - grad;
  return dot(bumped, bumped) > 1e-12 ? normalize(bumped) : n;
}

// 1 on the mesh box's edges, fading to 0 a few millimetres in.
float EdgeWear() {
  vec3 d = BOX_HALF - abs(vObject - BOX_CENTER);
  float lo = min(d.x, min(d.y, d.z)), hi = max(d.x, max(d.y, d.z));
  float toEdge = d.x + d.y + d.z - lo - hi;
  return 1.0 - smoothstep(0.001, 0.007, toEdge);
}

float SunShadow(vec3 n, vec3 toSun) {
  float slope = 1.0 - clamp(dot(n, toSun), 0.0, 1.0);
  vec3 p = vWorld + n * uShadow.x * (0.8 + 2.0 * slope);
  vec3 s = (uShadowMatrix * vec4(p, 1.0)).xyz;
  if (any(lessThan(s, vec3(0.0))) || any(greaterThan(s, vec3(1.0)))) return 1.0;
  float t = uShadow.y;
  float lit = textureLod(uShadowMap, vec3(s.xy + vec2(-0.5, -0.5) * t, s.z), 0.0);
  lit += textureLod(uShadowMap, vec3(s.xy + vec2(0.5, -0.5) * t, s.z), 0.0);
  lit += textureLod(uShadowMap, vec3(s.xy + vec2(-0.5, 0.5) * t, s.z), 0.0);
  lit += textureLod(uShadowMap, vec3(s.xy + vec2(0.5, 0.5) * t, s.z), 0.0);
  float fade = smoothstep(0.85 * uShadow.w, uShadow.w, length(vWorld - uShadowOrigin));
  return mix(1.0, mix(lit * 0.25, 1.0, fade), uShadow.z);
}

void main() {
  vec4 tex;
  if (uMapping == 1) tex = SampleBox(vObject, vObjectNormal);
  else if (uMapping == 2) tex = texture(uTexture, vUv * uTileScale);
  else tex = texture(uTexture, vUv);
  vec4 base = uColor * vec4(tex.rgb, uRelief > 0.0 ? 1.0 : tex.a);
  vec3 rgb = base.rgb;
  if (!uUnlit) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    if (uRelief > 0.0) n = Bump(n, tex.a * uRelief);
    if (uWear.a > 0.0) rgb = mix(rgb, uWear.rgb, EdgeWear() * uWear.a * (0.6 + 0.4 * tex.a));
    vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    for (int i = 0; i < uLightCount; ++i) {
      int type = int(uLightPosition[i].w);
      vec3 toLight = -uLightDirection[i].xyz;
      float fade = 1.0;
      if (type != 0) {
        vec3 d = uLightPosition[i].xyz - vWorld;
        float dist = length(d);
        toLight = d / max(dist, 1e-4);
        float x = clamp(1.0 - dist / uLightDirection[i].w, 0.0, 1.0);
        fade = x * x;
        if (type == 2) {
          float c = dot(-toLight, uLightDirection[i].xyz);
          float edge = uLightColor[i].w;
          fade *= smoothstep(edge, mix(edge, 1.0, 0.25), c);
        }
      }
      float lambert = max(dot(n, toLight), 0.0) * fade;
      if (i == 0 && uShadows && lambert > 0.0) lambert *= SunShadow(n, toLight);
      light += uLightColor[i].rgb * lambert;
    }
    rgb = rgb * light + uEmission;
    if (uFogMode > 0) {
      float dist = length(uCamera - vWorld);
      float f = uFogMode == 1 ? clamp((uFog.y - dist) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0)
              : uFogMode == 2 ? exp(-uFog.z * dist)
                              : exp(-(uFog.z * dist) * (uFog.z * dist));
      rgb = mix(uFogColor, rgb, f);
    }
  }
  fragColor = vec4(rgb, base.a);
})";

// Depth only, for the sun's shadow map.
constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uMatrix;
#ifdef SKINNED
layout(location = 7) in float aBone;
uniform mat4 uBones[MAX_BONES];
void main() { gl_Position = uMatrix * (uBones[int(aBone + 0.5)] * vec4(aPosition, 1.0)); }
#else
void main() { gl_Position = uMatrix * vec4(aPosition, 1.0); }
#endif
)";

// The body is empty because the rasterizer writes gl_FragCoord.z to the depth buffer by itself, so
// no colour output is needed. No texture is read and nothing is discarded, so a mesh with
// transparent texels still casts its full outline. SunShadow compares against this depth, so
// uShadowMatrix must follow the same projection as the uMatrix used here, plus the step from clip
// range to texture range: with the default depth range, a point landing at (0, 0, 0) after the
// perspective divide must come out as (0.5, 0.5, 0.5). If the two disagree, shadows shift away
// from their casters.
constexpr const char* kDepthFragment = R"(#version 330 core
void main() {})";

// The sky: one triangle over the whole view at the far plane, drawn where nothing else is.
constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection; // the view's rotation and projection, inverted
out vec3 vDirection;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vec4 world = uInverseViewProjection * vec4(p, 1.0, 1.0);
  vDirection = world.xyz / world.w;
  gl_Position = vec4(p, 1.0, 1.0);
})";

// Zenith to horizon to ground, clouds on a plane high above (turned by "_Rotation"), the sun's
// disc and glow where the sun light comes from.
constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vDirection;
out vec4 fragColor;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunColor;
uniform vec3 uToSun;      // zero: no sun
uniform float uSunCos;    // cosine of the disc's half angle
uniform float uRotation;  // radians about +Y
uniform float uCloudCover;
uniform vec3 uCloudColor;
uniform sampler2D uClouds;
void main() {
  vec3 d = normalize(vDirection);
  float up = d.y;
  vec3 c = up >= 0.0 ? mix(uHorizon, uZenith, pow(up, 0.45)) : mix(uHorizon, uGround, pow(-up, 0.35));
  float cs = cos(uRotation), sn = sin(uRotation);
  vec2 plane = mat2(cs, -sn, sn, cs) * d.xz / max(up + 0.12, 0.05);
  float density = texture(uClouds, plane * 0.18).a;
  float cloud = smoothstep(1.0 - uCloudCover, 1.0 - uCloudCover + 0.35, density) * smoothstep(0.0, 0.2, up);
  c = mix(c, uCloudColor, cloud * 0.85);
  if (dot(uToSun, uToSun) > 0.0) {
    float s = dot(d, uToSun);
    float disc = smoothstep(uSunCos - 0.00015, uSunCos + 0.00015, s);
    float glow = pow(max(s, 0.0), 64.0) * 0.35 + pow(max(s, 0.0), 8.0) * 0.12;
    c += uSunColor * (disc * (1.0 - cloud * 0.8) * 2.0 + glow);
  }
  fragColor = vec4(c, 1.0);
})";

// Particles, lines and the screen-space pass: coloured triangles, optionally textured.
constexpr const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uMatrix;
out vec4 vColor;
out vec2 vUv;
void main() {
  vColor = aColor;
  vUv = aUv;
  gl_Position = uMatrix * vec4(aPosition, 1.0);
})";

// The vertex colour is the base, and uMode decides what scales it. Mode 1 needs uvs running 0 to 1
// across the quad, since it measures distance from the middle: uv (0.5, 0.5) gives 0 and full
// alpha, (0.875, 0.5) gives 0.75 and half alpha, and a corner gives about 1.41 and none. Mode 2
// takes coverage from the red channel alone, so the text colour stays the vertex's, while mode 3
// multiplies all four channels. Fragments with alpha at or below 0.004, about one step of 8 bits,
// are discarded, so invisible corners write neither colour nor depth.
constexpr const char* kFlatFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;
uniform int uMode; // 0 flat, 1 round billboard, 2 text coverage, 3 textured
uniform sampler2D uTexture;
void main() {
  vec4 c = vColor;
  if (uMode == 1) c.a *= 1.0 - smoothstep(0.5, 1.0, length(vUv * 2.0 - 1.0));
  else if (uMode == 2) c.a *= texture(uTexture, vUv).r;
  else if (uMode == 3) c *= texture(uTexture, vUv);
  if (c.a <= 0.004) discard;
  fragColor = c;
})";

} // namespace engine::gl
