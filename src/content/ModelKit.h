#pragma once
// ModelKit: guns, soldiers and props as trees of rigid parts built from primitives. A model is a
// table of parts; each part is a shape of a size in metres, placed and turned under its parent
// part, painted from the house palette. Parts become scene objects with their names, so the game
// finds "Muzzle" or "HandR" and animates them like any other object; or, for a character whose
// parts ride on its bones, parts of a skinned renderer's meshes (AddModelToSkin).
//
//   constexpr content::ModelPart kCrate[] = {
//       {.name = "Body", .size = {0.9f, 0.7f, 0.7f}, .at = {0, 0.35f, 0}, .paint = content::Paint::Planks},
//       {.name = "Post", .size = {0.06f, 0.7f, 0.06f}, .at = {0.43f, 0.35f, 0.33f}, .paint = ..., .mirrored = true},
//   };
//   content::BuildModel(scene, "Crate", kCrate, {.isStatic = true});

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"

#include <glm/glm.hpp>

#include <span>
#include <string>
#include <string_view>

namespace engine {
class SkinBuilder;
}

namespace content {

// Round shapes stand along Y: their size is the diameter across X, the length along Y and the
// diameter across Z. A chamfer is a box with its edges cut; a wedge's top slopes from the front
// (-Z) bottom edge up to the back.
enum class ModelShape { Box, Chamfer, Cylinder, Cone, Sphere, Capsule, Wedge };

// The house palette. Uniform and Band are the side's colours, chosen by ModelOptions.
enum class Paint {
  Gunmetal,      // 0.18, 0.19, 0.2 with lighter worn edges
  Wood,          // 0.45, 0.28, 0.15 grain, for the older guns
  Olive,         // olive drab paint (vests, ammo boxes, drums)
  Sand,          // sand canvas (sandbags, tents)
  BlueGrey,      // blue-grey paint
  CamoSand,      // uniforms: desert enemies
  CamoOlive,     // uniforms: woodland enemies
  CamoBlueGrey,  // uniforms: friends
  RedBand,       // the enemies' arm band
  LightBlueBand, // the friends' arm band
  Skin,
  Rubber, // black: grips, boots, face bands
  Glass,  // blended: scopes, visors
  Planks, // crate boards
  Rust,
  Uniform, // ModelOptions::uniform
  Band,    // ModelOptions::band
};

struct ModelPart {
  std::string_view name{};
  ModelShape shape = ModelShape::Box;
  glm::vec3 size{0.1f}; // metres
  glm::vec3 at{0};      // the part's centre, local to its parent
  glm::vec3 turn{0};    // local Euler angles, degrees
  Paint paint = Paint::Gunmetal;
  std::string_view parent{}; // an earlier part; empty: the model's root
  bool mirrored = false;     // two parts across X: name + "R" as given, name + "L" mirrored
  float coneTop = 0;         // Cone: its top radius as a fraction of the bottom one
};

struct ModelOptions {
  Paint uniform = Paint::CamoOlive;
  Paint band = Paint::RedBand;
  int layer = 0;         // every part's layer (kFirstPersonLayer for the held weapon)
  bool isStatic = false; // props that never move join the static batches
  bool castShadows = true;
};

// Builds the model as a child of `parent` (or a root of `scene`) named `name` and returns its
// root. A part with an unknown, later or unmirrored-for-a-mirrored parent, a repeated name or a
// size that is not positive is logged as "model: part: field: problem"; it is still built (under
// the root, or without a mesh), so nothing of the model goes missing.
engine::SceneObject* BuildModel(engine::SceneObject& parent, std::string name, std::span<const ModelPart> parts,
                                const ModelOptions& options = {});
engine::SceneObject* BuildModel(engine::Scene& scene, std::string name, std::span<const ModelPart> parts,
                                const ModelOptions& options = {});

// Builds the same parts into `skin` instead of scene objects: each part rides on the skin's bone
// `bone`, placed on it as BuildModel would place it under that bone, and problems are logged the
// same way under `name`. Only the paints of `options` apply.
void AddModelToSkin(engine::SkinBuilder& skin, int bone, std::string_view name, std::span<const ModelPart> parts,
                    const ModelOptions& options = {});

// The palette's shared material; call MeshRenderer::material() to own a copy before changing one.
engine::MaterialPtr PaintMaterial(Paint paint);

} // namespace content
