#pragma once
// What one frame draws, gathered by the render system for a renderer (internal to render).
// Pointers are valid for the frame only; the vectors are reused, so a steady frame allocates
// nothing.

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSettings.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

// The model matrix of draws already in world space (static batches, skinned sub-meshes).
inline const glm::mat4 kWorldModel{1};

// One mesh drawn in a view or the shadow pass. The model matrix is the renderer's own (its
// transform's, valid for the frame), not a copy: the frame writes about 500 of these.
struct MeshDraw {
  const Mesh* mesh;
  const Material* material;
  const glm::mat4* model;
  float distance;        // from the camera, for the blended pass
  bool metreUvs = false; // a static batch: its uvs are box-mapped metres already
  // A skinned sub-mesh: its renderer's bone palette (model unused); null for ordinary meshes.
  const glm::mat4* palette = nullptr;
  int paletteSize = 0;
};

struct LightDraw {
  LightType type;
  glm::vec3 position;
  glm::vec3 direction; // the way the light travels
  glm::vec3 color;     // times intensity
  float range;
  float cosHalfAngle;
};

// A coloured, optionally textured vertex of effects and screen-space drawing.
struct FlatVertex {
  glm::vec3 position;
  glm::vec4 color;
  glm::vec2 uv;
};

// Appends a quad as the triangles a b c and a c d. Room is made once for all six, doubling as a
// vector would, so a steady frame only stores them (a range insert is an out-of-line call).
inline void AppendQuad(std::vector<FlatVertex>& out, const FlatVertex& a, const FlatVertex& b, const FlatVertex& c,
                       const FlatVertex& d) {
  if (out.capacity() < out.size() + 6) out.reserve(2 * (out.size() + 6));
  out.push_back(a), out.push_back(b), out.push_back(c);
  out.push_back(a), out.push_back(c), out.push_back(d);
}

struct Span {
  size_t begin = 0, end = 0;
  size_t size() const { return end - begin; }
};

struct ViewDraw {
  glm::mat4 view, projection;
  glm::vec3 position;
  glm::ivec4 viewport; // pixels: x, y, width, height from the bottom left
  CameraClear clear;
  glm::vec4 background;
  bool sky = false;         // draws FrameData::settings.skybox behind the opaque meshes
  Span opaque, transparent; // into FrameData::meshes
  Span particles, lines;    // into FrameData::effects (triangles)
};

struct TextDraw {
  glm::vec2 position;
  glm::vec4 color;
  float scale;
  size_t begin, length; // into FrameData::text
};

// Widgets of the UI pass: triangles in screen pixels, one texture and clip each.
struct UiBatch {
  Span vertices;          // into FrameData::uiVertices
  const Texture* texture; // nullptr: untextured
  glm::ivec4 scissor;     // pixels: x, y, width, height from the bottom left
};

// The sun's shadow map: what is drawn into it and how the meshes read it.
struct ShadowDraw {
  bool enabled = false;
  glm::mat4 viewProjection{1}; // world to the map's clip space
  Span casters;                // into FrameData::meshes
  int resolution = 2048;
  float texelMetres = 0.05f; // world size of one texel, for the receivers' offset
  float strength = 1;
  glm::vec3 origin{0}; // the camera it is fitted to; shadows fade out towards `distance`
  float distance = 40;
};

struct FrameData {
  glm::ivec2 screen{1280, 720};
  RenderSettings settings;
  ShadowDraw shadow;
  std::vector<LightDraw> lights; // suns first
  std::vector<ViewDraw> views;
  std::vector<MeshDraw> meshes;
  std::vector<FlatVertex> effects;
  std::vector<FlatVertex> uiVertices;
  std::vector<UiBatch> ui;
  std::vector<FlatVertex> screenRects; // triangles in screen pixels
  std::vector<TextDraw> texts;
  std::string text;

  void Clear() { lights.clear(), views.clear(), meshes.clear(), effects.clear(), uiVertices.clear(), ui.clear(); }
  void ClearScreen() { screenRects.clear(), texts.clear(), text.clear(); }
};

// A renderer draws a frame into the back buffer and shows it.
class Renderer {
public:
  virtual ~Renderer() = default;
  virtual const char* name() const = 0;
  virtual void Draw(const FrameData& frame) = 0;
  virtual void Present() = 0;
  // The pixels drawn last, RGBA rows from the top.
  virtual bool ReadPixels(std::vector<uint8_t>& rgba, glm::ivec2& size) = 0;
};

class NullRenderer final : public Renderer {
public:
  const char* name() const override { return "null"; }
  void Draw(const FrameData&) override {}
  void Present() override {}
  bool ReadPixels(std::vector<uint8_t>&, glm::ivec2&) override { return false; }
};

class Window;
// The OpenGL renderer drawing into `window`; nullptr with `error` when the context lacks what it needs.
std::unique_ptr<Renderer> MakeGlRenderer(Window& window, std::string& error);

} // namespace engine
