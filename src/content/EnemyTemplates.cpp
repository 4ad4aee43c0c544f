/*
 * Turns each kind of the enemy table into a template that assembles a complete enemy whenever it
 * is spawned. Loading checks the table against a clip library, and a table that fails registers
 * nothing. The builder lays down the agent, the weapon's sound source and the body first, because
 * the AI, damage and attack components added after them are pointed at these pieces. Tuning,
 * sounds and drops come from the kind, so enemies differ by data and not by code.
 */
#include "content/EnemyTemplates.h"

#include "content/SoldierBody.h"
#include "enemies/AI.h"
#include "enemies/CharacterDamage.h"
#include "enemies/EnemySpawn.h"
#include "enemies/NPCAttack.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/kit/BodyPartCollider.h"
#include "platform/kit/CorpseRemover.h"
#include "platform/nav/NavAgent.h"
#include "platform/render/MeshRenderer.h"

namespace content {

namespace {

using enemies::EnemyKind;

constexpr glm::vec4 kMuzzleFlashColour{1, 0.85f, 0.35f, 1};
constexpr float kAgentRadius = 0.35f;

// Gives null without an audio system or for an empty name, so callers must accept a missing clip.
engine::AudioClipPtr Clip(const engine::Engine& engine, const std::string& name) {
  const engine::AudioSystem* audio = engine::AudioSystem::Of(engine);
  return audio && !name.empty() ? audio->clips().Get(name) : nullptr;
}

// Keeps the order of the names but leaves out those without a clip, so the list holds no nulls and
// can be shorter: three names with one missing give two clips.
std::vector<engine::AudioClipPtr> Clips(const engine::Engine& engine, const std::vector<std::string>& names) {
  std::vector<engine::AudioClipPtr> out;
  for (const std::string& name : names)
    if (engine::AudioClipPtr clip = Clip(engine, name)) out.push_back(std::move(clip));
  return out;
}

// Any weapon other than a pistol or a rifle shows empty hands, and any side other than Friend
// dresses as an enemy.
SoldierLook LookOf(const EnemyKind& kind) {
  const HeldWeapon weapon = kind.weapon == enemies::EnemyWeapon::Pistol  ? HeldWeapon::Pistol
                            : kind.weapon == enemies::EnemyWeapon::Rifle ? HeldWeapon::Rifle
                                                                         : HeldWeapon::None;
  return {.side = kind.side == enemies::EnemySide::Friend ? Side::Friend : Side::Enemy,
          .desert = kind.desert,
          .weapon = weapon};
}

// A small bright ball at the muzzle, shown for a moment with each shot.
engine::MeshRenderer* MuzzleFlash(engine::Scene& scene, engine::SceneObject& muzzle) {
  engine::SceneObject* flash =
      engine::CreatePrimitive(scene, engine::PrimitiveType::Sphere, kMuzzleFlashColour, "Flash");
  flash->transform.SetParent(&muzzle.transform, false);
  // Set after the parenting, so that place and size are relative to the muzzle and the flash
  // follows the weapon.
  flash->transform.SetLocalPosition({0, 0, 0.05f});
  flash->transform.SetLocalScale({0.12f, 0.12f, 0.2f});
  flash->SetLayer(kEnemyLayer);
  auto* renderer = flash->GetComponent<engine::MeshRenderer>();
  // Only the renderer is off, the object stays active; the attack is given this renderer to
  // switch.
  renderer->SetEnabled(false);
  return renderer;
}

void AddAnimator(engine::Engine& engine, engine::SceneObject& model) {
  const auto* animation = engine.GetSystem<engine::AnimationSystem>();
  auto controller = animation ? animation->Controller("enemy") : nullptr;
  if (!controller) return; // a scene without animation keeps the soldier standing at rest
  model.AddComponent<engine::Animator>()->SetController(std::move(controller));
}

// Builds one enemy of `kind` from the root down. The root carries the components that act, and the
// model below it carries the body and its animation.
engine::SceneObject* BuildEnemy(engine::Scene& scene, const EnemyKind& kind) {
  engine::Engine& engine = scene.engine();
  engine::SceneObject* root = scene.CreateObject("Enemy_" + kind.kind);
  root->SetLayer(kEnemyLayer);
  auto* agent = root->AddComponent<engine::NavAgent>();
  agent->SetRadius(kAgentRadius);
  agent->height = kSoldierHeight;
  agent->SetSpeed(kind.ai.runSpeed);
  auto* weaponSound = root->AddComponent<engine::AudioSource>();
  // Fully positional, so the shots are heard from where the enemy stands.
  weaponSound->spatialBlend = 1;
  weaponSound->minDistance = 2;
  weaponSound->maxDistance = 120;

  engine::SceneObject* model = BuildSoldier(*root, "Model", LookOf(kind));
  AddAnimator(engine, *model);
  engine::SceneObject* drop = root->CreateChild("ItemDrop");
  drop->transform.SetLocalPosition({0, 0.3f, 0.6f});

  auto* ai = root->AddComponent<enemies::AI>();
  // The cast assigns just the tuning part of the component and leaves its other fields alone;
  // damage and attack below are filled the same way. A field added to the tuning struct is
  // therefore carried over without a change here.
  static_cast<enemies::AiTuning&>(*ai) = kind.ai;
  ai->objectWithAnims = model;
  ai->footSteps = Clips(engine, kind.sounds.footSteps);
  ai->alertSnds = Clips(engine, kind.sounds.alerts);
  ai->tauntSnds = Clips(engine, kind.sounds.taunts);

  auto* health = root->AddComponent<enemies::CharacterDamage>();
  static_cast<enemies::DamageTuning&>(*health) = kind.damage;
  health->dieSound = Clip(engine, kind.sounds.die);
  health->insTentiateAbleItems = kind.drops;
  health->itemInitPoint = drop;
  engine::Ref<enemies::CharacterDamage> dropper(health);
  // A normal death and a head shot are separate events, and both must lead to the drop; with one
  // left out, enemies killed that way would leave nothing.
  for (engine::Hooks<>* death : {&health->onNormalDie, &health->onHeadShotDie})
    death->Add(*health, [dropper] {
      if (dropper) dropper->DieIntenstiation();
    });

  auto* attack = root->AddComponent<enemies::NPCAttack>();
  static_cast<enemies::AttackTuning&>(*attack) = kind.attack;
  attack->firesnd = Clip(engine, kind.sounds.fire);
  attack->aSource = weaponSound;
  // Relies on BuildSoldier having put a SoldierBody on the model, as the result is used untested.
  const SoldierBody& body = *model->GetComponent<SoldierBody>();
  // With no weapon part on the body, both the gun in the hand and the muzzle flash stay unset.
  if (engine::SceneObject* weapon = body.Part("weapon")) {
    health->guninEnemyHand = weapon;
    if (engine::SceneObject* muzzle = body.Part("muzzle")) attack->muzzleFlash = MuzzleFlash(scene, *muzzle);
  }
  // Only the head's collider gets this sound. A missing clip, body or collider ends the step and
  // leaves the part as it was.
  if (engine::AudioClipPtr headShot = Clip(engine, kind.sounds.headShot))
    if (engine::Rigidbody* head = body.Body("head"))
      if (auto* part = head->object().GetComponent<engine::BodyPartCollider>()) part->headShot = headShot;

  // Starts disabled, so that it does not act on a living enemy.
  root->AddComponent<engine::CorpseRemover>()->SetEnabled(false);
  return root;
}

// Lets the table be checked even without an audio system. The fallback library is made at the
// first need and is static, which keeps the returned reference valid.
const engine::ClipLibrary& ClipsFor(const engine::Engine& engine) {
  if (const engine::AudioSystem* audio = engine::AudioSystem::Of(engine)) return audio->clips();
  static const engine::ClipLibrary procedural = engine::ClipLibrary::MakeProcedural();
  return procedural;
}

} // namespace

// Each builder holds its own copy of the kind, so the templates go on working after the table is
// gone.
void RegisterEnemyTemplates(engine::Engine& engine, const enemies::EnemyTable& table) {
  engine::TemplateRegistry& templates = engine.templates();
  for (const EnemyKind& kind : table.kinds)
    templates.Register(enemies::EnemyTemplateName(kind.kind),
                       [kind](engine::Scene& scene) { return BuildEnemy(scene, kind); });
  // An empty object under the name used for no drop. It is shared by all kinds, so it is
  // registered only if not found already.
  if (!templates.Find(kNoDropTemplate))
    templates.Register(kNoDropTemplate, [](engine::Scene& scene) { return scene.CreateObject(kNoDropTemplate); });
}

// Returns the result either way: the table when it loaded, or its problems for the caller to
// report.
engine::data::Result<enemies::EnemyTable> RegisterEnemyTemplates(engine::Engine& engine) {
  engine::data::Result<enemies::EnemyTable> table = enemies::LoadEnemyTable(ClipsFor(engine));
  if (table) RegisterEnemyTemplates(engine, *table);
  return table;
}

} // namespace content
