/*
 * Loads an environment from two documents, the common one and the place's own, and checks the
 * result. The input takes each role in turn while a shipped file fills the other, so both readers
 * are reached with a partner that matches real data. When a place comes out, its props, solids,
 * placements, buildings, paths and play area are checked for indices and sizes; when none does,
 * there must be a problem line to say why.
 */
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "content/EnvironmentData.h"

#include <cmath>
#include <string_view>

namespace {

using engine::data::Document;

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A builder indexes materials and props by what the loader resolved: every index must hold.
void CheckPrimitive(const content::EnvironmentPrimitive& p, const content::EnvironmentData& env) {
  FuzzCheck(p.material >= 0 && p.material < static_cast<int>(env.materials.size()), "a material index past the list");
  // Each side must be above zero, so a flat solid such as {4, 0, 4} fails too.
  FuzzCheck(Finite(p.pos) && Finite(p.size) && p.size.x > 0 && p.size.y > 0 && p.size.z > 0, "a solid of no size");
  FuzzCheck(p.layer >= 0 && p.layer < 32, "a layer past 31");
}

void CheckPlace(const content::EnvironmentData& env) {
  // The parts of a prop refer to the same material list as the loose solids, so both go through
  // the same check. Props are checked even if nothing places them.
  for (const auto& prop : env.props)
    for (const auto& part : prop.parts) CheckPrimitive(part, env);
  for (const auto& p : env.primitives) CheckPrimitive(p, env);
  for (const auto& placed : env.placements)
    FuzzCheck(placed.prop >= 0 && placed.prop < static_cast<int>(env.props.size()), "a prop index past the list");
  for (const auto& b : env.buildings) {
    const int materials = static_cast<int>(env.materials.size());
    FuzzCheck(b.wall >= 0 && b.wall < materials && b.roof >= 0 && b.roof < materials, "a building of no material");
    FuzzCheck(b.storeys >= 1, "a building of no storeys");
    // Storeys count from zero: a building of two has openings on 0 and 1 only.
    for (const auto& o : b.openings) FuzzCheck(o.storey >= 0 && o.storey < b.storeys, "an opening above the roof");
  }
  for (const auto& path : env.paths) FuzzCheck(path.points.size() >= 2, "a path of one point");
  // The comparisons are strict, so an area with no width on either axis fails.
  FuzzCheck(env.playMin.x < env.playMax.x && env.playMin.y < env.playMax.y, "an empty play area");
}

void Load(Document common, Document place) {
  auto env = content::LoadEnvironment(common, place);
  FuzzCheck(env.value.has_value() == env.problems.empty(), "a place with problems, or none without");
  // Only the folder is checked, because a problem may belong to either of the two documents.
  for (const std::string& line : env.problems)
    FuzzCheck(line.starts_with("environments/"), "a problem line does not name its file");
  if (env) CheckPlace(*env);
}

} // namespace

// The input is a place's file read with the shipped common.json, then common.json read with the
// shipped desert.
int FuzzEnvironments(const uint8_t* data, size_t size) {
  FuzzQuiet();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string shippedCommon = ShippedAsset("environments/common.json");
  const std::string shippedPlace = ShippedAsset("environments/desert.json");
  // The labels keep the folder of the shipped files, which the check on the problem lines relies
  // on.
  Load(Document::Parse(shippedCommon, "environments/common.json"), Document::Parse(text, "environments/input.json"));
  Load(Document::Parse(text, "environments/common.json"), Document::Parse(shippedPlace, "environments/desert.json"));
  return 0;
}
