#pragma once
// The enemy templates: one per kind of the enemy table, named enemies::EnemyTemplateName(kind).
//
//   Enemy (layer 13) [NavAgent, AudioSource (the weapon's), AI, CharacterDamage, NPCAttack,
//   │                 CorpseRemover (off while alive)]
//   ├─ Model = AI.objectWithAnims [SoldierBody, Animator "enemy"]: the soldier rig, dressed for its
//   │    side; limbs with kinematic bodies and body-part colliders, the head the head-shot part;
//   │    the weapon in the right hand (= guninEnemyHand) with its muzzle and muzzle flash
//   └─ ItemDrop = itemInitPoint (where a drop lands)
//
// Deaths drop an item (onNormalDie and onHeadShotDie call DieIntenstiation). "NoDrop" is
// registered here too: an empty object, so a drop list can give drops a rate.

#include "enemies/EnemyTable.h"
#include "platform/core/Template.h"
#include "platform/data/Document.h"

namespace engine {
class Engine;
}

namespace content {

inline constexpr const char* kNoDropTemplate = "NoDrop";

// Registers the templates of every kind of `table` (the engine's clips and animators serve).
void RegisterEnemyTemplates(engine::Engine& engine, const enemies::EnemyTable& table);
// Reads the shipped table and registers its templates; the table's problems, or the table.
engine::data::Result<enemies::EnemyTable> RegisterEnemyTemplates(engine::Engine& engine);

} // namespace content
