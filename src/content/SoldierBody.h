#pragma once
// SoldierBody: a person built from primitives on the soldier rig (pelvis, torso, chest, neck,
// head, upper and lower arms, hands, upper and lower legs, boots, and the held weapon), 1.8 m
// tall and dressed by side. Its limbs carry kinematic bodies and colliders on the enemy layer
// that follow the animated parts, each marked as a body part (the head as the head-shot part).
// GoLimp hands the limbs to physics as a ragdoll joined at the neck, spine, shoulders, hips,
// elbows and knees; the chest's body is the one named "Chest".

#include "enemies/RagdollBody.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/physics/Rigidbody.h"

#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace content {

enum class Side { Enemy, Friend };
enum class HeldWeapon { None, Rifle, Pistol };

struct SoldierLook {
  Side side = Side::Enemy;
  bool desert = true; // enemies: sand camouflage; else olive
  HeldWeapon weapon = HeldWeapon::Rifle;
};

constexpr int kEnemyLayer = 13;
constexpr std::string_view kChestBodyName = "Chest";
constexpr float kSoldierHeight = 1.8f;

// Template names: a standing soldier of each side, and the corpses that take a dead one's pose.
constexpr std::string_view kEnemySoldierTemplate = "EnemySoldier";
constexpr std::string_view kFriendSoldierTemplate = "FriendSoldier";
constexpr std::string_view kEnemyCorpseTemplate = "EnemyCorpse";
constexpr std::string_view kFriendCorpseTemplate = "FriendCorpse";

class SoldierBody : public engine::Component, public enemies::RagdollBody {
public:
  // Every rig part with a body, pelvis first.
  struct Limb {
    std::string part; // the rig part's name
    engine::Ref<engine::SceneObject> rigPart;
    engine::Ref<engine::Rigidbody> body; // on the rig part, or on its "Chest" child
  };
  const std::vector<Limb>& limbs() const { return limbs_; }
  // The rig part of this name anywhere below, or null; the body of a limb, or null.
  engine::SceneObject* Part(std::string_view name) const;
  engine::Rigidbody* Body(std::string_view part) const;
  bool isLimp() const override { return limp_; }

  // The limbs leave the animation and fall as one ragdoll from the pose they stand in now; the
  // limb nearest `at` takes a push of `impulse` (newton-seconds) at that world point. The limbs
  // then hang from the model's root, each carrying its own visible parts; they no longer touch
  // one another or the person's other colliders. A second call does nothing.
  void GoLimp(const glm::vec3& impulse, const glm::vec3& at) override;

  void OnCreate() override;

private:
  friend struct SoldierBuilder;
  void IgnoreOwnCollisions();
  std::vector<Limb> limbs_;
  bool limp_ = false;
};

// Builds a standing soldier named `name` as a child of `parent` (or a root of `scene`), on its
// feet at the parent's origin facing +Z; the returned root carries the SoldierBody.
engine::SceneObject* BuildSoldier(engine::SceneObject& parent, std::string name, const SoldierLook& look);
engine::SceneObject* BuildSoldier(engine::Scene& scene, std::string name, const SoldierLook& look);

// Gives `dst` the world pose of `src`, then does the same for each direct child of `dst` and the
// child of `src` of the same name (direct children only), recursing into each pair found. A
// corpse built with the same names takes a live body's pose this way.
void CopyPose(const engine::Transform& src, engine::Transform& dst);

// The soldier and corpse templates. A corpse carries no weapon and a disabled CorpseRemover.
void RegisterSoldierTemplates(engine::TemplateRegistry& templates);

} // namespace content
