#pragma once
// The first-person view: the held weapon is drawn by a second camera after the world, on cleared
// depth, with its own field of view and a near plane of 1 cm, so it never clips into a wall the
// player stands against and keeps its shape whatever the world camera's zoom.

namespace engine {

class Camera;

// The layer of the held weapon and its effects: only the first-person camera draws it.
constexpr int kFirstPersonLayer = 9;
constexpr float kFirstPersonFieldOfView = 55;

// Adds the first-person camera on a child of `world`'s object (so it follows it) and takes
// kFirstPersonLayer out of `world`'s culling mask. Returns the new camera.
Camera* AddFirstPersonCamera(Camera& world, float fieldOfView = kFirstPersonFieldOfView);

} // namespace engine
