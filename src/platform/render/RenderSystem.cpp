/*
 * Collects the registered cameras, meshes, skins, lights, particles and lines into one FrameData
 * and hands it to a renderer, either OpenGL or one that draws nothing. Register and Unregister
 * maintain lists of Refs, which are resolved again on every build, so an entry that no longer
 * resolves is skipped. In a frame, Input empties the screen-space lists, and Render then notes the
 * time, builds, draws and presents. BuildFrame reads the renderers once into flat lists, after
 * which each view and the shadow pass append index ranges to shared arrays in the frame. Those
 * draws hold raw pointers into components and batches, so what they point at must stay put until
 * the renderer has drawn.
 */
#include "platform/render/RenderSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawOrder.h"
#include "platform/render/FrameData.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/StaticBatches.h"
#include "platform/render/SunShadow.h"
#include "platform/render/UiPass.h"
#include "platform/render/Window.h"
#include "platform/ui/UiSystem.h"

#include <fmt/format.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <chrono>

namespace engine {

namespace {

constexpr glm::ivec2 kDefaultScreen{1280, 720};
// Length of the frame-time ring, and also the number of bars the overlay has room for: at 2 pixels
// a bar its panel is 240 pixels wide.
constexpr size_t kFrameHistory = 120;

// Entries are compared by id, so registering the same component twice keeps one entry. The
// constructor's sweep and a component's own activation can therefore both register it.
template <typename T> void AddTo(std::vector<Ref<T>>& list, T& item) {
  for (const Ref<T>& r : list)
    if (r.Id() == item.Id()) return;
  list.emplace_back(&item);
}

// Removing an item that is not in the list does nothing, which Unregister for mesh renderers
// relies on when the renderer went to the static batches.
template <typename T> void RemoveFrom(std::vector<Ref<T>>& list, T& item) {
  std::erase_if(list, [&](const Ref<T>& r) { return r.Id() == item.Id(); });
}

// Stable, in place and allocation-free for the few cameras and lights of a frame (std::stable_sort
// takes a temporary buffer every call).
template <typename It, typename Less> void StableSortInPlace(It first, It last, Less less) {
  // Insertion sort: each item moves left while it is strictly less than its neighbour, so equal
  // items keep their order. Depths 1, 0, 1 become 0, 1, 1 with the two 1s as they were. The cost
  // grows with the square of the count, so keep it to short lists.
  for (It i = first; i != last; ++i)
    for (It j = i; j != first && less(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
}

// What a renderer without a material draws with.
const Material& DefaultMaterial() {
  // Built on first use and kept for the whole run, so draws can hold its address and all renderers
  // without a material share one material in the sort.
  static const Material material;
  return material;
}

// The range test comes first because shifting a 32-bit value by a negative amount or by 32 or more
// is undefined. A layer outside 0 to 31 is on no mask.
bool OnLayer(uint32_t mask, int layer) { return layer >= 0 && layer < 32 && (mask & (1u << layer)); }

// The six planes of a view-projection matrix, pointing inward, with their normals' absolute
// values (how far a box reaches along each), worked out once for every box tried against them.
struct Frustum {
  std::array<glm::vec4, 6> planes;
  std::array<glm::vec3, 6> reach;
};

// A point is inside clip space when -w <= x, y, z <= w, so each plane is the matrix's fourth row
// plus or minus one of the other three. GLM stores columns, hence the transpose to reach the rows.
// The planes are in whatever space the matrix maps from, which is world space for both callers.
Frustum FrustumOf(const glm::mat4& m) {
  const glm::mat4 t = glm::transpose(m);
  Frustum f{{t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]}, {}};
  for (size_t i = 0; i < f.planes.size(); ++i) {
    // Dividing all four components by the normal's length makes the plane equation give a true
    // distance. The reach has to be taken after this, so that both sides of the test in BoxVisible
    // share one scale.
    f.planes[i] /= glm::length(glm::vec3(f.planes[i]));
    f.reach[i] = glm::abs(glm::vec3(f.planes[i]));
  }
  return f;
}

// A box is rejected once its centre lies further behind one plane than the box reaches towards it.
// With the plane x >= 0 and an extent of 2, a centre at x = -3 is out (-3 < -2) while one at x =
// -1 stays. A box near a corner can pass every plane and still be outside, so true means "perhaps
// visible" and false is certain.
bool BoxVisible(const Frustum& f, const Bounds& b) {
  const glm::vec3 c = b.center(), e = b.extents();
  for (size_t i = 0; i < f.planes.size(); ++i) {
    const glm::vec4& p = f.planes[i];
    if (glm::dot(glm::vec3(p), c) + p.w < -glm::dot(e, f.reach[i])) return false;
  }
  return true;
}

// A drawable dynamic renderer of this frame, read once for every view and the shadow pass.
struct LiveMesh {
  const Mesh* mesh;
  const Material* material;
  const glm::mat4* model;
  Bounds bounds;
  glm::vec3 position;
  int layer;
  bool castShadows, transparent;
};

// A drawable skinned renderer of this frame: culled once as a whole, drawn as its sub-meshes.
struct LiveSkin {
  Bounds bounds;
  glm::vec3 position;
  int layer;
  bool castShadows;
  Span draws; // into the frame's skinned sub-mesh draws
};

// One sub-mesh of a skin. Sub-meshes of the same renderer point at the same palette, which stays
// owned by that renderer.
struct SkinDraw {
  const Mesh* mesh;
  const Material* material;
  const glm::mat4* palette;
  int paletteSize;
  bool transparent;
};

// DrawOrder::source: a live renderer, a static batch with kFromStatics set, a skinned draw with kFromSkins.
constexpr uint32_t kFromStatics = 1u << 31, kFromSkins = 1u << 30;

// Corners go round the outline. The first two take c0 and the last two c1, so a colour gradient
// runs from the edge 0-1 to the edge 2-3.
void PushQuad(std::vector<FlatVertex>& out, const glm::vec3 (&corner)[4], const glm::vec4& c0, const glm::vec4& c1) {
  AppendQuad(out, {corner[0], c0, {0, 0}}, {corner[1], c0, {1, 0}}, {corner[2], c1, {1, 1}}, {corner[3], c1, {0, 1}});
}

} // namespace

struct RenderSystem::Impl {
  Engine& engine;
  RenderOptions options;
  std::unique_ptr<Window> window;
  // Declared after the window so that it is destroyed before it, as members are destroyed in
  // reverse order. Once Open has run it is never null outside Shutdown, so callers use it without
  // a test.
  std::unique_ptr<Renderer> renderer;
  RenderSettings settings;
  RenderStats stats;
  FrameData frame;

  std::vector<Ref<Camera>> cameras;
  std::vector<Ref<MeshRenderer>> meshes;
  std::vector<Ref<Light>> lights;
  std::vector<Ref<ParticleSystem>> particles;
  std::vector<Ref<LineRenderer>> lines;
  StaticBatches statics;
  // Raw pointers, refilled by each BuildFrame in drawing order and meant for use only within that
  // build.
  std::vector<Camera*> viewOrder;
  std::vector<LiveMesh> live;
  std::vector<Ref<SkinnedMeshRenderer>> skins;
  std::vector<LiveSkin> liveSkins;
  std::vector<SkinDraw> skinDraws;
  // Scratch lists shared by all views: AddMeshes empties both, AddSkins adds to them, and they are
  // copied into the frame before the next view starts.
  std::vector<MeshDraw> blended;
  std::vector<DrawOrder> order;
  MaterialNumbers materialNumbers;
  UiPass uiPass;

  bool overlay = false;
  // A ring of frame intervals in milliseconds, where interval n (ending at call n, counted from 0)
  // sits in slot n % kFrameHistory.
  std::array<float, kFrameHistory> frameMs{};
  // Counts calls of NoteFrameTime, so the number of intervals measured is one less.
  size_t frameCount = 0;
  std::chrono::steady_clock::time_point lastFrame;

  explicit Impl(Engine& e, RenderOptions o) : engine(e), options(std::move(o)) {}

  glm::ivec2 Screen() const { return window ? window->drawableSize() : glm::ivec2(options.width, options.height); }
  void Open();
  void DrawFrame();
  void BuildFrame();
  void GatherLiveMeshes();
  void GatherLiveSkins();
  void AddSkins(const Frustum& planes, uint32_t cullingMask, const glm::vec3& from);
  // Every skin gets the same kWorldModel, so what sets one skin's placement apart from another's
  // is its palette.
  MeshDraw SkinMeshDraw(const SkinDraw& d, float distance) const {
    return {d.mesh, d.material, &kWorldModel, distance, false, d.palette, d.paletteSize};
  }
  // Not const, because it goes through the material numbering, which restarts with every frame.
  // The source tells PlaceOpaque which list to fetch the draw from after sorting.
  DrawOrder Opaque(bool skinned, const Material* material, float distance, uint32_t source) {
    return {DrawKey(skinned, materialNumbers.Of(material), distance), distance, source};
  }
  void PlaceOpaque();
  void GatherLights(const glm::vec3& reference);
  void BuildView(Camera& camera);
  void AddMeshes(ViewDraw& view, const Camera& camera);
  void AddParticles(ViewDraw& view, uint32_t cullingMask, const glm::mat3& cameraAxes);
  void AddLines(ViewDraw& view, uint32_t cullingMask);
  Camera* ShadowCamera() const;
  void BuildShadow();
  void AddOverlay();
  void NoteFrameTime();
};

// Window and renderer are made in turn, and a failure of either falls through to the null
// renderer, as does asking for the null renderer in the first place. Startup therefore continues
// without a display.
void RenderSystem::Impl::Open() {
  if (options.renderer == RendererKind::OpenGL) {
    std::string error;
    window = Window::Open({options.width, options.height, options.fullscreen, options.vsync, options.visible,
                           options.offscreen, options.title},
                          error);
    // Skipped when the window failed, so that the error logged below is still the window's own.
    if (window) renderer = MakeGlRenderer(*window, error);
    if (renderer) {
      const int cap = window->frameRateCap();
      log::Info("render: OpenGL {} in a {}x{} window ({} video, {})", window->glVersion(), Screen().x, Screen().y,
                window->videoDriver(), cap ? fmt::format("at most {} frames a second", cap) : "unpaced");
      return;
    }
    log::Warn("render: {}; drawing nothing", error);
    // The window may have opened even though its renderer failed. Dropping it makes windowed()
    // false and Screen() return the nominal size, in keeping with the null renderer.
    window.reset();
  }
  renderer = std::make_unique<NullRenderer>();
}

RenderSystem::RenderSystem(Engine& engine, RenderOptions options)
    : impl_(std::make_unique<Impl>(engine, std::move(options))) {
  impl_->Open();
  // Components made before the system was added register now.
  RegisterExisting<Camera>(engine);
  RegisterExisting<MeshRenderer>(engine);
  RegisterExisting<SkinnedMeshRenderer>(engine);
  RegisterExisting<Light>(engine);
  RegisterExisting<ParticleSystem>(engine);
  RegisterExisting<LineRenderer>(engine);
}

// The type argument picks the Register overload, so existing mesh renderers are also split between
// static batches and the dynamic list.
template <typename T> void RenderSystem::RegisterExisting(Engine& engine) {
  std::vector<T*> found;
  engine.FindObjectsOfType(found);
  for (T* c : found) Register(*c);
}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
RenderSystem::~RenderSystem() = default;

RenderSystem* RenderSystem::Of(const Engine& engine) { return engine.GetSystem<RenderSystem>(); }

const char* RenderSystem::rendererName() const { return impl_->renderer->name(); }
bool RenderSystem::windowed() const { return impl_->window != nullptr; }
Window* RenderSystem::window() const { return impl_->window.get(); }
glm::ivec2 RenderSystem::screenSize() const { return impl_->Screen(); }
RenderSettings& RenderSystem::settings() { return impl_->settings; }
const RenderStats& RenderSystem::stats() const { return impl_->stats; }

void RenderSystem::Register(Camera& c) { AddTo(impl_->cameras, c); }
void RenderSystem::Unregister(Camera& c) { RemoveFrom(impl_->cameras, c); }
// A mesh renderer lives in one of two places: merged into the static batches if they accept it,
// otherwise in the list that is read afresh every frame.
void RenderSystem::Register(MeshRenderer& r) {
  if (StaticBatches::Accepts(r))
    impl_->statics.Add(r);
  else
    AddTo(impl_->meshes, r);
}
// Tries both places instead of asking Accepts again, so removal does not depend on the renderer
// still giving the answer it gave when it was registered.
void RenderSystem::Unregister(MeshRenderer& r) {
  RemoveFrom(impl_->meshes, r);
  impl_->statics.Remove(r);
}
void RenderSystem::Register(SkinnedMeshRenderer& r) { AddTo(impl_->skins, r); }
void RenderSystem::Unregister(SkinnedMeshRenderer& r) { RemoveFrom(impl_->skins, r); }
void RenderSystem::Register(Light& l) { AddTo(impl_->lights, l); }
void RenderSystem::Unregister(Light& l) { RemoveFrom(impl_->lights, l); }
void RenderSystem::Register(ParticleSystem& p) { AddTo(impl_->particles, p); }
void RenderSystem::Unregister(ParticleSystem& p) { RemoveFrom(impl_->particles, p); }
void RenderSystem::Register(LineRenderer& l) { AddTo(impl_->lines, l); }
void RenderSystem::Unregister(LineRenderer& l) { RemoveFrom(impl_->lines, l); }

void RenderSystem::SetFrameTimeOverlay(bool shown) { impl_->overlay = shown; }
void RenderSystem::ToggleFrameTimeOverlay() { impl_->overlay = !impl_->overlay; }
bool RenderSystem::frameTimeOverlay() const { return impl_->overlay; }

// Turns x, y, width, height into corners: {10, 20, 100, 50} covers (10, 20) to (110, 70).
void RenderSystem::DrawScreenRect(const glm::vec4& r, const glm::vec4& color) {
  const glm::vec3 corner[4] = {{r.x, r.y, 0}, {r.x + r.z, r.y, 0}, {r.x + r.z, r.y + r.w, 0}, {r.x, r.y + r.w, 0}};
  PushQuad(impl_->frame.screenRects, corner, color, color);
}

void RenderSystem::DrawScreenText(const glm::vec2& position, std::string_view text, const glm::vec4& color,
                                  float scale) {
  // All texts share one string, and each entry records its offset and length in it. The offset has
  // to be read before the append: with 5 characters stored, "HP" is entered as offset 5, length 2.
  FrameData& f = impl_->frame;
  f.texts.push_back({position, color, scale, f.text.size(), text.size()});
  f.text.append(text);
}

void RenderSystem::Input(Engine&) { impl_->frame.ClearScreen(); }

// Time is noted before any drawing, so an interval runs from one Render to the next and includes
// the rest of the loop as well as Present.
void RenderSystem::Render(Engine&) {
  impl_->NoteFrameTime();
  impl_->DrawFrame();
  impl_->renderer->Present();
}

// The renderer goes first because it was made on the window. A null renderer takes its place so
// that later calls through the pointer still find an object.
void RenderSystem::Shutdown(Engine&) {
  impl_->renderer.reset();
  impl_->window.reset();
  impl_->renderer = std::make_unique<NullRenderer>();
}

// Draws the frame again before reading, since OpenGL does not promise the back buffer's contents
// after a swap. It neither presents nor notes the time, so a capture adds no interval to the
// overlay's history.
bool RenderSystem::ReadPixels(std::vector<uint8_t>& rgba, glm::ivec2& size) {
  if (!windowed()) return false;
  impl_->DrawFrame();
  return impl_->renderer->ReadPixels(rgba, size);
}

bool RenderSystem::Screenshot(const std::filesystem::path& path) {
  std::vector<uint8_t> rgba;
  glm::ivec2 size;
  if (!ReadPixels(rgba, size)) {
    log::Error("screenshot {}: the {} renderer has no pixels to save", path.string(), rendererName());
    return false;
  }
  // The last argument is the byte length of a row: four channels a pixel with no padding. The call
  // returns 0 on failure.
  if (!stbi_write_png(path.string().c_str(), size.x, size.y, 4, rgba.data(), size.x * 4)) {
    log::Error("screenshot {}: cannot write the file", path.string());
    return false;
  }
  log::Info("screenshot {} ({}x{})", path.string(), size.x, size.y);
  return true;
}

void RenderSystem::Impl::DrawFrame() {
  BuildFrame();
  // The overlay goes on top of what the frame's components drew, and is taken off again so a
  // screenshot redrawing the frame does not stack it twice.
  const size_t rects = frame.screenRects.size(), texts = frame.texts.size(), text = frame.text.size();
  if (overlay) AddOverlay();
  renderer->Draw(frame);
  frame.screenRects.resize(rects);
  frame.texts.resize(texts);
  frame.text.resize(text);
}

// The order matters. Batches are updated before anything reads them, cameras are sorted before the
// lights that are ranked from one of them, and the live lists are filled before the views and the
// shadow that index them. Statistics start from zero on each build, so a redraw for a capture does
// not count twice.
void RenderSystem::Impl::BuildFrame() {
  frame.Clear();
  frame.screen = Screen();
  frame.settings = settings;
  stats = {};
  materialNumbers.NewFrame();
  statics.Update();
  stats.staticBatches = static_cast<int>(statics.batches().size());
  viewOrder.clear();
  for (const Ref<Camera>& c : cameras)
    if (Camera* cam = c.Get(); cam && cam->isActiveAndEnabled()) viewOrder.push_back(cam);
  // Lower depths are drawn first, so a higher one lands on top where views overlap. Cameras of
  // equal depth keep the order they registered in.
  StableSortInPlace(viewOrder.begin(), viewOrder.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  // Lights are ranked from the camera drawn last, the one with the highest depth, or from the
  // world origin when no camera draws.
  GatherLights(viewOrder.empty() ? glm::vec3(0) : viewOrder.back()->transform().position());
  GatherLiveMeshes();
  GatherLiveSkins();
  for (Camera* cam : viewOrder) BuildView(*cam);
  BuildShadow();
  for (const Ref<ParticleSystem>& p : particles)
    if (p) stats.particles += p->particleCount();
  if (UiSystem* ui = UiSystem::Of(engine)) uiPass.Build(*ui, frame.screen, frame);
  stats.cameras = static_cast<int>(viewOrder.size());
  stats.lights = static_cast<int>(frame.lights.size());
}

void RenderSystem::Impl::GatherLights(const glm::vec3& reference) {
  for (const Ref<Light>& r : lights) {
    const Light* l = r.Get();
    if (!l || !l->isActiveAndEnabled() || l->intensity <= 0) continue;
    const Transform& t = l->transform();
    // Colour and intensity are folded into one value. The spot angle is the full cone, so half of
    // it is used: 60 degrees gives cos 30, about 0.866. A cosine can be compared directly with a
    // dot product of directions.
    frame.lights.push_back({l->type, t.position(), t.forward(), glm::vec3(l->color) * l->intensity, l->range,
                            std::cos(glm::radians(l->spotAngle * 0.5f))});
  }
  // Suns first, then the local lights nearest the main view.
  auto rank = [&](const LightDraw& l) {
    return l.type == LightType::Directional ? -1.f : glm::distance(l.position, reference) - l.range;
  };
  StableSortInPlace(frame.lights.begin(), frame.lights.end(),
                    [&](const LightDraw& a, const LightDraw& b) { return rank(a) < rank(b); });
  // The cut comes after the sort, so it drops the highest ranks, and the light count in the
  // statistics is what remains.
  if (frame.lights.size() > static_cast<size_t>(kMaxLights)) frame.lights.resize(kMaxLights);
}

void RenderSystem::Impl::BuildView(Camera& camera) {
  ViewDraw view;
  view.view = camera.viewMatrix();
  view.projection = camera.projectionMatrix();
  view.position = camera.transform().position();
  const glm::vec2 screen = frame.screen;
  // The camera's rect is a fraction of the screen: x = 0.5 on a 1280-pixel screen starts at pixel
  // 640. Fractions of a pixel are cut off.
  view.viewport = {static_cast<int>(camera.rect.x * screen.x), static_cast<int>(camera.rect.y * screen.y),
                   camera.pixelWidth(), camera.pixelHeight()};
  view.clear = camera.clearFlags;
  view.background = camera.backgroundColor;
  if (view.clear == CameraClear::Skybox) {
    view.sky = settings.skybox != nullptr;
    // Where the sky is drawn the clear colour never shows; without one, the background does.
    view.clear = CameraClear::Color;
    if (view.sky) view.background = settings.skybox->GetColor("_HorizonColor");
  }
  AddMeshes(view, camera);
  AddLines(view, camera.cullingMask);
  // The columns of this matrix are the camera's own axes in world space, from which AddParticles
  // takes right and up.
  AddParticles(view, camera.cullingMask, glm::mat3_cast(camera.transform().rotation()));
  frame.views.push_back(view);
}

// Reads each renderer once, however many views there are. Transparency is also settled here, so
// every view and the shadow pass sort a mesh the same way.
void RenderSystem::Impl::GatherLiveMeshes() {
  live.clear();
  for (const Ref<MeshRenderer>& ref : meshes) {
    const MeshRenderer* r = ref.Get();
    if (!r || !r->mesh) continue;
    const Material* material = r->sharedMaterial() ? r->sharedMaterial().get() : &DefaultMaterial();
    const Transform& t = r->transform();
    live.push_back({r->mesh.get(), material, &t.localToWorldMatrix(), r->worldBounds(), t.position(),
                    r->object().layer(), r->castShadows, material->transparent()});
  }
}

// Each skinned renderer's palette and box are worked out once, for every view and the shadow.
void RenderSystem::Impl::GatherLiveSkins() {
  liveSkins.clear();
  skinDraws.clear();
  for (const Ref<SkinnedMeshRenderer>& ref : skins) {
    SkinnedMeshRenderer* r = ref.Get();
    if (!r || r->subMeshes().empty()) continue;
    // Must come before the palette and bounds are read below, so that both belong to this frame's
    // pose.
    r->UpdatePose();
    const size_t begin = skinDraws.size();
    for (const SkinnedSubMesh& sub : r->subMeshes()) {
      if (!sub.mesh) continue;
      const Material* material = sub.material ? sub.material.get() : &DefaultMaterial();
      skinDraws.push_back({sub.mesh.get(), material, r->palette().data(), r->boneCount(), material->transparent()});
    }
    // The range is half-open. A renderer whose sub-meshes all lack a mesh gets an empty one and
    // simply draws nothing.
    liveSkins.push_back(
        {r->worldBounds(), r->transform().position(), r->object().layer(), r->castShadows, {begin, skinDraws.size()}});
  }
}

// The skinned renderers a view sees, one box each: opaque sub-meshes into the order, blended ones
// into the blended pass.
void RenderSystem::Impl::AddSkins(const Frustum& planes, uint32_t cullingMask, const glm::vec3& from) {
  for (const LiveSkin& s : liveSkins) {
    if (!OnLayer(cullingMask, s.layer)) continue;
    if (!BoxVisible(planes, s.bounds)) {
      // Counts sub-meshes rather than renderers, to match the way drawn meshes are counted.
      stats.meshesCulled += static_cast<int>(s.draws.size());
      continue;
    }
    const float distance = glm::distance(from, s.position);
    for (size_t i = s.draws.begin; i < s.draws.end; ++i) {
      const SkinDraw& d = skinDraws[i];
      if (d.transparent)
        blended.push_back(SkinMeshDraw(d, distance));
      else
        order.push_back(Opaque(true, d.material, distance, static_cast<uint32_t>(i) | kFromSkins));
    }
  }
}

// Sorts what one camera sees into opaque and blended draws, then appends both to frame.meshes,
// with the view keeping only the two index ranges.
void RenderSystem::Impl::AddMeshes(ViewDraw& view, const Camera& camera) {
  // Projection times view maps from world space, so world-space boxes can be tested without being
  // transformed.
  const Frustum planes = FrustumOf(view.projection * view.view);
  blended.clear();
  order.clear();
  const std::vector<StaticBatch>& batches = statics.batches();
  for (uint32_t i = 0; i < batches.size(); ++i) {
    const StaticBatch& b = batches[i];
    if (!OnLayer(camera.cullingMask, b.layer)) continue;
    if (!BoxVisible(planes, b.mesh->bounds())) {
      ++stats.meshesCulled;
      continue;
    }
    // A merged batch has no single transform position, so its distance is taken to the centre of
    // its box.
    const float distance = glm::distance(view.position, b.mesh->bounds().center());
    order.push_back(Opaque(false, b.material.get(), distance, i | kFromStatics));
  }
  for (uint32_t i = 0; i < live.size(); ++i) {
    const LiveMesh& m = live[i];
    if (!OnLayer(camera.cullingMask, m.layer)) continue;
    if (!BoxVisible(planes, m.bounds)) {
      ++stats.meshesCulled;
      continue;
    }
    const float distance = glm::distance(view.position, m.position);
    if (m.transparent)
      blended.push_back({m.mesh, m.material, m.model, distance});
    else
      order.push_back(Opaque(false, m.material, distance, i));
  }
  AddSkins(planes, camera.cullingMask, view.position);
  // Only PlaceOpaque may append between these two size reads, or the range would take in draws
  // that are not this view's opaque ones.
  view.opaque.begin = frame.meshes.size();
  PlaceOpaque();
  view.opaque.end = frame.meshes.size();
  // Blending mixes with what is already in the picture, so the farthest goes first. The order of
  // draws at equal distance is unspecified, as std::sort is not stable.
  std::sort(blended.begin(), blended.end(),
            [](const MeshDraw& a, const MeshDraw& b) { return a.distance > b.distance; });
  // Worked out before the insert, while the size is still the start of the range: with 40 meshes
  // placed and 3 blended, it is 40 to 43.
  view.transparent = {frame.meshes.size(), frame.meshes.size() + blended.size()};
  frame.meshes.insert(frame.meshes.end(), blended.begin(), blended.end());
  stats.meshesDrawn += static_cast<int>(view.opaque.size() + view.transparent.size());
}

// Opaque draws grouped by material (each set once), nearest first within one; skinned draws
// after the others, so the renderer changes shaders once.
void RenderSystem::Impl::PlaceOpaque() {
  // Small records of key, distance and source are sorted instead of whole draws, which are built
  // afterwards in their final order.
  std::sort(order.begin(), order.end());
  for (const DrawOrder& o : order) {
    // The top two bits name the list and the rest are the index, so the flag is masked off before
    // indexing. Skinned draw 5 is stored as kFromSkins | 5 and looked up as 5, and a source with
    // neither flag indexes the live meshes as it is.
    if (o.source & kFromSkins) {
      frame.meshes.push_back(SkinMeshDraw(skinDraws[o.source & ~kFromSkins], o.distance));
    } else if (o.source & kFromStatics) {
      const StaticBatch& b = statics.batches()[o.source & ~kFromStatics];
      frame.meshes.push_back({b.mesh.get(), b.material.get(), &kWorldModel, o.distance, b.metreUvs});
    } else {
      const LiveMesh& m = live[o.source];
      frame.meshes.push_back({m.mesh, m.material, m.model, o.distance});
    }
  }
}

// The camera the sun's shadow is fitted to: the first drawing camera tagged "MainCamera", else the
// first view (looked up among the few cameras, not the whole scene).
Camera* RenderSystem::Impl::ShadowCamera() const {
  for (Camera* c : viewOrder)
    if (c->object().CompareTag("MainCamera")) return c;
  return viewOrder.empty() ? nullptr : viewOrder.front();
}

// Casters are tested against the volume of the light's map instead of the camera's view, so
// something off screen can still throw its shadow into the picture. Transparent live meshes and
// skin draws are left out, and the camera's culling mask applies here too.
void RenderSystem::Impl::BuildShadow() {
  ShadowDraw& shadow = frame.shadow;
  // Reset before the early return, so that a frame without a shadow does not keep the previous
  // frame's.
  shadow = {};
  Camera* camera = settings.shadows ? ShadowCamera() : nullptr;
  if (!camera || frame.lights.empty() || frame.lights.front().type != LightType::Directional) return;
  const SunShadowFit fit =
      FitSunShadow(*camera, frame.lights.front().direction, settings.shadowDistance, settings.shadowResolution);
  const Frustum planes = FrustumOf(fit.viewProjection);
  // The casters follow the views' draws in the same array. The earlier ranges are indices, so they
  // stay valid when the array grows.
  shadow.casters.begin = frame.meshes.size();
  // Casters are given distance 0 because this list is not sorted.
  for (const StaticBatch& b : statics.batches())
    if (b.castShadows && OnLayer(camera->cullingMask, b.layer) && BoxVisible(planes, b.mesh->bounds()))
      frame.meshes.push_back({b.mesh.get(), b.material.get(), &kWorldModel, 0, b.metreUvs});
  for (const LiveMesh& m : live)
    if (m.castShadows && OnLayer(camera->cullingMask, m.layer) && !m.transparent && BoxVisible(planes, m.bounds))
      frame.meshes.push_back({m.mesh, m.material, m.model, 0});
  for (const LiveSkin& s : liveSkins) {
    if (!s.castShadows || !OnLayer(camera->cullingMask, s.layer) || !BoxVisible(planes, s.bounds)) continue;
    for (size_t i = s.draws.begin; i < s.draws.end; ++i)
      if (!skinDraws[i].transparent) frame.meshes.push_back(SkinMeshDraw(skinDraws[i], 0));
  }
  shadow.casters.end = frame.meshes.size();
  stats.shadowCasters = static_cast<int>(shadow.casters.size());
  // With no casters the pass is marked off, even though the fields below are still filled in.
  shadow.enabled = shadow.casters.size() > 0;
  shadow.viewProjection = fit.viewProjection;
  shadow.resolution = settings.shadowResolution;
  shadow.texelMetres = fit.texelMetres;
  shadow.strength = settings.shadowStrength;
  shadow.origin = camera->transform().position();
  shadow.distance = settings.shadowDistance;
}

// Builds a square for each particle that faces this camera, which is why the quads are made again
// for every view.
void RenderSystem::Impl::AddParticles(ViewDraw& view, uint32_t cullingMask, const glm::mat3& cameraAxes) {
  // Half axes, so that the particle's size is the full side of its square: size 2 reaches 1 to
  // each side of the centre.
  const glm::vec3 right = cameraAxes[0] * 0.5f, up = cameraAxes[1] * 0.5f;
  view.particles.begin = frame.effects.size();
  for (const Ref<ParticleSystem>& ref : particles) {
    const ParticleSystem* ps = ref.Get();
    if (!ps || !OnLayer(cullingMask, ps->object().layer())) continue;
    for (const Particle& p : ps->particles()) {
      const float s = ps->SizeOf(p);
      const glm::vec4 c = ps->ColorOf(p);
      const glm::vec3 r = right * s, u = up * s;
      const glm::vec3 corner[4] = {p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u};
      PushQuad(frame.effects, corner, c, c);
    }
  }
  view.particles.end = frame.effects.size();
}

// Draws each line as a chain of flat quads, one per segment, with width and colour blended along
// the whole line.
void RenderSystem::Impl::AddLines(ViewDraw& view, uint32_t cullingMask) {
  view.lines.begin = frame.effects.size();
  for (const Ref<LineRenderer>& ref : lines) {
    const LineRenderer* line = ref.Get();
    // At least two points are needed for a segment, and the check also keeps the division by last
    // below from being a division by zero.
    if (!line || line->positionCount() < 2 || !OnLayer(cullingMask, line->object().layer())) continue;
    const float last = static_cast<float>(line->positionCount() - 1);
    for (int i = 0; i + 1 < line->positionCount(); ++i) {
      const glm::vec3 a = line->WorldPosition(i), b = line->WorldPosition(i + 1);
      // Fractions count points and not length: with 5 points last is 4, so segment 1 runs from
      // 0.25 to 0.5 however long it is.
      const float ta = static_cast<float>(i) / last, tb = static_cast<float>(i + 1) / last;
      // The ribbon's width runs across the segment and across the view, so it faces the camera.
      glm::vec3 side = glm::cross(b - a, a - view.position);
      const float len = glm::length(side);
      // The cross product vanishes when the two points coincide or the segment points straight at
      // the camera. There is no width direction then, and normalising would divide by almost zero.
      if (len < 1e-6f) continue;
      side /= len;
      const glm::vec3 wa = side * (glm::mix(line->startWidth, line->endWidth, ta) * 0.5f);
      const glm::vec3 wb = side * (glm::mix(line->startWidth, line->endWidth, tb) * 0.5f);
      // Both corners at a come first, so PushQuad gives them the colour for ta and the corners at
      // b the colour for tb.
      const glm::vec3 corner[4] = {a - wa, a + wa, b + wb, b - wb};
      PushQuad(frame.effects, corner, glm::mix(line->startColor, line->endColor, ta),
               glm::mix(line->startColor, line->endColor, tb));
      ++stats.lineSegments;
    }
  }
  view.lines.end = frame.effects.size();
}

void RenderSystem::Impl::NoteFrameTime() {
  const auto now = std::chrono::steady_clock::now();
  // The first call has no earlier time to measure from, so it only sets the starting point and
  // slot 0 stays zero until the ring wraps round.
  if (frameCount > 0)
    frameMs[frameCount % kFrameHistory] = std::chrono::duration<float, std::milli>(now - lastFrame).count();
  lastFrame = now;
  ++frameCount;
}

void RenderSystem::Impl::AddOverlay() {
  // A panel in the top left: one bar per recent frame (the line marks 60 fps), then the figures.
  constexpr float kBarWidth = 2, kPanelHeight = 80, kMsScale = 2; // 2 px per millisecond
  const float top = static_cast<float>(frame.screen.y);
  const float left = 8, bottom = top - 8 - kPanelHeight;
  // The number of intervals measured so far, at most the ring's length, and none before the second
  // frame.
  const size_t shown = std::min(frameCount > 0 ? frameCount - 1 : 0, kFrameHistory);
  float sum = 0, worst = 0;
  const glm::vec3 panel[4] = {{left, bottom, 0},
                              {left + kBarWidth * kFrameHistory, bottom, 0},
                              {left + kBarWidth * kFrameHistory, top - 8, 0},
                              {left, top - 8, 0}};
  PushQuad(frame.screenRects, panel, {0, 0, 0, 0.55f}, {0, 0, 0, 0.55f});
  for (size_t i = 0; i < shown; ++i) {
    // Walks from the oldest interval to the newest. At a frameCount of 200 with 120 shown, it
    // starts at slot 80, wraps round, and ends at slot 79, which holds interval 199.
    const float ms = frameMs[(frameCount - shown + i) % kFrameHistory];
    sum += ms, worst = std::max(worst, ms);
    // Bars stop at 56 pixels, which is 28 ms, leaving the top 24 pixels of the panel for the
    // figures. The average and maximum use the uncapped time.
    const float h = std::min(ms * kMsScale, kPanelHeight - 24);
    const float x = left + kBarWidth * static_cast<float>(i);
    // The limit sits just above the 16.7 ms of 60 fps, so a steady 60 stays green despite small
    // jitter.
    const glm::vec4 color = ms > 17.f ? glm::vec4(1, 0.4f, 0.2f, 0.9f) : glm::vec4(0.3f, 1, 0.4f, 0.9f);
    const glm::vec3 bar[4] = {
        {x, bottom, 0}, {x + kBarWidth - 0.5f, bottom, 0}, {x + kBarWidth - 0.5f, bottom + h, 0}, {x, bottom + h, 0}};
    PushQuad(frame.screenRects, bar, color, color);
  }
  // Uses the same scale as the bars: 16.7 ms lies 33.4 pixels above the panel's bottom edge.
  const float target = bottom + 16.7f * kMsScale;
  const glm::vec3 line[4] = {{left, target, 0},
                             {left + kBarWidth * kFrameHistory, target, 0},
                             {left + kBarWidth * kFrameHistory, target + 1, 0},
                             {left, target + 1, 0}};
  PushQuad(frame.screenRects, line, {1, 1, 1, 0.6f}, {1, 1, 1, 0.6f});
  const float last = shown ? frameMs[(frameCount - 1) % kFrameHistory] : 0.f;
  std::array<char, 96> text{};
  const auto end = fmt::format_to_n(text.data(), text.size() - 1, "{:.1f} ms  avg {:.1f}  max {:.1f}", last,
                                    shown ? sum / static_cast<float>(shown) : 0.f, worst);
  // As in DrawScreenText, the offset is read before the append. DrawFrame later cuts the shared
  // string back to its earlier length.
  const size_t begin = frame.text.size();
  frame.text.append(text.data(), end.size);
  frame.texts.push_back({{left + 4, top - 10}, glm::vec4(1), 1.f, begin, static_cast<size_t>(end.size)});
}

glm::ivec2 ScreenSize(const Engine& engine) {
  const RenderSystem* r = RenderSystem::Of(engine);
  return r ? r->screenSize() : kDefaultScreen;
}

} // namespace engine
