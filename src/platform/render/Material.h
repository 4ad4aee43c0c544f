#pragma once
// Material: how a surface is drawn. The main colour is the property "_Color"; any other named
// colour or float the game sets ("_TintColor", "_Rotation", ...) is kept and read back.

#include "platform/render/Texture.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Material {
public:
  Material() = default;
  explicit Material(const glm::vec4& color, TexturePtr texture = nullptr) : color(color), texture(std::move(texture)) {}

  glm::vec4 color{1};    // "_Color"; alpha below 1 draws blended
  TexturePtr texture;    // multiplied by the colour; none is white
  bool unlit = false;    // ignores the lights and the fog (sky domes, effects)
  glm::vec4 emission{0}; // added after lighting
  // Texture scale in metres: one tile of the texture covers this much of the object's surface,
  // box-mapped in object space (static batches keep the mapping), so a brick has the same size
  // wherever it stands. 0: the mesh's own uvs.
  glm::vec2 tileSize{0};
  float relief = 0;       // metres of height held in the texture's alpha (bump); 0: alpha is opacity
  glm::vec4 wearColor{0}; // lighter worn edges on box-like parts, alpha how much; 0: none

  // Named properties; "_Color" is `color` itself.
  void SetColor(std::string_view name, const glm::vec4& value);
  glm::vec4 GetColor(std::string_view name) const; // white when never set
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const; // 0 when never set
  bool HasProperty(std::string_view name) const;

  // The colour drawn: "_Color" times "_TintColor" (the tint of effect materials).
  glm::vec4 DrawColor() const;
  // Whether it draws in the blended pass.
  bool transparent() const { return DrawColor().a < 1.f; }

private:
  struct ColorProperty {
    std::string name;
    glm::vec4 value;
  };
  struct FloatProperty {
    std::string name;
    float value;
  };
  std::vector<ColorProperty> colors_;
  std::vector<FloatProperty> floats_;
};

using MaterialPtr = std::shared_ptr<Material>;

// A fresh material of one colour.
MaterialPtr MakeMaterial(const glm::vec4& color, TexturePtr texture = nullptr);

} // namespace engine
