#pragma once
// Templates: a named builder of a scene-object subtree; spawning builds a fresh copy.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class Scene;
class SceneObject;

// Builds the subtree's root (and its children and components) in `scene`, and returns the root.
using TemplateBuilder = std::function<SceneObject*(Scene& scene)>;

struct Template {
  std::string name;
  TemplateBuilder build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

class TemplateRegistry {
public:
  const Template& Register(std::string name, TemplateBuilder builder) {
    auto& t = templates_[name];
    t = Template{name, std::move(builder)};
    return t;
  }
  // The template of this name, or an empty one.
  const Template& Find(std::string_view name) const {
    static const Template none;
    auto it = templates_.find(std::string(name));
    return it == templates_.end() ? none : it->second;
  }

private:
  std::unordered_map<std::string, Template> templates_;
};

} // namespace engine
