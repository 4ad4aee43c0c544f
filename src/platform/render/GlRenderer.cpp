// The forward OpenGL 3.3 renderer: the sun's shadow map, then each view (opaque meshes lit by up
// to kMaxLights lights over a hemisphere ambient, with procedural textures box-mapped at their
// size in metres; the sky behind them; blended meshes, lines and particles), then the UI and the
// screen-space pass.

#include "platform/render/FrameData.h"
#include "platform/render/GlApi.h"
#include "platform/render/GlShaders.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Sky.h"
#include "platform/render/Window.h"

#include "platform/core/Log.h"

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string_view>
#include <unordered_map>

namespace engine {

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kFontPixels = 18;
constexpr int kAtlasSize = 512;
// The character codes 32 to 126 (32 + 95 - 1). LoadFont bakes this range and DrawScreen passes
// over bytes outside it.
constexpr int kFirstGlyph = 32, kGlyphCount = 95;
// Cached meshes and textures unused for this many frames are freed.
constexpr uint64_t kEvictFrames = 600;

// The values go straight into the flat shader's uMode uniform, so a change here needs the same
// change there.
enum FlatMode { kFlat = 0, kRound = 1, kText = 2, kTextured = 3 };

// The skinned variant of the mesh and depth programs (see GlShaders.h).
const std::string kSkinnedDefines = fmt::format("#define SKINNED\n#define MAX_BONES {}\n", kMaxBones);

// `defines` go right after the version line.
GLuint Compile(GLenum stage, const char* source, std::string_view defines, std::string& error) {
  GLuint shader = glCreateShader(stage);
  std::string raw(source);
  // GLSL wants the version line before anything else, so the defines go in behind the first
  // newline. This happens before ShaderSource, which recognises the version line by its place at
  // the start of the text; on ES its precision lines then end up ahead of the defines.
  raw.insert(raw.find('\n') + 1, defines);
  const std::string text = gl::ShaderSource(raw.c_str());
  const char* lines = text.c_str();
  glShaderSource(shader, 1, &lines, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // A longer log is cut to 1023 characters and the closing zero.
    std::array<char, 1024> log{};
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = fmt::format("shader does not compile: {}", log.data());
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Builds a program from two sources, with the same defines for both stages. On failure it returns
// 0 with the reason in `error`; the fragment stage is compiled only once the vertex stage has
// passed, so the first message is not overwritten.
GLuint Link(const char* vertex, const char* fragment, std::string& error, std::string_view defines = {}) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, defines, error);
  GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment, defines, error) : 0;
  if (!fs) {
    // OpenGL ignores a delete of 0, so this serves a failed vertex stage as well as a failed
    // fragment stage.
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Shaders still attached are only marked here; OpenGL frees them together with the program.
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

// The uniform locations of one linked mesh program. The plain and the skinned variant share this
// struct: a name the variant does not use gets location -1, and OpenGL ignores uniform writes to
// -1. The locations hold nothing useful until Locate has run on a linked id.
struct MeshProgram {
  GLuint id = 0;
  GLint model, viewProjection, normalMatrix, color, emission, texture, unlit, mapping, tileScale, relief, wear,
      boxCenter, boxHalf, lightCount, lightPosition, lightDirection, lightColor, ambientSky, ambientGround, camera,
      shadows, shadowMap, shadowMatrix, shadow, shadowOrigin, fogMode, fogColor, fog, bones;

  void Locate() {
    auto at = [&](const char* name) { return glGetUniformLocation(id, name); };
    model = at("uModel"), viewProjection = at("uViewProjection"), normalMatrix = at("uNormalMatrix");
    bones = at("uBones");
    color = at("uColor"), emission = at("uEmission"), texture = at("uTexture"), unlit = at("uUnlit");
    mapping = at("uMapping"), tileScale = at("uTileScale"), relief = at("uRelief"), wear = at("uWear");
    boxCenter = at("uBoxCenter"), boxHalf = at("uBoxHalf");
    lightCount = at("uLightCount"), lightPosition = at("uLightPosition"), lightDirection = at("uLightDirection");
    lightColor = at("uLightColor"), ambientSky = at("uAmbientSky"), ambientGround = at("uAmbientGround");
    camera = at("uCamera"), shadows = at("uShadows"), shadowMap = at("uShadowMap");
    shadowMatrix = at("uShadowMatrix"), shadow = at("uShadow"), shadowOrigin = at("uShadowOrigin");
    fogMode = at("uFogMode"), fogColor = at("uFogColor"), fog = at("uFog");
  }
};

// The sun's shadow casters: depth only, ordinary or skinned.
struct DepthProgram {
  GLuint id = 0;
  GLint matrix, bones;
  void Locate() {
    matrix = glGetUniformLocation(id, "uMatrix");
    bones = glGetUniformLocation(id, "uBones");
  }
};

struct SkyProgram {
  GLuint id = 0;
  GLint inverseViewProjection, zenith, horizon, ground, sunColor, toSun, sunCos, rotation, cloudCover, cloudColor,
      clouds;
  void Locate() {
    auto at = [&](const char* name) { return glGetUniformLocation(id, name); };
    inverseViewProjection = at("uInverseViewProjection"), zenith = at("uZenith"), horizon = at("uHorizon");
    ground = at("uGround"), sunColor = at("uSunColor"), toSun = at("uToSun"), sunCos = at("uSunCos");
    rotation = at("uRotation"), cloudCover = at("uCloudCover"), cloudColor = at("uCloudColor"), clouds = at("uClouds");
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

// The GPU copy of one Mesh. `version` is the mesh version last uploaded and `lastUsed` the frame
// that last asked for it; Upload compares the first and EvictUnused the second.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLuint skinVbo = 0; // the skin stream of a skinned mesh
  GLsizei count = 0;
  uint64_t version = 0;
  uint64_t lastUsed = 0;
};

struct GpuTexture {
  GLuint id = 0;
  uint64_t version = 0;
  uint64_t lastUsed = 0;
};

// The sun's shadow map: a depth texture read with comparison (hardware-filtered taps).
struct ShadowMap {
  GLuint framebuffer = 0, depth = 0;
  int size = 0;
};

// Draws gathered frames with the window's OpenGL context. Init must succeed before Draw. Draw then
// runs the shadow pass, the views and the screen pass in that order, since the views read the
// shadow map and the screen pass covers them. Meshes and textures are uploaded on first use and
// kept by id until they have been idle for long enough. The passes share OpenGL's global state, so
// each sets what it depends on, and a few lines restore what the next step expects.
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
  void DrawShadowMap(const FrameData& frame);
  void ResizeShadowMap(int size);
  void DrawView(const FrameData& frame, const ViewDraw& view);
  void SetViewUniforms(const MeshProgram& p, const FrameData& frame, const ViewDraw& view);
  void SetFrameUniforms(const MeshProgram& p, const FrameData& frame);
  void DrawMeshes(const FrameData& frame, Span span);
  void SetMaterial(const MeshProgram& p, const MeshDraw& d);
  void SetWearBox(const MeshDraw& d);
  void DrawSky(const FrameData& frame, const ViewDraw& view);
  void DrawFlat(const FlatVertex* vertices, size_t count, const glm::mat4& matrix, FlatMode mode, GLuint texture = 0);
  void DrawUi(const FrameData& frame, const glm::mat4& pixels);
  void DrawScreen(const FrameData& frame);
  void LoadFont();
  const GpuMesh& Upload(const Mesh& mesh);
  GLuint Upload(const Texture& texture);
  void EvictUnused();

  // Held by reference: the window has to outlive the renderer.
  Window& window_;
  MeshProgram meshProgram_, skinProgram_;
  SkyProgram skyProgram_;
  FlatProgram flatProgram_;
  DepthProgram depthProgram_, skinDepthProgram_;
  ShadowMap shadowMap_;
  float anisotropy_ = 1;
  // One buffer, refilled by each DrawFlat call, for lines, particles, UI and text.
  GLuint streamVao_ = 0, streamVbo_ = 0;
  GLuint white_ = 0, fontAtlas_ = 0;
  // Glyph boxes and advances from LoadFont, indexed by character code minus kFirstGlyph.
  std::array<stbtt_bakedchar, kGlyphCount> glyphs_{};
  // An unordered_map keeps references to its elements when others are added, so the GpuMesh that
  // Upload returns stays valid until EvictUnused erases it.
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::unordered_map<uint64_t, GpuTexture> textures_;
  // A member so that its memory is reused from frame to frame.
  std::vector<FlatVertex> textScratch_;
  glm::ivec2 lastSize_{0};
  // Counts Draw calls; the clock by which cached uploads age.
  uint64_t frame_ = 0;
};

// Records in the vertex array how the buffer's bytes map to attributes 0 to 2: position, colour,
// uv for flat vertices, and position, normal, uv for meshes. glVertexAttribPointer remembers the
// buffer bound at the call, so the buffer must be bound first; refilling the same buffer later
// needs no new layout.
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

// A skinned mesh's second stream: its parts' positions, normals and boxes, and its bones.
void SkinLayout(GLuint vao, GLuint vbo) {
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  auto at = [](size_t offset) { return reinterpret_cast<void*>(offset); };
  glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, sizeof(SkinVertex), at(offsetof(SkinVertex, partPosition)));
  glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, sizeof(SkinVertex), at(offsetof(SkinVertex, partNormal)));
  glVertexAttribPointer(5, 3, GL_FLOAT, GL_FALSE, sizeof(SkinVertex), at(offsetof(SkinVertex, boxCenter)));
  glVertexAttribPointer(6, 3, GL_FLOAT, GL_FALSE, sizeof(SkinVertex), at(offsetof(SkinVertex, boxHalf)));
  glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, sizeof(SkinVertex), at(offsetof(SkinVertex, bone)));
  // Attributes 3 to 7 follow on from the 0 to 2 that VertexLayout set on the same vertex array. A
  // vertex names a single bone, so it follows that one without blending.
  for (GLuint i = 3; i < 8; ++i) glEnableVertexAttribArray(i);
}

void FreeMesh(const GpuMesh& m) {
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ebo);
  if (m.skinVbo) glDeleteBuffers(1, &m.skinVbo);
}

// A texture for drawing: repeated, filtered; with mipmaps and anisotropy (when above 1) it stays
// crisp on walls and ground seen at a slant far away.
GLuint MakeTexture(int width, int height, GLenum format, const void* pixels, bool mipmaps = false,
                   float anisotropy = 1) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // Rows are tightly packed. With the default alignment of 4, a one-byte format would be read
  // wrongly at widths that are not multiples of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, format == GL_RED ? GL_R8 : GL_RGBA8, width, height, 0, format, GL_UNSIGNED_BYTE,
               pixels);
  // A mipmap filter on a texture without mipmaps would leave it incomplete, and it would sample as
  // black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  if (mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
    if (anisotropy > 1) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
  }
  return id;
}

// Needs the context still current. Names that were never created are 0, which OpenGL ignores, so
// this also tidies up after an Init that stopped half way.
GlRenderer::~GlRenderer() {
  for (auto& [id, m] : meshes_) FreeMesh(m);
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
  glDeleteTextures(1, &white_);
  glDeleteTextures(1, &fontAtlas_);
  glDeleteTextures(1, &shadowMap_.depth);
  glDeleteFramebuffers(1, &shadowMap_.framebuffer);
  glDeleteVertexArrays(1, &streamVao_);
  glDeleteBuffers(1, &streamVbo_);
  glDeleteProgram(meshProgram_.id);
  glDeleteProgram(skyProgram_.id);
  glDeleteProgram(skinProgram_.id);
  glDeleteProgram(depthProgram_.id);
  glDeleteProgram(skinDepthProgram_.id);
  glDeleteProgram(flatProgram_.id);
}

// Builds what lasts as long as the renderer: programs, streaming buffer, white texture, shadow map
// and font. Returns false with `error` set when the context is too old or a shader fails; a
// missing font only costs the screen text.
bool GlRenderer::Init(std::string& error) {
  if (gl::ContextVersion() < 33) {
    error = fmt::format("OpenGL {}.{} is below 3.3", gl::ContextVersion() / 10, gl::ContextVersion() % 10);
    return false;
  }
  // Each link runs only if the one before it worked. A failure therefore passes 0 down the chain,
  // `error` keeps the message of the shader that failed, and testing the last id covers all six.
  meshProgram_.id = Link(gl::kMeshVertex, gl::kMeshFragment, error);
  skinProgram_.id = meshProgram_.id ? Link(gl::kMeshVertex, gl::kMeshFragment, error, kSkinnedDefines) : 0;
  skyProgram_.id = skinProgram_.id ? Link(gl::kSkyVertex, gl::kSkyFragment, error) : 0;
  depthProgram_.id = skyProgram_.id ? Link(gl::kDepthVertex, gl::kDepthFragment, error) : 0;
  skinDepthProgram_.id = depthProgram_.id ? Link(gl::kDepthVertex, gl::kDepthFragment, error, kSkinnedDefines) : 0;
  flatProgram_.id = skinDepthProgram_.id ? Link(gl::kFlatVertex, gl::kFlatFragment, error) : 0;
  if (!flatProgram_.id) return false;
  meshProgram_.Locate();
  skinProgram_.Locate();
  skyProgram_.Locate();
  flatProgram_.Locate();
  depthProgram_.Locate();
  skinDepthProgram_.Locate();
  // Anisotropic filtering is nearly free on a GPU and ten times the cost of the whole frame on
  // a software rasteriser (llvmpipe under Xvfb), where it stays off.
  const std::string_view renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const bool software = renderer.find("llvmpipe") != renderer.npos || renderer.find("softpipe") != renderer.npos;
  // Anisotropic filtering became core in OpenGL 4.6; older contexts have to list the extension.
  if (!software && (gl::ContextVersion() >= 46 || gl::HasExtension("GL_EXT_texture_filter_anisotropic"))) {
    GLfloat most = 1;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
    // The driver's maximum, held to 8: one offering 16 gives 8, one offering 4 gives 4.
    anisotropy_ = std::min(most, 8.f);
  }
  glGenVertexArrays(1, &streamVao_);
  glGenBuffers(1, &streamVbo_);
  VertexLayout(streamVao_, streamVbo_, true);
  const uint8_t white[4] = {255, 255, 255, 255};
  // Bound wherever there is no texture, so the shaders can sample in any case: white times a
  // colour is that colour.
  white_ = MakeTexture(1, 1, GL_RGBA, white);
  ResizeShadowMap(1); // the shadow sampler always has a depth texture behind it
  LoadFont();
  return true;
}

// Bakes the glyphs into a one-channel atlas. On failure fontAtlas_ stays 0, which DrawScreen takes
// as the sign to leave text out.
void GlRenderer::LoadFont() {
  std::ifstream in(kFontPath, std::ios::binary);
  std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<unsigned char> atlas(kAtlasSize * kAtlasSize, 0);
  // The bake returns a positive row count when all glyphs fitted, and zero or a negative number
  // when they did not, so a partly filled atlas is refused too.
  if (ttf.empty() || stbtt_BakeFontBitmap(ttf.data(), 0, kFontPixels, atlas.data(), kAtlasSize, kAtlasSize, kFirstGlyph,
                                          kGlyphCount, glyphs_.data()) <= 0) {
    log::Warn("render: no font at {}; screen text is not drawn", kFontPath);
    return;
  }
  fontAtlas_ = MakeTexture(kAtlasSize, kAtlasSize, GL_RED, atlas.data());
}

// Returns the mesh's buffers, filling them when the mesh is new here or its version has moved on.
// It leaves other vertex arrays and buffers bound, so callers bind the one they draw after calling
// it.
const GpuMesh& GlRenderer::Upload(const Mesh& mesh) {
  GpuMesh& g = meshes_[mesh.id()];
  // Stamped before the early return; otherwise an unchanged mesh drawn in each frame would look
  // idle and be evicted.
  g.lastUsed = frame_;
  // A new entry has version 0, so it is the mesh's differing version that brings about the first
  // upload.
  if (g.version == mesh.version()) return g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    VertexLayout(g.vao, g.vbo, false);
  }
  // The element buffer binding belongs to the vertex array, so the array must be bound before the
  // indices are.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices().size() * sizeof(Vertex)),
               mesh.vertices().data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(uint32_t)),
               mesh.indices().data(), GL_STATIC_DRAW);
  // The skin stream is made when a mesh first shows skin data. Plain meshes keep skinVbo at 0 and
  // use attributes 0 to 2 alone.
  if (!mesh.skin().empty()) {
    if (!g.skinVbo) {
      glGenBuffers(1, &g.skinVbo);
      SkinLayout(g.vao, g.skinVbo);
    }
    glBindBuffer(GL_ARRAY_BUFFER, g.skinVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.skin().size() * sizeof(SkinVertex)), mesh.skin().data(),
                 GL_STATIC_DRAW);
  }
  g.count = static_cast<GLsizei>(mesh.indices().size());
  g.version = mesh.version();
  return g;
}

// Returns the texture's OpenGL name, remade when its version changed. Making one binds it to the
// active texture unit, so that unit should be 0: unit 1 holds the shadow map.
GLuint GlRenderer::Upload(const Texture& texture) {
  GpuTexture& g = textures_[texture.id()];
  g.lastUsed = frame_;
  if (g.version != texture.version()) {
    // A new version may have another size, so the old texture is dropped and a full one with
    // mipmaps made in its place.
    if (g.id) glDeleteTextures(1, &g.id);
    g.id = MakeTexture(texture.width(), texture.height(), GL_RGBA, texture.pixels().data(), true, anisotropy_);
    g.version = texture.version();
  }
  return g.id;
}

// Sweeps both caches once in 600 frames. An entry last used in frame 600 goes at frame 1200; one
// last used in frame 601 is 599 frames old by then and goes at 1800. It runs at the end of Draw,
// when no reference from Upload is in use any more.
void GlRenderer::EvictUnused() {
  if (frame_ % kEvictFrames != 0) return;
  std::erase_if(meshes_, [&](auto& entry) {
    const GpuMesh& m = entry.second;
    if (frame_ - m.lastUsed < kEvictFrames) return false;
    FreeMesh(m);
    return true;
  });
  std::erase_if(textures_, [&](auto& entry) {
    if (frame_ - entry.second.lastUsed < kEvictFrames) return false;
    glDeleteTextures(1, &entry.second.id);
    return true;
  });
}

// Draws one frame into the back buffer without showing it; Present does that. The whole screen is
// first cleared to black, so parts that no view covers do not show an earlier frame.
void GlRenderer::Draw(const FrameData& frame) {
  ++frame_;
  lastSize_ = frame.screen;
  if (frame.shadow.enabled) DrawShadowMap(frame);
  // The scissor rectangle limits glClear too, so it has to be off for the whole screen to be
  // cleared.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, frame.screen.x, frame.screen.y);
  glClearColor(0, 0, 0, 1);
  // glClear leaves the depth buffer alone while depth writes are masked off.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (const ViewDraw& view : frame.views) DrawView(frame, view);
  DrawScreen(frame);
  EvictUnused();
}

// Gives the shadow map a square depth texture of this size, creating the names on first use.
// Nothing is done when the size is unchanged, so it can be called each frame. It ends with the
// window's framebuffer bound.
void GlRenderer::ResizeShadowMap(int size) {
  if (shadowMap_.size == size) return;
  if (!shadowMap_.depth) glGenTextures(1, &shadowMap_.depth);
  if (!shadowMap_.framebuffer) glGenFramebuffers(1, &shadowMap_.framebuffer);
  glBindTexture(GL_TEXTURE_2D, shadowMap_.depth);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowMap_.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_.depth, 0);
  // The framebuffer has depth and no colour; with draw and read buffers set to none it is complete
  // without a colour attachment.
  gl::DrawNoColour();
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  shadowMap_.size = size;
}

// Renders the casters' depth as seen from the sun. It must come before the views, which sample the
// result, and it hands the window's framebuffer back at the end; each later pass sets its own
// viewport.
void GlRenderer::DrawShadowMap(const FrameData& frame) {
  // A request for 100 becomes 256. The receivers' texel size in SetFrameUniforms is taken from the
  // clamped size, not the requested one.
  ResizeShadowMap(std::clamp(frame.shadow.resolution, 256, 8192));
  glBindFramebuffer(GL_FRAMEBUFFER, shadowMap_.framebuffer);
  glViewport(0, 0, shadowMap_.size, shadowMap_.size);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Both faces, pushed back by their slope: thin and open meshes cast too, without acne.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.f);
  const DepthProgram* current = nullptr;
  for (size_t i = frame.shadow.casters.begin; i < frame.shadow.casters.end; ++i) {
    const MeshDraw& d = frame.meshes[i];
    const GpuMesh& g = Upload(*d.mesh);
    const DepthProgram& p = d.palette ? skinDepthProgram_ : depthProgram_;
    // Programs are switched only when the kind of caster changes, so runs of plain or skinned
    // casters share one glUseProgram.
    if (&p != current) glUseProgram(p.id);
    current = &p;
    if (d.palette) {
      // The bone palette already takes vertices to world space, so no model matrix is multiplied
      // in, unlike in the branch below.
      glUniformMatrix4fv(p.matrix, 1, GL_FALSE, glm::value_ptr(frame.shadow.viewProjection));
      glUniformMatrix4fv(p.bones, d.paletteSize, GL_FALSE, glm::value_ptr(d.palette[0]));
    } else {
      const glm::mat4 m = frame.shadow.viewProjection * *d.model;
      glUniformMatrix4fv(p.matrix, 1, GL_FALSE, glm::value_ptr(m));
    }
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws one camera: opaque meshes first, to fill the depth buffer, then the sky, then blended
// meshes, lines and particles over them. State is set in full at each stage because the shadow
// pass, the sky and the previous frame's screen pass leave depth test, culling and blending
// changed.
void GlRenderer::DrawView(const FrameData& frame, const ViewDraw& view) {
  glViewport(view.viewport.x, view.viewport.y, view.viewport.z, view.viewport.w);
  // glClear ignores the viewport and obeys the scissor, so without this a weapon or split-screen
  // camera would clear outside its own rect.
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

  // Uniforms belong to a program, so both variants get them here; DrawMeshes can then switch
  // between the two freely.
  SetViewUniforms(skinProgram_, frame, view);
  SetViewUniforms(meshProgram_, frame, view);
  const glm::mat4 viewProjection = view.projection * view.view;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW); // the view matrix mirrors +Z forward into OpenGL's -Z
  glDisable(GL_BLEND);
  DrawMeshes(frame, view.opaque);
  if (view.sky) DrawSky(frame, view);
  // DrawSky leaves culling off.
  glEnable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Blended draws are tested against the opaque depth but do not write their own, so one does not
  // cut out another drawn later behind it.
  glDepthMask(GL_FALSE);
  DrawMeshes(frame, view.transparent);

  // Lines and particles are flat triangles with no dependable winding towards the camera, so both
  // faces are drawn.
  glDisable(GL_CULL_FACE);
  DrawFlat(frame.effects.data() + view.lines.begin, view.lines.size(), viewProjection, kFlat);
  DrawFlat(frame.effects.data() + view.particles.begin, view.particles.size(), viewProjection, kRound);
  // Back on, since the next view's depth clear depends on it.
  glDepthMask(GL_TRUE);
}

// Leaves `p` as the current program. glUniform calls act on the current program, so glUseProgram
// comes first.
void GlRenderer::SetViewUniforms(const MeshProgram& p, const FrameData& frame, const ViewDraw& view) {
  glUseProgram(p.id);
  const glm::mat4 viewProjection = view.projection * view.view;
  glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(p.camera, 1, glm::value_ptr(view.position));
  SetFrameUniforms(p, frame);
}

// Lights, ambient, shadow and fog: the same for every mesh of the frame.
void GlRenderer::SetFrameUniforms(const MeshProgram& p, const FrameData& frame) {
  // Lights past kMaxLights are dropped; as suns come first in the list, they are the last to go.
  // Unused entries stay zero.
  std::array<glm::vec4, kMaxLights> position{}, direction{}, color{};
  const int count = std::min(static_cast<int>(frame.lights.size()), kMaxLights);
  for (int i = 0; i < count; ++i) {
    const LightDraw& l = frame.lights[static_cast<size_t>(i)];
    // The spare fourth components carry the rest of the light: its type here, then the range, kept
    // above zero, and the cone's cosine.
    position[i] = glm::vec4(l.position, static_cast<float>(l.type));
    direction[i] = glm::vec4(l.direction, std::max(l.range, 1e-3f));
    color[i] = glm::vec4(l.color, l.cosHalfAngle);
  }
  glUniform1i(p.texture, 0);
  glUniform1i(p.shadowMap, 1);
  glUniform1i(p.lightCount, count);
  glUniform4fv(p.lightPosition, kMaxLights, glm::value_ptr(position[0]));
  glUniform4fv(p.lightDirection, kMaxLights, glm::value_ptr(direction[0]));
  glUniform4fv(p.lightColor, kMaxLights, glm::value_ptr(color[0]));
  const RenderSettings& s = frame.settings;
  const bool hemisphere = s.ambientMode == AmbientMode::Hemisphere;
  // Flat ambient is sent as a hemisphere whose sky and ground colours are equal, so the shader
  // needs no second path.
  glUniform3fv(p.ambientSky, 1, glm::value_ptr(glm::vec3(hemisphere ? s.ambientSkyColor : s.ambientLight)));
  glUniform3fv(p.ambientGround, 1, glm::value_ptr(glm::vec3(hemisphere ? s.ambientGroundColor : s.ambientLight)));
  const ShadowDraw& shadow = frame.shadow;
  glUniform1i(p.shadows, shadow.enabled ? 1 : 0);
  // Bound even with shadows off, because the shader's shadow sampler still needs a depth texture
  // behind it; Init's 1x1 map serves until a real one is drawn.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap_.depth);
  if (shadow.enabled) {
    // Clip space to texture space: x, y and depth from -1..1 to 0..1.
    const glm::mat4 toTexture =
        glm::translate(glm::mat4(1), glm::vec3(0.5f)) * glm::scale(glm::mat4(1), glm::vec3(0.5f));
    // The matrix on the right applies first: a clip value of -0.5 is scaled to -0.25, then moved
    // to 0.25.
    const glm::mat4 matrix = toTexture * shadow.viewProjection;
    glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(matrix));
    // The second value is one texel in texture coordinates: 1/2048 for a map of 2048.
    glUniform4f(p.shadow, shadow.texelMetres, 1.f / static_cast<float>(shadowMap_.size), shadow.strength,
                std::max(shadow.distance, 1e-3f));
    glUniform3fv(p.shadowOrigin, 1, glm::value_ptr(shadow.origin));
  }
  // Later texture binds and uploads go to the active unit; left at 1, they would replace the
  // shadow map.
  glActiveTexture(GL_TEXTURE0);
  // 0 means no fog, so the modes are shifted up by one.
  glUniform1i(p.fogMode, s.fog ? static_cast<int>(s.fogMode) + 1 : 0);
  glUniform3fv(p.fogColor, 1, glm::value_ptr(glm::vec3(s.fogColor)));
  glUniform3f(p.fog, s.fogStartDistance, s.fogEndDistance, s.fogDensity);
}

// Draws a span of frame.meshes in its stored order, setting program and material only where they
// differ from the draw before. The order is therefore the caller's affair: grouped for opaque
// meshes, and kept as given for blended ones.
void GlRenderer::DrawMeshes(const FrameData& frame, Span span) {
  glActiveTexture(GL_TEXTURE0);
  const MeshDraw* previous = nullptr;
  const MeshProgram* current = nullptr;
  for (size_t i = span.begin; i < span.end; ++i) {
    const MeshDraw& d = frame.meshes[i];
    const GpuMesh& g = Upload(*d.mesh);
    const MeshProgram& p = d.palette ? skinProgram_ : meshProgram_;
    if (&p != current) {
      glUseProgram(p.id);
      current = &p;
      // The other program holds its own uniform values, so the last material set there says
      // nothing about this one.
      previous = nullptr; // the material is set per program
    }
    if (d.palette) {
      glUniformMatrix4fv(p.bones, d.paletteSize, GL_FALSE, glm::value_ptr(d.palette[0]));
    } else {
      // Normals take the inverse transpose: with a scale of (2, 1, 1) a slanted surface's normal
      // must shrink along x, not stretch, to stay perpendicular.
      const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(*d.model)));
      glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(*d.model));
      glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
    }
    // Draws come grouped by material: a run of one material sets it once (a software rasteriser
    // copies every fragment constant again whenever one changes).
    if (!previous || previous->material != d.material || previous->metreUvs != d.metreUvs) SetMaterial(p, d);
    // A skinned mesh carries each part's box in its vertices.
    if (d.material->wearColor.a > 0 && !d.metreUvs && !d.palette) SetWearBox(d);
    // Also set for draws that skipped SetMaterial, whose material is the same, so the comparison
    // stays right.
    previous = &d;
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
  }
}

// Sends the material of `d` to `p`, which must be the current program, and binds its texture to
// the active unit, which DrawMeshes has set to 0.
void GlRenderer::SetMaterial(const MeshProgram& p, const MeshDraw& d) {
  const Material& m = *d.material;
  glUniform4fv(p.color, 1, glm::value_ptr(m.DrawColor()));
  glUniform3fv(p.emission, 1, glm::value_ptr(glm::vec3(m.emission)));
  glUniform1i(p.unlit, m.unlit ? 1 : 0);
  glBindTexture(GL_TEXTURE_2D, m.texture ? Upload(*m.texture) : white_);
  const bool tiled = m.texture && m.tileSize.x > 0 && m.tileSize.y > 0;
  // 0: not tiled; 1: tiled by size in metres; 2: tiled, with uvs that are metres already. A
  // texture whose tile size is zero in either direction counts as untiled, which also keeps the
  // division below away from zero.
  glUniform1i(p.mapping, !tiled ? 0 : d.metreUvs ? 2 : 1);
  // Repeats per metre: a tile 2 m wide gives 0.5, so 3 m of wall spans 1.5 repeats.
  glUniform2fv(p.tileScale, 1, glm::value_ptr(tiled ? 1.f / m.tileSize : glm::vec2(1)));
  glUniform1f(p.relief, m.texture ? m.relief : 0.f);
  // Worn edges follow the mesh's own box, which a merged batch no longer has.
  const float wear = d.metreUvs ? 0.f : m.wearColor.a;
  glUniform4f(p.wear, m.wearColor.r, m.wearColor.g, m.wearColor.b, wear);
}

// The mesh's box in the object's metres, which the worn edges follow.
void GlRenderer::SetWearBox(const MeshDraw& d) {
  const glm::mat4& model = *d.model;
  // The lengths of the model matrix's first three columns are its scale along each axis, whatever
  // the rotation. A box with half extents of 0.5 scaled by 4 thus gets half extents of 2 m.
  const glm::vec3 scale(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                        glm::length(glm::vec3(model[2])));
  const Bounds& b = d.mesh->bounds();
  // Written through meshProgram_'s locations, so that program must be current. DrawMeshes ensures
  // it by calling this for draws without a palette only.
  glUniform3fv(meshProgram_.boxCenter, 1, glm::value_ptr(b.center() * scale));
  glUniform3fv(meshProgram_.boxHalf, 1, glm::value_ptr(b.extents() * scale));
}

// Fills what lies behind the opaque meshes from the skybox material's colours and numbers. Call it
// only when view.sky is set, as the skybox pointer is used unchecked. It changes culling, which
// DrawView sets again afterwards.
void GlRenderer::DrawSky(const FrameData& frame, const ViewDraw& view) {
  const Material& sky = *frame.settings.skybox;
  const SkyProgram& p = skyProgram_;
  glUseProgram(p.id);
  // The 3x3 part drops the view's translation, so the sky turns with the camera but never comes
  // nearer as it moves.
  const glm::mat4 rotationOnly = glm::mat4(glm::mat3(view.view));
  glUniformMatrix4fv(p.inverseViewProjection, 1, GL_FALSE,
                     glm::value_ptr(glm::inverse(view.projection * rotationOnly)));
  glUniform3fv(p.zenith, 1, glm::value_ptr(glm::vec3(sky.GetColor(kSkyZenithColor))));
  glUniform3fv(p.horizon, 1, glm::value_ptr(glm::vec3(sky.GetColor(kSkyHorizonColor))));
  glUniform3fv(p.ground, 1, glm::value_ptr(glm::vec3(sky.GetColor(kSkyGroundColor))));
  glUniform3fv(p.sunColor, 1, glm::value_ptr(glm::vec3(sky.GetColor(kSkySunColor))));
  // Suns come first among the lights, so looking at the front one is enough. Without a sun the
  // direction sent is zero.
  const bool sun = !frame.lights.empty() && frame.lights.front().type == LightType::Directional;
  glUniform3fv(p.toSun, 1, glm::value_ptr(sun ? -glm::normalize(frame.lights.front().direction) : glm::vec3(0)));
  // The size is the sun's full width in degrees, so half of it is the angle from the centre to the
  // rim: a size of 2 gives cos(1 degree), about 0.9998.
  glUniform1f(p.sunCos, std::cos(glm::radians(sky.GetFloat(kSkySunSize) * 0.5f)));
  glUniform1f(p.rotation, glm::radians(sky.GetFloat(kSkyRotation)));
  glUniform1f(p.cloudCover, sky.texture ? sky.GetFloat(kSkyClouds) : 0.f);
  glUniform3fv(p.cloudColor, 1, glm::value_ptr(glm::vec3(sky.GetColor(kSkyCloudColor))));
  glUniform1i(p.clouds, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sky.texture ? Upload(*sky.texture) : white_);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  // A core context draws nothing without a vertex array bound. No vertex data is written for these
  // three vertices.
  glBindVertexArray(streamVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
}

void GlRenderer::DrawFlat(const FlatVertex* vertices, size_t count, const glm::mat4& matrix, FlatMode mode,
                          GLuint texture) {
  // An empty list returns before any state changes; callers pass empty spans freely.
  if (count == 0) return;
  glUseProgram(flatProgram_.id);
  glUniformMatrix4fv(flatProgram_.matrix, 1, GL_FALSE, glm::value_ptr(matrix));
  glUniform1i(flatProgram_.mode, mode);
  glUniform1i(flatProgram_.texture, 0);
  glActiveTexture(GL_TEXTURE0);
  // An explicit texture wins; otherwise text takes the font atlas and other modes plain white.
  glBindTexture(GL_TEXTURE_2D, texture ? texture : mode == kText ? fontAtlas_ : white_);
  glBindVertexArray(streamVao_);
  glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
  // Orphaning the buffer lets the driver keep the previous draw's data while we write new.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(FlatVertex)), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(FlatVertex)), vertices);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
}

// Draws over the finished views in screen pixels: widgets first, then rectangles, then text, so
// text ends on top. Depth testing is off, and the order of drawing alone decides what covers what.
void GlRenderer::DrawScreen(const FrameData& frame) {
  glViewport(0, 0, frame.screen.x, frame.screen.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Maps (0, 0) to the bottom left corner and the screen size to the top right, the same origin as
  // viewports and scissors use.
  const glm::mat4 pixels = glm::ortho(0.f, static_cast<float>(frame.screen.x), 0.f, static_cast<float>(frame.screen.y));
  DrawUi(frame, pixels);
  DrawFlat(frame.screenRects.data(), frame.screenRects.size(), pixels, kFlat);
  if (!fontAtlas_ || frame.texts.empty()) return;
  textScratch_.clear();
  for (const TextDraw& t : frame.texts) {
    // Baked quads run y down from the baseline; the text's position is its top left corner.
    float x = 0, y = 0;
    // Takes the ascent as 0.8 of the font size: 14.4 pixels below the top edge at scale 1.
    const float baseline = kFontPixels * 0.8f * t.scale;
    for (size_t i = t.begin; i < t.begin + t.length; ++i) {
      const int c = static_cast<unsigned char>(frame.text[i]);
      // Skipped bytes do not move the pen. The bytes of a multi-byte UTF-8 character are all above
      // 126, so such a character leaves no gap.
      if (c < kFirstGlyph || c >= kFirstGlyph + kGlyphCount) continue;
      stbtt_aligned_quad q;
      // Advances x by the glyph's width in unscaled font pixels; the text's scale is applied to
      // the finished quad, so it must not be applied to x as well.
      stbtt_GetBakedQuad(glyphs_.data(), kAtlasSize, kAtlasSize, c - kFirstGlyph, &x, &y, &q, 1);
      const float x0 = t.position.x + q.x0 * t.scale, x1 = t.position.x + q.x1 * t.scale;
      // Screen y runs up and the quad's runs down, hence the minus. With the position at y = 700,
      // scale 1 and q.y0 = -13, the top lands at 700 - 14.4 + 13 = 698.6.
      const float y0 = t.position.y - baseline - q.y0 * t.scale, y1 = t.position.y - baseline - q.y1 * t.scale;
      AppendQuad(textScratch_, {{x0, y0, 0}, t.color, {q.s0, q.t0}}, {{x1, y0, 0}, t.color, {q.s1, q.t0}},
                 {{x1, y1, 0}, t.color, {q.s1, q.t1}}, {{x0, y1, 0}, t.color, {q.s0, q.t1}});
    }
  }
  // One draw for the frame's whole text, as colour is stored per vertex and the atlas is shared.
  DrawFlat(textScratch_.data(), textScratch_.size(), pixels, kText);
}

// Draws the batches in list order, so later widgets cover earlier ones, each cut to its own
// scissor rectangle.
void GlRenderer::DrawUi(const FrameData& frame, const glm::mat4& pixels) {
  glEnable(GL_SCISSOR_TEST);
  for (const UiBatch& b : frame.ui) {
    glScissor(b.scissor.x, b.scissor.y, b.scissor.z, b.scissor.w);
    DrawFlat(frame.uiVertices.data() + b.vertices.begin, b.vertices.size(), pixels, kTextured,
             b.texture ? Upload(*b.texture) : white_);
  }
  // Left on, the last widget's rectangle would clip the rectangles and text that follow.
  glDisable(GL_SCISSOR_TEST);
}

// Reads the back buffer at the size of the last drawn frame, and returns false before anything was
// drawn. Call it between Draw and Present: after a swap the back buffer's contents are undefined.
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
    // Swaps rows from both ends towards the middle: with 5 rows, 0 with 4 and 1 with 3, while row
    // 2 stays.
    std::swap_ranges(a, a + row, rgba.data() + static_cast<size_t>(size.y - 1 - y) * row);
  }
  return glGetError() == GL_NO_ERROR;
}

} // namespace

// The window's context must be current on this thread. When Init fails, the half-built renderer is
// destroyed on return, and `error` tells why.
std::unique_ptr<Renderer> MakeGlRenderer(Window& window, std::string& error) {
  auto r = std::make_unique<GlRenderer>(window);
  if (!r->Init(error)) return nullptr;
  return r;
}

} // namespace engine
