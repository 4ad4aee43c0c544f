/*
 * Merges a content's light maps into one shared list and shifts its baked indices to match.
 * CollectTilings stores the records beforehand; OnCreate applies them.
 */
#include "behaviours/LightMapScript.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Singletons.h"

std::vector<std::string>& LightMapScript::SceneLightmaps() {
  static std::vector<std::string> lightmaps;
  static bool resetRegistered = false;
  if (!resetRegistered) {
    resetRegistered = true;
    // The reset also clears the flag, so the next call registers again.
    engine::Singletons::Register([] {
      lightmaps.clear();
      resetRegistered = false;
    });
  }
  return lightmaps;
}

void LightMapScript::CollectTilings() {
  if (!FillData) return;
  std::vector<Tiling*> found;
  object().GetComponentsInChildren(found, true);
  J_renderer.clear();
  for (Tiling* t : found) J_renderer.push_back({t, t->LightMapIndexNumber, t->LightMapOffset});
  FillData = false;
}

void LightMapScript::OnCreate() {
  if (J_renderer.empty()) return;
  auto& lightmaps = SceneLightmaps();
  // The size before appending is the offset: with 4 maps already listed, baked index 1 becomes 5.
  const int existing = static_cast<int>(lightmaps.size());
  lightmaps.insert(lightmaps.end(), J_Lightmap.begin(), J_Lightmap.end());
  for (auto& record : J_renderer)
    if (Tiling* t = record.renderer.Get()) {
      t->lightmapIndex = existing + record.LightMapIndexNumber;
      t->lightmapScaleOffset = record.LightMapOffset;
    }
}
