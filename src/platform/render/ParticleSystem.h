#pragma once
// ParticleSystem: emits particles from its object into a cone around +Z, moves them in world
// space on scaled game time, and has them drawn as camera-facing billboards. It simulates with or
// without a renderer, with its own random source, so a run with the same input repeats.

#include "platform/core/Random.h"
#include "platform/render/RenderComponent.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

struct Particle {
  glm::vec3 position{0};
  glm::vec3 velocity{0};
  float age = 0;
  float lifetime = 1;
};

class ParticleSystem : public RenderComponent<ParticleSystem> {
public:
  bool playOnAwake = true; // starts playing before its first frame
  bool looping = true;
  float duration = 5;      // a system that does not loop emits for this long
  float emissionRate = 10; // particles per second while playing
  float startLifetime = 1; // seconds
  float startSpeed = 2;    // units per second
  float startSize = 0.2f;  // billboard width at birth
  float endSize = 0.2f;    // and at the end of its life
  glm::vec4 startColor{1};
  glm::vec4 endColor{1, 1, 1, 0};
  float gravityModifier = 0; // times 9.81 downward
  float coneAngle = 25;      // half angle, degrees
  int maxParticles = 500;

  // Starts (or restarts) emitting at the rate.
  void Play();
  // Stops emitting; living particles finish their lives.
  void Stop();
  // Removes every living particle.
  void Clear();
  // Emits `count` particles at once (capped by maxParticles), playing or not.
  void Emit(int count);

  bool isPlaying() const { return playing_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Colour and size of a particle at its age.
  glm::vec4 ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

private:
  void Spawn();

  std::vector<Particle> particles_;
  Random random_;
  float playTime_ = 0;
  float emitDebt_ = 0;
  bool playing_ = false;
};

} // namespace engine
