/*
 * Turns hits and blasts into particles, sound, marks and light, mostly by moving things built
 * beforehand. OnCreate makes an emitter for each Surface, the smoke, debris and flash, and a ring
 * of tracer lines; the effect calls use these without rebuilding them, so OnCreate must have run
 * first. Bullet marks come from the ObjectPool instead, and FadeOutDecals runs their fade.
 * OnLateFrame ends the tracers and dims the flash by their ages.
 */
#include "platform/kit/ImpactEffects.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/kit/CombatTextOverlay.h"
#include "platform/kit/FadeOutDecals.h"
#include "platform/kit/ObjectPool.h"
#include "platform/kit/PositionalAudio.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include <glm/gtc/quaternion.hpp>

namespace engine {

namespace {

// One row describes a surface: the look of its particles, the burst size for a full hit, the sound
// and the tint of its mark. OnCreate copies all but the burst size into emitters and arrays, while
// ImpactEffect reads `count` from the table at each hit.
struct SurfaceLook {
  const char* name;
  glm::vec4 particles;
  float speed, gravity, size, lifetime;
  int count;
  const char* clip;
  glm::vec4 mark; // alpha 0: the surface takes no mark
};

// Indexed by Surface.
constexpr SurfaceLook kSurfaces[kSurfaceCount] = {
    {"Concrete",
     {0.62f, 0.6f, 0.56f, 0.9f},
     1.5f,
     0.3f,
     0.12f,
     0.6f,
     8,
     clipnames::kFootstep,
     {0.12f, 0.12f, 0.12f, 1}},
    {"Metal", {1.f, 0.8f, 0.35f, 1.f}, 6.f, 1.f, 0.04f, 0.25f, 12, clipnames::kShell, {0.08f, 0.08f, 0.09f, 1}},
    {"Wood", {0.55f, 0.4f, 0.22f, 1.f}, 3.f, 1.f, 0.06f, 0.5f, 8, clipnames::kFootstep, {0.18f, 0.12f, 0.06f, 1}},
    {"Sand", {0.8f, 0.7f, 0.5f, 0.8f}, 1.2f, 0.2f, 0.16f, 0.8f, 10, clipnames::kFootstep, {0.45f, 0.38f, 0.26f, 1}},
    {"Flesh", {0.6f, 0.02f, 0.02f, 1.f}, 2.f, 1.f, 0.1f, 0.4f, 10, clipnames::kHitMarker, {0, 0, 0, 0}},
    {"Water", {0.75f, 0.85f, 0.95f, 0.8f}, 4.f, 1.f, 0.1f, 0.7f, 16, clipnames::kFootstep, {0, 0, 0, 0}},
};

constexpr glm::vec4 kPlayerTracer{1.f, 0.9f, 0.6f, 0.9f};
constexpr glm::vec4 kEnemyTracer{1.f, 0.55f, 0.2f, 0.9f};
constexpr float kFlashIntensity = 8;

// A rotation whose forward (+Z) runs along `dir`.
glm::quat Facing(const glm::vec3& dir) {
  // A zero direction cannot be normalized, so it falls back to +Z.
  const glm::vec3 d = glm::length(dir) > 1e-6f ? glm::normalize(dir) : glm::vec3(0, 0, 1);
  // A look rotation needs an up that is not parallel to the forward; near vertical, as for floors,
  // ceilings and the explosion, Z takes over from Y.
  const glm::vec3 up = std::abs(d.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  return glm::quatLookAtLH(d, up);
}

// The pool moves the container while the quad keeps its own small scale below it. The quad is
// parented before FadeOutDecals is added, whose OnCreate looks for that parent, and BulletMarks
// expects the quad to be child 0.
SceneObject* BuildBulletMark(Scene& scene) {
  SceneObject* container = scene.CreateObject("BulletMark");
  SceneObject* mark = CreatePrimitive(scene, PrimitiveType::Quad, glm::vec4(0.1f, 0.1f, 0.1f, 1), "Mark");
  mark->transform.SetParent(&container->transform, false);
  mark->transform.SetLocalScale(glm::vec3(0.08f));
  mark->AddComponent<FadeOutDecals>();
  return container;
}

} // namespace

// The order decides when tag and layer disagree: a "Flesh" object on the water layer is flesh, but
// a "Metal" one there is water.
Surface SurfaceOf(const SceneObject& object) {
  if (object.CompareTag("Flesh")) return Surface::Flesh;
  if (object.CompareTag("Water") || object.layer() == kWaterLayer) return Surface::Water;
  if (object.CompareTag("Metal")) return Surface::Metal;
  if (object.CompareTag("Wood")) return Surface::Wood;
  if (object.CompareTag("Sand")) return Surface::Sand;
  return Surface::Concrete;
}

ParticleSystem* ImpactEffects::MakeEmitter(const char* name, const glm::vec4& color, float speed, float gravity,
                                           float size, float lifetime) {
  auto* p = object().CreateChild(name)->AddComponent<ParticleSystem>();
  p->playOnAwake = false;
  p->looping = false;
  // With no rate, no looping and no play on awake, particles come only from explicit Emit calls.
  p->emissionRate = 0;
  p->startColor = color;
  p->endColor = glm::vec4(glm::vec3(color), 0);
  p->startSpeed = speed;
  p->gravityModifier = gravity;
  p->startSize = size;
  p->endSize = size * 1.5f;
  p->startLifetime = lifetime;
  p->coneAngle = 40;
  return p;
}

void ImpactEffects::OnCreate() {
  // Without an AudioSystem the clips stay null, and the emitters, lights and lines are still
  // built.
  const ClipLibrary* clips = nullptr;
  if (auto* audio = engine().GetSystem<AudioSystem>()) clips = &audio->clips();
  for (int i = 0; i < kSurfaceCount; ++i) {
    const SurfaceLook& s = kSurfaces[i];
    emitters_[i] = MakeEmitter(s.name, s.particles, s.speed, s.gravity, s.size, s.lifetime);
    markColors_[i] = s.mark;
    if (clips) clips_[i] = clips->Get(s.clip);
  }
  // The slightly negative gravity lets smoke drift upward, while the debris below falls at full
  // gravity.
  smoke_ = MakeEmitter("ExplosionSmoke", {0.25f, 0.24f, 0.22f, 0.8f}, 2.f, -0.05f, 1.2f, 2.5f);
  smoke_->coneAngle = 80;
  debris_ = MakeEmitter("ExplosionDebris", {0.3f, 0.25f, 0.2f, 1}, 9.f, 1.f, 0.12f, 1.2f);
  debris_->coneAngle = 70;
  flash_ = object().CreateChild("ExplosionFlash")->AddComponent<Light>();
  flash_->type = LightType::Point;
  flash_->color = {1.f, 0.7f, 0.35f, 1};
  flash_->range = 12;
  flash_->SetEnabled(false);
  if (clips) explosionClip_ = clips->Get(clipnames::kExplosion);
  tracers_.reserve(kTracerLines);
  for (int i = 0; i < kTracerLines; ++i) {
    auto* line = object().CreateChild("Tracer")->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->startWidth = 0.02f;
    line->endWidth = 0.005f;
    line->SetEnabled(false);
    // Starting at the full age marks the line as expired, so OnLateFrame skips it until
    // BulletTracers resets it.
    tracers_.push_back({line, kTracerTime});
  }
  RegisterMarks();
}

void ImpactEffects::RegisterMarks() {
  // An index of 0 or more means the marks are registered, so repeated calls from OnCreate and
  // BulletMarks add no second set.
  if (markPoolIndex >= 0) return;
  if (!pool_) pool_ = ObjectPool::Find(engine());
  if (ObjectPool* pool = pool_.Get())
    markPoolIndex = pool->Register(Template{"BulletMark", BuildBulletMark}, kDefaultMarks);
}

void ImpactEffects::PlayAt(const AudioClipPtr& clip, const glm::vec3& at, float volume) {
  lastClip_ = clip;
  // The player is looked up on first use and again if the held reference has gone.
  if (!audio_) audio_ = engine().FindObjectOfType<PositionalAudio>();
  if (PositionalAudio* a = audio_.Get()) a->Play(clip, at, volume, 1, 1, 1, 500);
}

void ImpactEffects::ImpactEffect(const Collider* hitcol, const glm::vec3& hitPoint, bool NpcAttack, bool meleeAttack,
                                 const glm::vec3& rayNormal) {
  // A hit without a collider is shown as concrete.
  const Surface surface = hitcol ? SurfaceOf(hitcol->object()) : Surface::Concrete;
  const auto i = static_cast<size_t>(surface);
  ParticleSystem& p = *emitters_[i];
  // A splash rises whatever the angle of the shot.
  const glm::vec3 out = surface == Surface::Water ? glm::vec3(0, 1, 0) : rayNormal;
  p.transform().SetPositionAndRotation(hitPoint + out * 0.02f, Facing(out));
  // A melee hit throws half the burst, rounded down: 4 particles instead of 8 on concrete.
  p.Emit(meleeAttack ? kSurfaces[i].count / 2 : kSurfaces[i].count);
  PlayAt(clips_[i], hitPoint, NpcAttack ? 0.5f : 1.f);
}

void ImpactEffects::BulletMarks(const RaycastHit& hit, bool meleeAttack) {
  if (meleeAttack || !hit.object) return;
  // A pool made after these effects gets the marks at the first one (once).
  RegisterMarks();
  if (markPoolIndex < 0) return;
  const glm::vec4 color = markColors_[static_cast<size_t>(SurfaceOf(*hit.object))];
  // Flesh and water leave here, before a pooled mark is spent on them.
  if (color.a <= 0) return;
  ObjectPool* pool = pool_.Get();
  if (!pool) return;
  // The quad faces its -Z: turn that out of the surface.
  SceneObject* container =
      pool->SpawnPooledObj(markPoolIndex, hit.point + hit.normal * kMarkOffset, Facing(-hit.normal));
  if (!container || container->transform.childCount() == 0) return;
  auto* decal = container->transform.GetChild(0)->object().GetComponent<FadeOutDecals>();
  if (!decal) return;
  // The tint must come before InitializeDecal, which copies the material's colour; the other way
  // round, the fade would write the previous surface's colour back.
  if (MeshRenderer* r = decal->renderer()) r->material().color = color;
  decal->InitializeDecal();
}

void ImpactEffects::BulletTracers(const glm::vec3& direction, const glm::vec3& position, float tracerDist,
                                  float /*tracerDistSwim: the firing loop picks the length it passes*/, bool isPlayer) {
  if (tracers_.empty() || glm::length(direction) < 1e-6f) return;
  // The lines are used in turn, so with 8 of them a ninth shot takes over the first, even if it is
  // still showing.
  Tracer& t = tracers_[nextTracer_];
  nextTracer_ = (nextTracer_ + 1) % tracers_.size();
  const float length = tracerDist > 0 ? tracerDist : kDefaultTracerLength;
  t.line->SetPosition(0, position);
  t.line->SetPosition(1, position + glm::normalize(direction) * length);
  const glm::vec4 color = isPlayer ? kPlayerTracer : kEnemyTracer;
  t.line->startColor = color;
  t.line->endColor = glm::vec4(glm::vec3(color), 0);
  t.line->SetEnabled(true);
  t.age = 0;
}

// There is one flash light, so a second blast during the fade moves it and starts it again at full
// intensity.
void ImpactEffects::Explosion(const glm::vec3& position) {
  const glm::quat up = Facing(glm::vec3(0, 1, 0));
  smoke_->transform().SetPositionAndRotation(position, up);
  smoke_->Emit(30);
  debris_->transform().SetPositionAndRotation(position, up);
  debris_->Emit(24);
  flash_->transform().SetPosition(position + glm::vec3(0, 0.5f, 0));
  flash_->intensity = kFlashIntensity;
  flash_->SetEnabled(true);
  flashAge_ = 0;
  PlayAt(explosionClip_, position, 1.f);
}

void ImpactEffects::TriggerFloatingDamage(Ref<SceneObject> anchor, float weaponDamage) {
  CombatTextOverlay* overlay = CombatTextOverlay::Find(engine());
  if (!overlay || !anchor) return;
  // The number is drawn at random for display alone: for 40 it lies between 20 and 40, and no
  // damage is applied here.
  overlay->Show(anchor, anchor->transform.position(), random_.Range(weaponDamage * 0.5f, weaponDamage),
                DamageTextKind::Body, false);
}

void ImpactEffects::OnLateFrame() {
  const float dt = engine().time().deltaTime;
  for (auto& t : tracers_) {
    // Expired lines are skipped, so each is switched off once, in the frame its age reaches the
    // limit.
    if (t.age >= kTracerTime) continue;
    t.age += dt;
    if (t.age >= kTracerTime) t.line->SetEnabled(false);
  }
  if (flashAge_ < kFlashTime) {
    flashAge_ += dt;
    // Halfway through, at 0.15 of 0.3 seconds, the intensity is 4 of 8; the floor at 0 covers a
    // long frame that overshoots the end.
    flash_->intensity = kFlashIntensity * std::max(0.f, 1.f - flashAge_ / kFlashTime);
    if (flashAge_ >= kFlashTime) flash_->SetEnabled(false);
  }
}

} // namespace engine
