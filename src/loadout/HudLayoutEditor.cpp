/*
 * Lets the pointer pick, move and resize on-screen controls while the panel is open. A press sets
 * the selection, drags and the size buttons change it through HudLayoutItem::Apply, and a
 * late-frame step fits the outline to the selected control's laid-out rect. Dragging changes the
 * live control alone; the file is written when the drag ends, and on resize, reset and close.
 */
#include "loadout/HudLayoutEditor.h"

#include "audio/SoundManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace {

const engine::RectTransform* RectOf(const HudLayoutItem& item) {
  return item.object().GetComponent<engine::RectTransform>();
}

// UI pixels per canvas unit where `rect` is laid out.
float ScaleOf(const engine::RectTransform& rect) {
  // A control 100 units wide and laid out 150 pixels wide gives 1.5. A width of zero or less
  // cannot be divided by usefully, so it counts as 1.
  return rect.sizeDelta.x > 0 ? rect.laidOutRect().size().x / rect.sizeDelta.x : 1.f;
}

} // namespace

void HudLayoutEditor::OnFirstFrame() { LoadAndApplyHudLayout(engine()); }

void HudLayoutEditor::Open() {
  if (panel && !panel->activeSelf()) panel->SetActive(true);
  Select(nullptr);
  SoundManager::instance().PlayButtonSound(true);
}

void HudLayoutEditor::Close() {
  Save();
  Select(nullptr);
  if (panel && panel->activeSelf()) panel->SetActive(false);
  SoundManager::instance().PlayButtonSound(true);
  // Fired last, so listeners already find the panel hidden and isOpen() false.
  onClosed.Fire();
}

void HudLayoutEditor::ResetLayout() {
  // Once everything is at its default, Save finds nothing that differs and writes an empty set of
  // controls.
  ApplyHudLayout(engine(), {});
  Save();
  SoundManager::instance().PlayButtonSound(true);
}

bool HudLayoutEditor::Save() {
  const engine::InputSystem* input = engine::InputSystem::Of(engine());
  if (!input || input->hudLayoutFile().empty()) return true; // no data folder: this session only
  std::string error;
  if (SaveHudLayout(input->hudLayoutFile(), CurrentHudLayout(engine()), error)) return true;
  engine::log::Error("hud layout: {}", error);
  if (statusText) statusText->text = "NOT SAVED: " + error;
  return false;
}

void HudLayoutEditor::Resize(float step) {
  if (HudLayoutItem* item = selected_.Get()) {
    // Apply clamps the sum, so pressing BIGGER at scale 2 leaves it at 2.
    item->Apply({item->placement().position, item->placement().scale + step});
    Save();
  }
  SoundManager::instance().PlayButtonSound(true);
}

// The control under the point that is shown; the smallest wins, so a button over a larger
// control is the one picked.
HudLayoutItem* HudLayoutEditor::ItemAt(glm::vec2 position) const {
  HudLayoutItem* best = nullptr;
  float bestArea = 0;
  for (HudLayoutItem* item : HudLayoutItems(engine())) {
    const engine::RectTransform* rect = RectOf(*item);
    // HudLayoutItems also returns inactive controls, which must not be picked through the panel.
    if (!rect || !item->object().activeInHierarchy()) continue;
    const engine::UiRect r = rect->laidOutRect();
    const glm::vec2 size = r.size();
    // The far edges are excluded, so a point on the border shared by two neighbours belongs to one
    // of them.
    const bool inside = position.x >= r.min.x && position.y >= r.min.y && position.x < r.min.x + size.x &&
                        position.y < r.min.y + size.y;
    if (inside && (!best || size.x * size.y < bestArea)) best = item, bestArea = size.x * size.y;
  }
  return best;
}

// A key without a slash is shown whole: find gives npos, and npos + 1 wraps to 0.
void HudLayoutEditor::Select(HudLayoutItem* item) {
  selected_ = item;
  if (!statusText) return;
  // "NormalControls/Fire" reads "Fire".
  statusText->text = item ? item->key.substr(item->key.find('/') + 1) : "Press a control to move or resize it";
}

void HudLayoutEditor::OnPointerDown(const engine::PointerEvent& e) {
  if (isOpen()) Select(ItemAt(e.position));
}

void HudLayoutEditor::OnDrag(const engine::PointerEvent& e) {
  HudLayoutItem* item = selected_.Get();
  const engine::RectTransform* rect = item ? RectOf(*item) : nullptr;
  if (!rect) return;
  // The pointer's delta is in pixels and the position in canvas units: 30 pixels at a scale of 1.5
  // move the control 20 units.
  item->Apply({item->placement().position + e.delta / ScaleOf(*rect), item->placement().scale});
}

void HudLayoutEditor::OnLateFrame() {
  if (!selectionFrame) return;
  const HudLayoutItem* item = selected_.Get();
  const engine::RectTransform* rect = item ? RectOf(*item) : nullptr;
  // Set before the early return below, so the outline also disappears when the selection is gone
  // or the panel closes.
  selectionFrame->SetEnabled(rect != nullptr && isOpen());
  auto* frame = selectionFrame->object().GetComponent<engine::RectTransform>();
  const auto* canvas = object().GetComponentInParent<engine::Canvas>();
  const auto* ui = engine::UiSystem::Of(engine());
  if (!rect || !frame || !canvas || !ui) return;
  const float scale = canvas->ScaleFor(ui->screenSize());
  const engine::UiRect r = rect->laidOutRect();
  // Pixels are turned back into canvas units and 8 is added for a margin: a 150-pixel side at
  // scale 1.5 becomes 100 + 8 = 108.
  frame->Place({0, 0}, (r.min + r.size() * 0.5f) / scale, r.size() / scale + glm::vec2(8));
}
