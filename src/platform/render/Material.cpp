/*
 * Keeps named colours and floats in two lists that are searched linearly, while the main colour
 * lives outside them in its own field. Setters overwrite an entry or append one, so a name occurs
 * at most once per list.
 */
#include "platform/render/Material.h"

#include <algorithm>

namespace engine {

namespace {
constexpr std::string_view kMainColor = "_Color";

template <typename List> auto FindProperty(List& list, std::string_view name) {
  return std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.name == name; });
}
} // namespace

void Material::SetColor(std::string_view name, const glm::vec4& value) {
  // Routing this name to the field keeps direct writes to `color` and writes by name in agreement.
  if (name == kMainColor) {
    color = value;
    return;
  }
  auto it = FindProperty(colors_, name);
  if (it != colors_.end())
    it->value = value;
  else
    colors_.push_back({std::string(name), value});
}

glm::vec4 Material::GetColor(std::string_view name) const {
  if (name == kMainColor) return color;
  auto it = FindProperty(colors_, name);
  return it != colors_.end() ? it->value : glm::vec4(1);
}

void Material::SetFloat(std::string_view name, float value) {
  auto it = FindProperty(floats_, name);
  if (it != floats_.end())
    it->value = value;
  else
    floats_.push_back({std::string(name), value});
}

float Material::GetFloat(std::string_view name) const {
  auto it = FindProperty(floats_, name);
  return it != floats_.end() ? it->value : 0.f;
}

bool Material::HasProperty(std::string_view name) const {
  return name == kMainColor || FindProperty(colors_, name) != colors_.end() ||
         FindProperty(floats_, name) != floats_.end();
}

// An unset tint reads as white and changes nothing; alpha 0.5 under a tint of alpha 0.5 gives
// 0.25.
glm::vec4 Material::DrawColor() const { return colors_.empty() ? color : color * GetColor("_TintColor"); }

MaterialPtr MakeMaterial(const glm::vec4& color, TexturePtr texture) {
  return std::make_shared<Material>(color, std::move(texture));
}

} // namespace engine
