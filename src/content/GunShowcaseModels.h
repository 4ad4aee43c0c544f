#pragma once
// The gun shop's showcase models, built from primitive meshes so each reads as its class: a
// pistol, a launcher, a rifle, an SMG, a shotgun, a scoped sniper rifle, a machine gun with its
// belt box and bipod, and a six-barrel minigun. The muzzle points along +X.

#include "menus/MenuData.h"
#include "platform/core/Scene.h"

#include <string>

namespace content {

// A root named `name` in `scene` carrying the model's parts, about a metre long at most.
engine::SceneObject* BuildGunShowcase(engine::Scene& scene, menus::GunClass gunClass, std::string name);

} // namespace content
