#pragma once
// A headless engine with a physics world and helpers that place colliders before they register.

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/HeadlessEngine.h"

#include <string>
#include <vector>

namespace testing_support {

class PhysicsTest : public HeadlessEngine {
public:
  engine::PhysicsWorld& world = engine.AddSystem<engine::PhysicsWorld>();

  // A box collider (static unless given a Rigidbody afterwards).
  engine::SceneObject* Box(std::string name, glm::vec3 position, glm::vec3 size, int layer = 0, bool trigger = false) {
    engine::SceneObject* o = Make(std::move(name));
    o->SetLayer(layer);
    o->transform.SetPosition(position);
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return o;
  }
  engine::Rigidbody* Body(std::string name, glm::vec3 position, int layer = 0) {
    return Box(std::move(name), position, glm::vec3(1), layer)->AddComponent<engine::Rigidbody>();
  }
};

// Records the contact callbacks its object receives, one line each ("trigger enter Volume", ...).
struct ContactRecorder : engine::Component {
  std::vector<std::string> lines;
  void Add(const char* what, const engine::SceneObject& other) {
    lines.push_back(std::string(what) + " " + other.name());
  }
  void OnTriggerEnter(engine::Collider& c) override { Add("trigger enter", c.object()); }
  void OnTriggerStay(engine::Collider& c) override { Add("trigger stay", c.object()); }
  void OnTriggerExit(engine::Collider& c) override { Add("trigger exit", c.object()); }
  void OnCollisionEnter(const engine::Collision& c) override { Add("collision enter", *c.object); }
  void OnCollisionStay(const engine::Collision& c) override { Add("collision stay", *c.object); }
  void OnCollisionExit(const engine::Collision& c) override { Add("collision exit", *c.object); }
  // The lines with repeats folded: enter, stay, stay, exit reads enter, stay, exit.
  std::vector<std::string> Folded() const {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (out.empty() || out.back() != l) out.push_back(l);
    return out;
  }
};

} // namespace testing_support
