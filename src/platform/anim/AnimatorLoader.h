#pragma once
// Reading animator controllers and clips from JSON (the layout is in docs/anim.md). A file with any
// problem is refused whole, every problem reported as "file: entry: field: problem"; nothing read
// from a bad file is used, and nothing crashes.

#include "platform/anim/AnimatorController.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AnimatorSource {
  std::string label; // how problems name the file, e.g. "animators/weapon.json"
  std::string text;
};

struct AnimatorLibrary {
  // By controller name: the file name without its folder and ".json".
  std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers;
  std::vector<std::string> problems;
};

// Shared clip files first (any controller may name their clips), then controller files; a
// controller that extends another ("base") may come in any order.
AnimatorLibrary ReadAnimators(const std::vector<AnimatorSource>& clipFiles,
                              const std::vector<AnimatorSource>& controllerFiles);
// Reads folder/clips/*.json and folder/*.json.
AnimatorLibrary LoadAnimatorFolder(const std::filesystem::path& folder);

} // namespace engine
