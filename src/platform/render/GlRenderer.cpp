// The forward OpenGL 3.3 renderer: lambert lighting with up to kMaxLights lights and fog for
// meshes; flat coloured triangles for particles, lines and the screen-space pass.

#include "platform/render/FrameData.h"
#include "platform/render/Window.h"

#include "platform/core/Log.h"

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <unordered_map>

namespace engine {

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kFontPixels = 18;
constexpr int kAtlasSize = 512;
constexpr int kFirstGlyph = 32, kGlyphCount = 95;
// Cached meshes and textures unused for this many frames are freed.
constexpr uint64_t kEvictFrames = 600;

constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
  gl_Position = uViewProjection * world;
})";

constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
out vec4 fragColor;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTexture;
uniform bool uUnlit;
uniform int uLightCount;
uniform vec4 uLightPosition[8];  // xyz, w: type (0 directional, 1 point, 2 spot)
uniform vec4 uLightDirection[8]; // xyz travel direction, w: range
uniform vec4 uLightColor[8];     // rgb, w: cosine of the spot half angle
uniform vec3 uAmbient;
uniform vec3 uCamera;
uniform int uFogMode;            // 0 none, 1 linear, 2 exp, 3 exp squared
uniform vec3 uFogColor;
uniform vec3 uFog;               // start, end, density
void main() {
  vec4 base = uColor * texture(uTexture, vUv);
  vec3 rgb = base.rgb;
  if (!uUnlit) {
    vec3 n = normalize(vNormal);
    vec3 light = uAmbient;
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
      light += uLightColor[i].rgb * max(dot(n, toLight), 0.0) * fade;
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

enum FlatMode { kFlat = 0, kRound = 1, kText = 2, kTextured = 3 };

GLuint Compile(GLenum stage, const char* source, std::string& error) {
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::array<char, 1024> log{};
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = fmt::format("shader does not compile: {}", log.data());
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint Link(const char* vertex, const char* fragment, std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
  GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment, error) : 0;
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::array<char, 1024> log{};
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = fmt::format("shaders do not link: {}", log.data());
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

struct MeshProgram {
  GLuint id = 0;
  GLint model, viewProjection, normalMatrix, color, emission, texture, unlit, lightCount, lightPosition, lightDirection,
      lightColor, ambient, camera, fogMode, fogColor, fog;

  void Locate() {
    auto at = [&](const char* name) { return glGetUniformLocation(id, name); };
    model = at("uModel"), viewProjection = at("uViewProjection"), normalMatrix = at("uNormalMatrix");
    color = at("uColor"), emission = at("uEmission"), texture = at("uTexture"), unlit = at("uUnlit");
    lightCount = at("uLightCount"), lightPosition = at("uLightPosition"), lightDirection = at("uLightDirection");
    lightColor = at("uLightColor"), ambient = at("uAmbient"), camera = at("uCamera");
    fogMode = at("uFogMode"), fogColor = at("uFogColor"), fog = at("uFog");
  }
};

struct FlatProgram {
  GLuint id = 0;
  GLint matrix, mode, texture;
  void Locate() {
    matrix = glGetUniformLocation(id, "uMatrix");
    mode = glGetUniformLocation(id, "uMode");
    texture = glGetUniformLocation(id, "uTexture");
  }
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei count = 0;
  uint64_t version = 0;
  uint64_t lastUsed = 0;
};

struct GpuTexture {
  GLuint id = 0;
  uint64_t version = 0;
  uint64_t lastUsed = 0;
};

class GlRenderer final : public Renderer {
public:
  explicit GlRenderer(Window& window) : window_(window) {}
  ~GlRenderer() override;

  bool Init(std::string& error);
  const char* name() const override { return "opengl"; }
  void Draw(const FrameData& frame) override;
  void Present() override { window_.Present(); }
  bool ReadPixels(std::vector<uint8_t>& rgba, glm::ivec2& size) override;

private:
  void DrawView(const FrameData& frame, const ViewDraw& view);
  void SetLights(const FrameData& frame);
  void DrawMeshes(const FrameData& frame, Span span);
  void DrawFlat(const FlatVertex* vertices, size_t count, const glm::mat4& matrix, FlatMode mode, GLuint texture = 0);
  void DrawUi(const FrameData& frame, const glm::mat4& pixels);
  void DrawScreen(const FrameData& frame);
  void LoadFont();
  const GpuMesh& Upload(const Mesh& mesh);
  GLuint Upload(const Texture& texture);
  void EvictUnused();

  Window& window_;
  MeshProgram meshProgram_;
  FlatProgram flatProgram_;
  GLuint streamVao_ = 0, streamVbo_ = 0;
  GLuint white_ = 0, fontAtlas_ = 0;
  std::array<stbtt_bakedchar, kGlyphCount> glyphs_{};
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::unordered_map<uint64_t, GpuTexture> textures_;
  std::vector<FlatVertex> textScratch_;
  glm::ivec2 lastSize_{0};
  uint64_t frame_ = 0;
};

void VertexLayout(GLuint vao, GLuint vbo, bool flat) {
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  if (flat) {
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, position)));
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, color)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, uv)));
  } else {
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  }
  for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
}

GLuint MakeTexture(int width, int height, GLenum format, const void* pixels) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, format == GL_RED ? GL_R8 : GL_RGBA8, width, height, 0, format, GL_UNSIGNED_BYTE,
               pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return id;
}

GlRenderer::~GlRenderer() {
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
  glDeleteTextures(1, &white_);
  glDeleteTextures(1, &fontAtlas_);
  glDeleteVertexArrays(1, &streamVao_);
  glDeleteBuffers(1, &streamVbo_);
  glDeleteProgram(meshProgram_.id);
  glDeleteProgram(flatProgram_.id);
}

bool GlRenderer::Init(std::string& error) {
  if (epoxy_gl_version() < 33) {
    error = fmt::format("OpenGL {}.{} is below 3.3", epoxy_gl_version() / 10, epoxy_gl_version() % 10);
    return false;
  }
  meshProgram_.id = Link(kMeshVertex, kMeshFragment, error);
  flatProgram_.id = meshProgram_.id ? Link(kFlatVertex, kFlatFragment, error) : 0;
  if (!flatProgram_.id) return false;
  meshProgram_.Locate();
  flatProgram_.Locate();
  glGenVertexArrays(1, &streamVao_);
  glGenBuffers(1, &streamVbo_);
  VertexLayout(streamVao_, streamVbo_, true);
  const uint8_t white[4] = {255, 255, 255, 255};
  white_ = MakeTexture(1, 1, GL_RGBA, white);
  LoadFont();
  return true;
}

void GlRenderer::LoadFont() {
  std::ifstream in(kFontPath, std::ios::binary);
  std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<unsigned char> atlas(kAtlasSize * kAtlasSize, 0);
  if (ttf.empty() || stbtt_BakeFontBitmap(ttf.data(), 0, kFontPixels, atlas.data(), kAtlasSize, kAtlasSize, kFirstGlyph,
                                          kGlyphCount, glyphs_.data()) <= 0) {
    log::Warn("render: no font at {}; screen text is not drawn", kFontPath);
    return;
  }
  fontAtlas_ = MakeTexture(kAtlasSize, kAtlasSize, GL_RED, atlas.data());
}

const GpuMesh& GlRenderer::Upload(const Mesh& mesh) {
  GpuMesh& g = meshes_[mesh.id()];
  g.lastUsed = frame_;
  if (g.version == mesh.version()) return g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    VertexLayout(g.vao, g.vbo, false);
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices().size() * sizeof(Vertex)),
               mesh.vertices().data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(uint32_t)),
               mesh.indices().data(), GL_STATIC_DRAW);
  g.count = static_cast<GLsizei>(mesh.indices().size());
  g.version = mesh.version();
  return g;
}

GLuint GlRenderer::Upload(const Texture& texture) {
  GpuTexture& g = textures_[texture.id()];
  g.lastUsed = frame_;
  if (g.version != texture.version()) {
    if (g.id) glDeleteTextures(1, &g.id);
    g.id = MakeTexture(texture.width(), texture.height(), GL_RGBA, texture.pixels().data());
    g.version = texture.version();
  }
  return g.id;
}

void GlRenderer::EvictUnused() {
  if (frame_ % kEvictFrames != 0) return;
  std::erase_if(meshes_, [&](auto& entry) {
    const GpuMesh& m = entry.second;
    if (frame_ - m.lastUsed < kEvictFrames) return false;
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
    return true;
  });
  std::erase_if(textures_, [&](auto& entry) {
    if (frame_ - entry.second.lastUsed < kEvictFrames) return false;
    glDeleteTextures(1, &entry.second.id);
    return true;
  });
}

void GlRenderer::Draw(const FrameData& frame) {
  ++frame_;
  lastSize_ = frame.screen;
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, frame.screen.x, frame.screen.y);
  glClearColor(0, 0, 0, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (const ViewDraw& view : frame.views) DrawView(frame, view);
  DrawScreen(frame);
  EvictUnused();
}

void GlRenderer::DrawView(const FrameData& frame, const ViewDraw& view) {
  glViewport(view.viewport.x, view.viewport.y, view.viewport.z, view.viewport.w);
  glScissor(view.viewport.x, view.viewport.y, view.viewport.z, view.viewport.w);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  if (view.clear == CameraClear::Color) {
    glClearColor(view.background.r, view.background.g, view.background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (view.clear == CameraClear::DepthOnly) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glDisable(GL_SCISSOR_TEST);

  glUseProgram(meshProgram_.id);
  const glm::mat4 viewProjection = view.projection * view.view;
  glUniformMatrix4fv(meshProgram_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(meshProgram_.camera, 1, glm::value_ptr(view.position));
  glUniform1i(meshProgram_.texture, 0);
  SetLights(frame);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW); // the view matrix mirrors +Z forward into OpenGL's -Z
  glDisable(GL_BLEND);
  DrawMeshes(frame, view.opaque);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  DrawMeshes(frame, view.transparent);

  glDisable(GL_CULL_FACE);
  DrawFlat(frame.effects.data() + view.lines.begin, view.lines.size(), viewProjection, kFlat);
  DrawFlat(frame.effects.data() + view.particles.begin, view.particles.size(), viewProjection, kRound);
  glDepthMask(GL_TRUE);
}

void GlRenderer::SetLights(const FrameData& frame) {
  std::array<glm::vec4, kMaxLights> position{}, direction{}, color{};
  const int count = std::min(static_cast<int>(frame.lights.size()), kMaxLights);
  for (int i = 0; i < count; ++i) {
    const LightDraw& l = frame.lights[static_cast<size_t>(i)];
    position[i] = glm::vec4(l.position, static_cast<float>(l.type));
    direction[i] = glm::vec4(l.direction, std::max(l.range, 1e-3f));
    color[i] = glm::vec4(l.color, l.cosHalfAngle);
  }
  glUniform1i(meshProgram_.lightCount, count);
  glUniform4fv(meshProgram_.lightPosition, kMaxLights, glm::value_ptr(position[0]));
  glUniform4fv(meshProgram_.lightDirection, kMaxLights, glm::value_ptr(direction[0]));
  glUniform4fv(meshProgram_.lightColor, kMaxLights, glm::value_ptr(color[0]));
  const RenderSettings& s = frame.settings;
  glUniform3fv(meshProgram_.ambient, 1, glm::value_ptr(glm::vec3(s.ambientLight)));
  glUniform1i(meshProgram_.fogMode, s.fog ? static_cast<int>(s.fogMode) + 1 : 0);
  glUniform3fv(meshProgram_.fogColor, 1, glm::value_ptr(glm::vec3(s.fogColor)));
  glUniform3f(meshProgram_.fog, s.fogStartDistance, s.fogEndDistance, s.fogDensity);
}

void GlRenderer::DrawMeshes(const FrameData& frame, Span span) {
  glActiveTexture(GL_TEXTURE0);
  for (size_t i = span.begin; i < span.end; ++i) {
    const MeshDraw& d = frame.meshes[i];
    const GpuMesh& g = Upload(*d.mesh);
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(d.model)));
    glUniformMatrix4fv(meshProgram_.model, 1, GL_FALSE, glm::value_ptr(d.model));
    glUniformMatrix3fv(meshProgram_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
    glUniform4fv(meshProgram_.color, 1, glm::value_ptr(d.material->DrawColor()));
    glUniform3fv(meshProgram_.emission, 1, glm::value_ptr(glm::vec3(d.material->emission)));
    glUniform1i(meshProgram_.unlit, d.material->unlit ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, d.material->texture ? Upload(*d.material->texture) : white_);
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
  }
}

void GlRenderer::DrawFlat(const FlatVertex* vertices, size_t count, const glm::mat4& matrix, FlatMode mode,
                          GLuint texture) {
  if (count == 0) return;
  glUseProgram(flatProgram_.id);
  glUniformMatrix4fv(flatProgram_.matrix, 1, GL_FALSE, glm::value_ptr(matrix));
  glUniform1i(flatProgram_.mode, mode);
  glUniform1i(flatProgram_.texture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture ? texture : mode == kText ? fontAtlas_ : white_);
  glBindVertexArray(streamVao_);
  glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
  // Orphaning the buffer lets the driver keep the previous draw's data while we write new.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(FlatVertex)), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(FlatVertex)), vertices);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
}

void GlRenderer::DrawScreen(const FrameData& frame) {
  glViewport(0, 0, frame.screen.x, frame.screen.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const glm::mat4 pixels = glm::ortho(0.f, static_cast<float>(frame.screen.x), 0.f, static_cast<float>(frame.screen.y));
  DrawUi(frame, pixels);
  DrawFlat(frame.screenRects.data(), frame.screenRects.size(), pixels, kFlat);
  if (!fontAtlas_ || frame.texts.empty()) return;
  textScratch_.clear();
  for (const TextDraw& t : frame.texts) {
    // Baked quads run y down from the baseline; the text's position is its top left corner.
    float x = 0, y = 0;
    const float baseline = kFontPixels * 0.8f * t.scale;
    for (size_t i = t.begin; i < t.begin + t.length; ++i) {
      const int c = static_cast<unsigned char>(frame.text[i]);
      if (c < kFirstGlyph || c >= kFirstGlyph + kGlyphCount) continue;
      stbtt_aligned_quad q;
      stbtt_GetBakedQuad(glyphs_.data(), kAtlasSize, kAtlasSize, c - kFirstGlyph, &x, &y, &q, 1);
      const float x0 = t.position.x + q.x0 * t.scale, x1 = t.position.x + q.x1 * t.scale;
      const float y0 = t.position.y - baseline - q.y0 * t.scale, y1 = t.position.y - baseline - q.y1 * t.scale;
      const FlatVertex a{{x0, y0, 0}, t.color, {q.s0, q.t0}}, b{{x1, y0, 0}, t.color, {q.s1, q.t0}};
      const FlatVertex cc{{x1, y1, 0}, t.color, {q.s1, q.t1}}, d{{x0, y1, 0}, t.color, {q.s0, q.t1}};
      textScratch_.insert(textScratch_.end(), {a, b, cc, a, cc, d});
    }
  }
  DrawFlat(textScratch_.data(), textScratch_.size(), pixels, kText);
}

void GlRenderer::DrawUi(const FrameData& frame, const glm::mat4& pixels) {
  glEnable(GL_SCISSOR_TEST);
  for (const UiBatch& b : frame.ui) {
    glScissor(b.scissor.x, b.scissor.y, b.scissor.z, b.scissor.w);
    DrawFlat(frame.uiVertices.data() + b.vertices.begin, b.vertices.size(), pixels, kTextured,
             b.texture ? Upload(*b.texture) : white_);
  }
  glDisable(GL_SCISSOR_TEST);
}

bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, glm::ivec2& size) {
  size = lastSize_;
  if (size.x <= 0 || size.y <= 0) return false;
  const size_t row = static_cast<size_t>(size.x) * 4;
  rgba.resize(row * static_cast<size_t>(size.y));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // OpenGL's rows run from the bottom; images run from the top.
  for (int y = 0; y < size.y / 2; ++y) {
    uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
    std::swap_ranges(a, a + row, rgba.data() + static_cast<size_t>(size.y - 1 - y) * row);
  }
  return glGetError() == GL_NO_ERROR;
}

} // namespace

std::unique_ptr<Renderer> MakeGlRenderer(Window& window, std::string& error) {
  auto r = std::make_unique<GlRenderer>(window);
  if (!r->Init(error)) return nullptr;
  return r;
}

} // namespace engine
