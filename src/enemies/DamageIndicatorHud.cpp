/*
 * Shares a fixed set of markers among attackers. Entry i of uses_ tells who got marker i last and
 * when, so SetIndicator first sizes it to match markers. The attacker's own marker is preferred,
 * then a hidden one, then the oldest.
 */
#include "enemies/DamageIndicatorHud.h"

#include "enemies/BloodRotaionHelper.h"
#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"

namespace enemies {

BloodRotaionHelper* DamageIndicatorHud::MarkerOf(const engine::SceneObject& attacker) const {
  for (size_t i = 0; i < markers.size() && i < uses_.size(); ++i)
    if (uses_[i].attacker == &attacker) return markers[i].Get();
  return nullptr;
}

void DamageIndicatorHud::SetIndicator(engine::SceneObject& attacker) {
  if (markers.empty()) return;
  uses_.resize(markers.size());
  const double now = engine().time().time;
  size_t pick = markers.size();
  for (size_t i = 0; i < markers.size() && pick == markers.size(); ++i)
    if (uses_[i].attacker == &attacker) pick = i;
  for (size_t i = 0; i < markers.size() && pick == markers.size(); ++i) {
    const BloodRotaionHelper* m = markers[i].Get();
    if (m && (!m->rotateAbleImage || !m->rotateAbleImage->object().activeSelf())) pick = i;
  }
  // No marker is free, so the earliest time wins: uses at 4.0, 2.5 and 3.1 give index 1.
  if (pick == markers.size()) {
    pick = 0;
    for (size_t i = 1; i < markers.size(); ++i)
      if (uses_[i].at < uses_[pick].at) pick = i;
  }
  BloodRotaionHelper* marker = markers[pick].Get();
  if (!marker) return;
  uses_[pick] = {&attacker, now};
  marker->BloodRotate(nullptr, &attacker.transform);
}

} // namespace enemies
