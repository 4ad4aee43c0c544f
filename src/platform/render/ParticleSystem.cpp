/*
 * Turns elapsed time into whole particles, then ages, accelerates and moves the living ones once
 * per frame. Playing controls only the rate-driven emission: the simulation step runs either way,
 * and direct bursts share the same cap. Particles live in one vector whose order changes as they
 * expire.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/core/Engine.h"

#include <glm/gtc/constants.hpp>

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
}

// The added 1 keeps slot 0 from seeding with zero.
void ParticleSystem::OnCreate() { random_.Seed(Id().slot * 2654435761u + 1); }

// Before the first frame, so the fields set after AddComponent count.
void ParticleSystem::OnFirstFrame() {
  if (playOnAwake && !playing_) Play();
}

void ParticleSystem::Play() {
  playing_ = true;
  playTime_ = 0;
  emitDebt_ = 0;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  particles_.reserve(static_cast<size_t>(std::max(maxParticles, 0)));
  for (int i = 0; i < count && particleCount() < maxParticles; ++i) Spawn();
}

void ParticleSystem::Spawn() {
  // A direction inside the cone: uniform turn about +Z, angle up to the half angle.
  const float spin = random_.Range(0.f, glm::two_pi<float>());
  // The square root keeps directions from bunching at the axis: a draw of 0.25 already gives half
  // the cone angle.
  const float tilt = glm::radians(coneAngle) * std::sqrt(random_.Value());
  const glm::vec3 local(std::sin(tilt) * std::cos(spin), std::sin(tilt) * std::sin(spin), std::cos(tilt));
  particles_.push_back({transform().position(), transform().rotation() * local * startSpeed, 0, startLifetime});
}

void ParticleSystem::OnFrame() {
  const float dt = engine().time().deltaTime;
  if (playing_) {
    playTime_ += dt;
    if (!looping && playTime_ >= duration) playing_ = false;
    // Carries fractions between frames: at rate 10 and 0.016 s, the seventh frame reaches 1.12,
    // emits one and keeps 0.12.
    emitDebt_ += emissionRate * dt;
    const int due = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(due);
    Emit(due);
  }
  const glm::vec3 fall(0, -kGravity * gravityModifier * dt, 0);
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap, so the index stays put and that particle is still updated
      // this frame.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += fall;
    p.position += p.velocity * dt;
    ++i;
  }
}

glm::vec4 ParticleSystem::ColorOf(const Particle& p) const {
  return glm::mix(startColor, endColor, glm::clamp(p.age / p.lifetime, 0.f, 1.f));
}

float ParticleSystem::SizeOf(const Particle& p) const {
  return glm::mix(startSize, endSize, glm::clamp(p.age / p.lifetime, 0.f, 1.f));
}

} // namespace engine
