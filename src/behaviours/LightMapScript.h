#pragma once
// Light maps of spawned content, as data: each Tiling records the light map its renderer was
// baked with; LightMapScript appends the content's light maps to the scene's list when it is
// created and points every recorded renderer at its entry (the renderer reads the result).

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

class Tiling : public engine::Component {
public:
  int LightMapIndexNumber = -1;         // baked index within its content
  glm::vec4 LightMapOffset{1, 1, 0, 0}; // scale x, y and offset x, y
  int lightmapIndex = -1;               // applied: index in the scene's list
  glm::vec4 lightmapScaleOffset{1, 1, 0, 0};
};

struct LightMapRecord {
  engine::Ref<Tiling> renderer;
  int LightMapIndexNumber = -1;
  glm::vec4 LightMapOffset{1, 1, 0, 0};
};

class LightMapScript : public engine::Component {
public:
  bool FillData = false;
  std::vector<LightMapRecord> J_renderer;
  std::vector<std::string> J_Lightmap; // the content's light-map textures

  // The scene's light-map list (reset with the engine).
  static std::vector<std::string>& SceneLightmaps();
  // The editing step: with FillData, records every Tiling below it and clears FillData.
  void CollectTilings();

  void OnCreate() override;
};
