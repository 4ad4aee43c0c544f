#pragma once
// HudLayoutEditor: the pause screen's editor of the on-screen controls. Its panel covers the screen:
// pressing a control selects it, dragging moves it, BIGGER and SMALLER resize it, RESET puts every
// control back, DONE closes. Every change is applied at once and saved to the layout file of the
// input system (hud_layout.json in the data folder), so the controls are where the player left
// them on the next start. On its first frame it applies the saved layout.

#include "loadout/HudLayout.h"
#include "platform/core/Hooks.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Text.h"

class HudLayoutEditor : public engine::PointerHandler {
public:
  static constexpr float kScaleStep = 0.1f;

  engine::Ref<engine::SceneObject> panel;    // a child: the screen-covering panel with the buttons
  engine::Ref<engine::Image> selectionFrame; // outlines the selected control
  engine::Ref<engine::Text> statusText;      // what is selected, or why saving failed
  engine::Hooks<> onClosed;

  void Open();
  void Close();
  bool isOpen() const { return panel && panel->activeSelf(); }
  void Bigger() { Resize(kScaleStep); }
  void Smaller() { Resize(-kScaleStep); }
  void ResetLayout();
  HudLayoutItem* selected() const { return selected_.Get(); }
  // Saves the current layout; false (shown and logged) when it cannot.
  bool Save();

  int pointerKindsHandled() const override { return engine::kPointerPress | engine::kPointerDrag; }
  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnDrag(const engine::PointerEvent& e) override;
  void OnEndDrag(const engine::PointerEvent&) override { Save(); }

  void OnFirstFrame() override;
  void OnLateFrame() override;

private:
  void Resize(float step);
  void Select(HudLayoutItem* item);
  HudLayoutItem* ItemAt(glm::vec2 position) const;

  engine::Ref<HudLayoutItem> selected_;
};
