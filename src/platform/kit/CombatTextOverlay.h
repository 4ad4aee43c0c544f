#pragma once
// CombatTextOverlay: floating damage numbers over what was hit. Each number follows its anchor
// on screen (projected through the main camera every frame), rises and fades out; the text
// widgets are made once and reused, the oldest giving way when all are showing.
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include <glm/glm.hpp>
#include <vector>

namespace engine {

class Text;
class Canvas;

enum class DamageTextKind { Body, HeadShot };

class CombatTextOverlay : public Component {
public:
  static constexpr int kDefaultSlots = 24;
  static constexpr float kLifetime = 0.8f; // seconds from shown to gone
  static constexpr float kRise = 60.f;     // canvas units over the lifetime
  static constexpr float kFontSize = 28.f; // canvas units
  static constexpr float kKillFontScale = 1.5f;
  static constexpr glm::vec4 kBodyColor{1, 1, 1, 1};
  static constexpr glm::vec4 kHeadShotColor{1, 0.85f, 0.1f, 1};

  explicit CombatTextOverlay(int slots = kDefaultSlots) : slotCount_(slots) {}

  // The overlay of the running scene, or null.
  static CombatTextOverlay* Find(const Engine& engine);

  // Shows `value` (rounded) over `anchor`, or over `point` once the anchor is gone.
  void Show(Ref<SceneObject> anchor, const glm::vec3& point, float value, DamageTextKind kind, bool kill);

  // The widgets, live or not (for tests and tools).
  int liveCount() const;
  const Text* textAt(int slot) const { return slots_.at(static_cast<size_t>(slot)).text; }

  void OnCreate() override;
  void OnLateFrame() override;

private:
  struct Slot {
    Text* text = nullptr;
    Ref<SceneObject> anchor;
    glm::vec3 point{0};
    float age = 0;
    float alpha = 1;
    bool live = false;
    uint64_t shownAt = 0;
  };
  void Place(Slot& slot, float scale);

  int slotCount_;
  std::vector<Slot> slots_;
  Canvas* canvas_ = nullptr;
  uint64_t serial_ = 0;
};

} // namespace engine
