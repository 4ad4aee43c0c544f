#pragma once
// UiSystem: lays out every canvas, keeps the draw order, hit-tests touches topmost first and turns
// pointer input into widget events at the start of each frame. Add it once per engine:
//
//   auto& ui = engine.AddSystem<engine::UiSystem>(glm::vec2(1280, 720));
//
// The platform feeds pointers and the back key before a frame; the events reach the widgets in
// that frame's input phase.

#include "platform/core/Ref.h"
#include "platform/core/System.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"

#include <array>
#include <vector>

namespace engine {

class Canvas;
class Engine;
class Graphic;

// One graphic in draw order, with its laid-out rectangle and the clip of its masks.
struct UiDrawItem {
  Graphic* graphic = nullptr;
  UiRect rect, clip;
  float canvasScale = 1; // pixels per unit of the canvas it is on
};

class UiSystem : public System {
public:
  static constexpr int kMaxPointers = 10;
  static constexpr float kDragThreshold = 10; // pixels before a press becomes a drag

  explicit UiSystem(glm::vec2 screenSize = {1280, 720}) : screenSize_(screenSize) {}
  // The UI system of this engine, or nullptr.
  static UiSystem* Of(const Engine& engine);
  // The screen in UI space (a default 1280 × 720 without a UI system).
  static UiRect ScreenRect(const Engine& engine);

  glm::vec2 screenSize() const { return screenSize_; }
  void SetScreenSize(glm::vec2 size) { screenSize_ = size; }

  // Pointer input (touch or mouse) in UI space, delivered in the next input phase.
  void PointerDown(int pointerId, glm::vec2 position);
  void PointerMove(int pointerId, glm::vec2 position);
  void PointerUp(int pointerId, glm::vec2 position);
  // A whole tap at one point: down and up.
  void Tap(glm::vec2 position, int pointerId = 0);
  // The device back key (Escape on desktop) went down; backPressed() reads true for one frame.
  void PressBack() { backQueued_ = true; }
  bool backPressed() const { return backThisFrame_; }

  // Lays out every active canvas and rebuilds the draw list (also done each input phase).
  void Layout();
  // Graphics in draw order, back to front, from the last layout.
  const std::vector<UiDrawItem>& drawList() const { return drawList_; }
  // The topmost raycast target under the point, from the last layout; nullptr over nothing.
  Graphic* HitTest(glm::vec2 position) const;
  // The first handler of `kinds` on the object of `hit` or its parents.
  static PointerHandler* FindHandler(Graphic* hit, int kinds);

  SpriteLibrary& sprites() { return sprites_; }

  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);
  void Input(Engine& engine) override;
  FrameWork frameWork() const override { return FrameWork::UI; }

private:
  enum class InputKind { Down, Move, Up };
  struct PointerInput {
    InputKind kind;
    int pointerId;
    glm::vec2 position;
  };
  struct PointerState {
    bool down = false, dragging = false, eligibleForClick = false;
    glm::vec2 pressPosition{0}, lastPosition{0};
    Ref<PointerHandler> press, drag;
  };
  // A widget of a canvas's tree, depth first: what it is made of is looked up once per change of
  // the hierarchy, not every frame.
  struct TreeNode {
    RectTransform* rect;
    const Canvas* canvas; // a canvas of its own: the screen, at its scale
    bool mask;
    uint32_t parent, end;                // the parent's index (a root's own); one past its subtree
    uint32_t graphicsBegin, graphicsEnd; // into graphics_
  };
  struct CanvasTree {
    Ref<Canvas> canvas;
    uint32_t begin, end; // into nodes_
    uint32_t order;      // among the canvases as they came, for equal sort orders
  };
  void RebuildTrees();
  void AddTree(RectTransform& rt, uint32_t parent);
  void LayoutTree(const CanvasTree& tree, const UiRect& screen);
  void Deliver(const PointerInput& in);
  void Down(PointerState& s, PointerEvent& e);
  void Move(PointerState& s, PointerEvent& e);
  void Up(PointerState& s, PointerEvent& e);

  glm::vec2 screenSize_;
  std::vector<Ref<Canvas>> canvases_;
  std::vector<CanvasTree> trees_, sorted_;
  std::vector<TreeNode> nodes_;
  std::vector<Graphic*> graphics_;
  struct NodeFrame {
    UiRect clip;
    float scale;
  };
  std::vector<NodeFrame> nodeFrames_;
  uint64_t treesVersion_ = 0; // SceneObject::structureVersion() the trees were built at
  bool canvasesChanged_ = true;
  std::vector<UiDrawItem> drawList_;
  std::vector<PointerInput> queued_, delivering_;
  std::array<PointerState, kMaxPointers> pointers_{};
  bool backQueued_ = false, backThisFrame_ = false;
  SpriteLibrary sprites_;
};

} // namespace engine
