/*
 * Builds a figure of separate colliding parts around one damage-taking component and shows what
 * each hit does. BuildTrainingDummy makes the root and component first, because every limb's body
 * part is then pointed back at that component. Bullet and blast damage both end in Take, which
 * keeps the single hit-point pool and kill count and passes the number to the combat text overlay.
 */
#include "content/TestGroundDummy.h"

#include "content/Parts.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/kit/BodyPartCollider.h"
#include "platform/kit/CombatTextOverlay.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"

namespace content::testground {

namespace {
constexpr int kEnemyLayer = 13, kWorldLayer = 10;
// Added to each limb's height but not to the post's: the torso centre at 1.22 m ends up at 1.57 m.
constexpr float kHang = 0.35f; // the figure hangs this high on its post: the chest at eye height
constexpr glm::vec4 kCanvas{0.66f, 0.58f, 0.42f, 1}, kTarget{0.75f, 0.12f, 0.1f, 1}, kPost{0.4f, 0.3f, 0.18f, 1};

struct Limb {
  const char* part;
  engine::PrimitiveType shape;
  glm::vec3 centre, size; // metres, from the feet
};
constexpr Limb kLimbs[] = {
    {"head", engine::PrimitiveType::Sphere, {0, 1.66f, 0}, {0.24f, 0.26f, 0.24f}},
    {"torso", engine::PrimitiveType::Box, {0, 1.22f, 0}, {0.44f, 0.6f, 0.24f}},
    {"upperArmL", engine::PrimitiveType::Box, {-0.3f, 1.22f, 0}, {0.12f, 0.58f, 0.12f}},
    {"upperArmR", engine::PrimitiveType::Box, {0.3f, 1.22f, 0}, {0.12f, 0.58f, 0.12f}},
    {"thighL", engine::PrimitiveType::Box, {-0.12f, 0.5f, 0}, {0.16f, 0.84f, 0.16f}},
    {"thighR", engine::PrimitiveType::Box, {0.12f, 0.5f, 0}, {0.16f, 0.84f, 0.16f}},
};
} // namespace

void TrainingDummy::ApplyDamage(float damage, const glm::vec3&, const glm::vec3&, engine::Transform*, bool, bool,
                                const engine::AudioClipPtr& headShot, engine::Rigidbody*, float) {
  // The clip doubles as the head-shot flag: null means a body hit.
  Take(damage, headShot != nullptr);
}

void TrainingDummy::ApplyExplosionDamage(float damage, const glm::vec3&, engine::Transform&) { Take(damage, false); }

// Reaching exactly zero counts as a kill, and excess damage is not carried over: with 30 points
// left, a hit of 80 gives -50, adds a kill and refills to 100. The overlay still gets the full 80.
void TrainingDummy::Take(float damage, bool headShot) {
  hitPoints -= damage;
  const bool kill = hitPoints <= 0;
  if (kill) {
    ++kills;
    hitPoints = kHitPoints; // up again for the next
  }
  if (engine::CombatTextOverlay* numbers = engine::CombatTextOverlay::Find(engine()))
    numbers->Show(numbersAnchor, transform().position() + glm::vec3(0, 2, 0), damage,
                  headShot ? engine::DamageTextKind::HeadShot : engine::DamageTextKind::Body, kill);
}

TrainingDummy& BuildTrainingDummy(engine::Scene& scene, const glm::vec3& post) {
  engine::SceneObject* root = scene.CreateObject("TrainingDummy");
  root->transform.SetPosition(post);
  // The half turn puts local +Z toward world -Z, so the target at +0.125 faces the start and the
  // post at -0.2 stands behind.
  root->transform.SetEulerAngles({0, 180, 0});
  auto* dummy = root->AddComponent<TrainingDummy>();
  dummy->numbersAnchor = root->CreateChild("Numbers");
  dummy->numbersAnchor->transform.SetLocalPosition({0, 2 + kHang, 0});
  const auto* audio = engine::AudioSystem::Of(scene.engine());
  const engine::AudioClipPtr headShot = audio ? audio->clips().Get(engine::clipnames::kHeadShot) : nullptr;
  const auto canvas = engine::MakeMaterial(kCanvas);
  for (const Limb& l : kLimbs) {
    engine::SceneObject* o = Part(*root, l.part, l.shape, {l.centre + glm::vec3(0, kHang, 0), l.size}, canvas);
    o->SetTag("Flesh");
    o->SetLayer(kEnemyLayer);
    if (l.shape == engine::PrimitiveType::Sphere)
      o->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    else
      o->AddComponent<engine::BoxCollider>();
    auto* part = o->AddComponent<engine::BodyPartCollider>();
    part->part = l.part;
    part->owner = root;
    part->SetEnemy(dummy);
    // The view compares the text; a plain == on the two char pointers would compare addresses.
    if (std::string_view(l.part) == "head") {
      part->isHeadShotPart = true;
      part->headShot = headShot;
    }
  }
  // A red ring on the chest to aim at, and the post it hangs from.
  Part(*root, "Target", engine::PrimitiveType::Cylinder, {{0, 1.25f + kHang, 0.125f}, {0.2f, 0.005f, 0.2f}, {90, 0, 0}},
       engine::MakeMaterial(kTarget));
  engine::SceneObject* pole = Part(*root, "Post", engine::PrimitiveType::Box, {{0, 1.2f, -0.2f}, {0.08f, 2.4f, 0.08f}},
                                   engine::MakeMaterial(kPost));
  // The post gets a collider but no body part, so it isn't linked to the dummy's hit points.
  pole->SetLayer(kWorldLayer);
  pole->AddComponent<engine::BoxCollider>();
  return *dummy;
}

} // namespace content::testground
