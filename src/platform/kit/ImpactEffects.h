#pragma once
// ImpactEffects: what a hit looks and sounds like. Particles and a sound by surface (sparks on
// metal, dust on sand and concrete, splinters on wood, blood on "Flesh", a splash on water),
// pooled bullet marks that fade, tracers, the explosion effect and the floating damage number.
// Every emitter, light and line is made once; a hit only moves and fires them.
#include "platform/audio/AudioClip.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/RaycastHit.h"
#include <array>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

class Collider;
class LineRenderer;
class Light;
class ObjectPool;
class ParticleSystem;
class PositionalAudio;

enum class Surface { Concrete, Metal, Wood, Sand, Flesh, Water };
constexpr int kSurfaceCount = 6;
constexpr int kWaterLayer = 18;

// The surface a hit object shows: tag "Flesh", water (tag "Water" or layer 18), or the tags
// "Metal", "Wood", "Sand"; anything else reads as concrete.
Surface SurfaceOf(const SceneObject& object);

class ImpactEffects : public Component {
public:
  static constexpr int kDefaultMarks = 64;
  static constexpr int kTracerLines = 8;
  static constexpr float kTracerTime = 0.05f;      // seconds a tracer shows
  static constexpr float kDefaultTracerLength = 3; // for a length of 0 or less
  static constexpr float kFlashTime = 0.3f;        // the explosion light's fade
  static constexpr float kMarkOffset = 0.01f;      // off the surface, against z-fighting

  // Bullet marks taken from the scene's pool (registered there when made).
  int markPoolIndex = -1;

  // Particles and sound by surface at `hitPoint`, facing out along `rayNormal`. Enemy shots
  // sound quieter; a melee strike throws fewer particles.
  void ImpactEffect(const Collider* hitcol, const glm::vec3& hitPoint, bool NpcAttack, bool meleeAttack,
                    const glm::vec3& rayNormal);
  // A pooled mark at the hit, unless the strike was melee or the surface takes none (flesh, water).
  void BulletMarks(const RaycastHit& hit, bool meleeAttack);
  // A short line from `position` along `direction`, `tracerDist` long (a default for 0 or less).
  void BulletTracers(const glm::vec3& direction, const glm::vec3& position, float tracerDist, float tracerDistSwim,
                     bool isPlayer);
  // Flash, smoke, debris and the blast's sound.
  void Explosion(const glm::vec3& position);
  // A number between half `weaponDamage` and all of it over `anchor`.
  void TriggerFloatingDamage(Ref<SceneObject> anchor, float weaponDamage);

  // For tests and tools.
  const ParticleSystem& emitter(Surface s) const { return *emitters_[static_cast<size_t>(s)]; }
  const ParticleSystem& smoke() const { return *smoke_; }
  const ParticleSystem& debris() const { return *debris_; }
  const Light& flash() const { return *flash_; }
  const LineRenderer& tracer(int i) const { return *tracers_.at(static_cast<size_t>(i)).line; }
  const AudioClipPtr& lastClip() const { return lastClip_; }

  void OnCreate() override;
  void OnLateFrame() override;

private:
  struct Tracer {
    LineRenderer* line;
    float age;
  };
  ParticleSystem* MakeEmitter(const char* name, const glm::vec4& color, float speed, float gravity, float size,
                              float lifetime);
  void PlayAt(const AudioClipPtr& clip, const glm::vec3& at, float volume);
  void RegisterMarks();

  std::array<ParticleSystem*, kSurfaceCount> emitters_{};
  std::array<AudioClipPtr, kSurfaceCount> clips_{};
  std::array<glm::vec4, kSurfaceCount> markColors_{};
  ParticleSystem* smoke_ = nullptr;
  ParticleSystem* debris_ = nullptr;
  Light* flash_ = nullptr;
  AudioClipPtr explosionClip_;
  AudioClipPtr lastClip_;
  float flashAge_ = kFlashTime;
  std::vector<Tracer> tracers_;
  size_t nextTracer_ = 0;
  Ref<PositionalAudio> audio_;
  Ref<ObjectPool> pool_;
  Random random_;
};

} // namespace engine
