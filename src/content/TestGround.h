#pragma once
// The movement test ground: a walled sand yard with a long open lane, a flight of low steps, a
// block too high to step, ramps of three slopes, a crouch duct, a prone tunnel, and a tower of two
// decks (3 m and 7 m) up a staircase, whose edges drop to the ground. The landmarks below are the
// ones the builder places; the player starts at kStart looking along +Z (turned a few degrees to
// the training dummy down the lane), and every feature is approached along +Z from kApproachZ in
// its lane.

#include "platform/core/Scene.h"

#include <glm/glm.hpp>

namespace content::testground {

constexpr glm::vec3 kStart{0, 0, -30}; // the open lane runs from here along +Z
constexpr float kApproachZ = -15;      // where a walk to a feature starts
constexpr float kFeatureZ = -12;       // where the features begin

constexpr float kStepsLane = -30, kStepRise = 0.2f, kStepTread = 0.4f; // five steps up to a 1 m platform
constexpr int kStepCount = 5;
constexpr float kHighStepLane = -24, kHighStepHeight = 0.5f;

struct Ramp {
  float lane, degrees;
};
constexpr Ramp kRamps[] = {{-18, 20}, {-12, 35}, {-6, 50}};
constexpr float kRampLength = 8;

constexpr float kDuctLane = 8, kDuctClearance = 1.45f;     // stand 1.8 m: no; crouched 1.2 m: yes
constexpr float kTunnelLane = 14, kTunnelClearance = 0.9f; // crouched: no; prone 0.7 m: yes
constexpr float kPassageLength = 6;

// The tower: a staircase of 28 steps of 0.25 m to the high deck, passing the low deck at 3 m.
constexpr float kLowDeckHeight = 3, kHighDeckHeight = 7;
constexpr glm::vec3 kLowDeckEdge{28.5f, kLowDeckHeight, -8}; // its west edge; walk -X to drop off
constexpr glm::vec3 kHighDeckEdge{24, kHighDeckHeight, 2};   // its west edge; walk -X to drop off

// Targets before the features: the training dummy just right of the open lane, a land mine further right.
constexpr glm::vec3 kDummy{1, 0, -16}; // its post's foot; it hangs with its chest at eye height
constexpr float kStartYaw = 4.1f;      // degrees right of +Z: the dummy's chest under the reticle
constexpr glm::vec3 kMine{9, 0.03f, -24};

// Builds the ground as roots of `scene` and returns its start point.
engine::SceneObject& BuildTestGround(engine::Scene& scene);

} // namespace content::testground
