#pragma once
// ObjectPool: the scene's one pool of reusable objects (shells, bullet marks, projectiles). Each
// registered template gets a fixed number of copies made at once, kept inactive under the pool's
// own object; spawning hands out an inactive copy, or the oldest one in use when all are busy,
// so nothing is built or destroyed in play.
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// On a pooled object's components that must start over when the pool hands over a copy still in
// use (a grenade's fuse, say): such a copy stays active, so it gets this instead of activation.
class PooledObject {
public:
  virtual void OnPoolReuse() = 0;

protected:
  ~PooledObject() = default;
};

class ObjectPool : public Component {
public:
  // The pool of the running scene, or null.
  static ObjectPool* Find(const Engine& engine);

  // Builds `copies` of `t` under the pool and returns their index. Index 0 is taken by the first
  // registration, so callers that treat 0 as "none" register a placeholder first.
  int Register(const Template& t, int copies);

  // An inactive copy of the index (else the one spawned longest ago, told through PooledObject)
  // at this pose, active; null for an unknown index.
  SceneObject* SpawnPooledObj(int objRegIndex, const glm::vec3& spawnPosition, const glm::quat& spawnRotation);
  // Takes a copy back: inactive, under the pool again.
  void RecyclePooledObj(int objRegIndex, SceneObject* obj);

  // The index `Register` gave the template of this name, or -1.
  int IndexOf(std::string_view templateName) const;
  int copyCount(int objRegIndex) const;
  int activeCount(int objRegIndex) const;

  void OnCreate() override;
  void OnDestroy() override;

private:
  struct Copy {
    Ref<SceneObject> object; // empty once destroyed with a parent it was stuck to
    uint64_t spawnedAt;
  };
  bool Known(int objRegIndex) const;
  static void TellReused(SceneObject& o);

  std::vector<std::vector<Copy>> copies_;
  std::vector<std::string> names_; // by index
  uint64_t spawnSerial_ = 0;
};

} // namespace engine
