#include "bot/Autoplay.h"

#include "levelflow/GamePlayHandler.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/kit/AimController.h"
#include "platform/kit/CameraRig.h"
#include "platform/kit/MovementController.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "player/FPSPlayer.h"
#include "player/InputControl.h"
#include "player/WeaponBehavior.h"
#include "state/GameManager.h"

#include <algorithm>
#include <cmath>

namespace bot {

namespace names = engine::input;

namespace {
// What blocks the bot's sight: props, breakables, the static world and the enemies themselves.
constexpr uint32_t kSightMask = engine::LayerBit(0) | engine::LayerBit(1) | engine::LayerBit(10) | engine::LayerBit(13);
constexpr float kCornerReached = 0.7f; // metres: a path corner this close is passed
constexpr float kProgress = 0.5f;      // metres the bot must cover in stuckSeconds
constexpr float kHeadDiameter = 0.25f;
constexpr float kBodyWidth = 0.5f;
constexpr float kEngagedBias = 0.6f;   // the enemy in the fight counts as this much nearer
constexpr float kEyeHeight = 1.6f;     // metres above the feet
constexpr float kPathReach = 2;        // metres: a path ending this near its goal reaches it
constexpr int kVantageBearings = 16;   // directions tried on each ring round a hidden enemy
constexpr float kWalkGap = 0.1f;       // seconds without a step that end a walk
constexpr float kHealInterval = 3.5f;  // seconds: an injection or a drink takes 2.5
constexpr float kErrandReached = 1.2f; // metres: close enough to a flag to stand still

float Degrees(float radians) { return radians * 180.f / 3.14159265f; }
float Radians(float degrees) { return degrees * 3.14159265f / 180.f; }
float Wrap(float degrees) { return std::remainder(degrees, 360.f); }
float YawOf(const glm::vec3& d) { return Degrees(std::atan2(d.x, d.z)); }
float PitchOf(const glm::vec3& d) { return Degrees(std::atan2(d.y, std::hypot(d.x, d.z))); }

bool IsPartOf(const engine::SceneObject* o, const engine::SceneObject* body) {
  for (; o; o = o->parent())
    if (o == body) return true;
  return false;
}

bool Shown(const engine::Ref<engine::SceneObject>& o) { return o && o->activeSelf(); }

engine::TouchInputRig* Rig(engine::Engine& engine) {
  engine::InputSystem* input = engine::InputSystem::Of(engine);
  return input ? &input->rig() : nullptr;
}

void Tap(engine::TouchInputRig& rig, std::string_view button) {
  rig.SetButton(button, engine::InputSource::Bot, true);
  rig.SetButton(button, engine::InputSource::Bot, false); // held for the one frame the rig latches
}
} // namespace

std::string_view OutcomeName(Outcome outcome) {
  switch (outcome) {
  case Outcome::Won:
    return "won";
  case Outcome::Lost:
    return "lost";
  case Outcome::Timeout:
    return "timeout";
  case Outcome::Draw:
    return "draw";
  case Outcome::Playing:
    break;
  }
  return "playing";
}

Outcome Autoplay::outcome() const {
  if (result)
    if (const Outcome o = result(); o != Outcome::Playing || !flow) return o;
  if (!flow) return Outcome::Playing;
  if (Shown(flow->preLevelCompleteInfo) || Shown(flow->LevelComplete) || Shown(flow->LevelCompleteGunUnlockPanel) ||
      Shown(flow->rateUsPanel))
    return Outcome::Won;
  if (Shown(flow->preTimeOverInfo) || Shown(flow->preLevelFailInfo) || Shown(flow->LevelFail))
    return flow->CurrentTime <= 0 ? Outcome::Timeout : Outcome::Lost;
  return Outcome::Playing;
}

double Autoplay::secondsSinceOutcome() const { return decidedAt_ < 0 ? -1 : engine().time().time - decidedAt_; }

FPSPlayer* Autoplay::Player() const { return flow ? flow->fPSComponent.Get() : player.Get(); }

glm::vec3 Autoplay::Eye() const {
  const FPSPlayer* player = Player();
  const engine::CameraRig* rig = player ? player->CameraControlComponent.Get() : nullptr;
  if (rig && rig->mainCamera) return rig->mainCamera->transform().position();
  return player ? player->transform().position() + glm::vec3(0, 1.6f, 0) : glm::vec3(0);
}

void Autoplay::OnFrame() {
  FPSPlayer* player = Player();
  if (!player || !Rig(engine())) return;
  ReleaseAll();
  // The bot aims and fires by itself; the auto-fire helper would hold its trigger down.
  if (InputControl* input = player->InputComponent.Get()) input->autoFire = false;
  if (decidedAt_ < 0 && outcome() != Outcome::Playing) decidedAt_ = engine().time().time;
  if (PressStartWhenAsked() || outcome() != Outcome::Playing || (flow && !flow->isGameStarted) ||
      GameManager::Instance().GameStoped || player->hitPoints < 1)
    return;
  targets_.clear();
  if (enemies) enemies(targets_);

  float distance = 0;
  if (const BotTarget* seen = NearestVisible(distance); seen && distance <= engageRange) {
    engaged_ = seen->body;
    Fight(*seen, distance);
    return;
  }
  engaged_ = {};
  Crouch(false);
  // Out of sight is the moment to patch up and to fill the magazine.
  TendHealth();
  TendWeapon(false);
  if (const BotTarget* heard = NearestHeard())
    Hunt(*heard);
  else
    RunErrand();
}

// Walks the path to an enemy it hears; where that path does not lead to where the enemy can be
// seen (it stands up on something, or the way is blocked), it heads for a spot that does.
void Autoplay::Hunt(const BotTarget& enemy) {
  const glm::vec3 at = enemy.body->transform.position();
  const float now = static_cast<float>(engine().time().time);
  if (now >= nextVantage_ || glm::distance(at, vantageFor_) > 3) {
    nextVantage_ = now + vantageInterval;
    vantageFor_ = at;
    hasVantage_ = !PathReaches(at) && FindVantage(enemy, vantage_);
  }
  WalkToward(hasVantage_ ? vantage_ : at, true);
}

// Whether the path found toward `goal` ends beside it, on its own level.
bool Autoplay::PathReaches(const glm::vec3& goal) {
  const auto* nav = engine().GetSystem<engine::NavSystem>();
  if (!nav) return true;
  corners_.clear();
  pathGoal_ = goal;
  nextRepath_ = static_cast<float>(engine().time().time) + repathInterval;
  if (!nav->FindPath(Player()->transform().position(), goal, corners_) || corners_.empty()) return false;
  const glm::vec3 end = corners_.back();
  return glm::distance(glm::vec2(end.x, end.z), glm::vec2(goal.x, goal.z)) < kPathReach &&
         std::abs(end.y - goal.y) < kPathReach;
}

// The nearest walkable spot, on rings round the enemy, from whose eye height its head shows.
bool Autoplay::FindVantage(const BotTarget& enemy, glm::vec3& spot) {
  const auto* nav = engine().GetSystem<engine::NavSystem>();
  const auto* physics = engine().GetSystem<engine::PhysicsWorld>();
  if (!nav || !physics) return false;
  const glm::vec3 from = Player()->transform().position();
  const glm::vec3 centre = enemy.body->transform.position();
  float best = 0;
  bool found = false;
  for (const float radius : {6.f, 10.f, 15.f, 21.f})
    for (int i = 0; i < kVantageBearings; ++i) {
      const float bearing = 2 * 3.14159265f * static_cast<float>(i) / kVantageBearings;
      const glm::vec3 probe(centre.x + radius * std::sin(bearing), from.y, centre.z + radius * std::cos(bearing));
      engine::NavHit ground;
      if (!nav->SamplePosition(probe, 2, ground)) continue;
      const float d = glm::distance(from, ground.position);
      if (found && d >= best) continue;
      engine::RaycastHit hit;
      const glm::vec3 eye = ground.position + glm::vec3(0, kEyeHeight, 0);
      if (physics->Linecast(eye, enemy.aimPoint, &hit, kSightMask, engine::QueryTriggers::Ignore) &&
          !IsPartOf(hit.object, enemy.body.Get()))
        continue;
      spot = ground.position;
      best = d;
      found = true;
    }
  return found;
}

bool Autoplay::HasRemedy() const {
  const GameManager& game = GameManager::Instance();
  return game.GetInjection() > 0 || game.GetDrink() > 0;
}

// Low on health with nothing in sight: an injection, else a drink, as the HUD counts them.
void Autoplay::TendHealth() {
  FPSPlayer& player = *Player();
  const float now = static_cast<float>(engine().time().time);
  if (player.hitPoints >= lowHealth || now < nextHeal_ || !HasRemedy()) return;
  Tap(*Rig(engine()), GameManager::Instance().GetInjection() > 0 ? names::kInjectionButton : names::kDrinkButton);
  nextHeal_ = now + kHealInterval;
}

// Crouch switches the stance with each press: the bot presses it when its stance is not the one it
// wants, and gives the press a moment to take.
void Autoplay::Crouch(bool down) {
  const auto* movement = Player()->object().GetComponent<engine::MovementController>();
  const float now = static_cast<float>(engine().time().time);
  if (!movement || movement->crouched == down || now < nextStance_) return;
  Tap(*Rig(engine()), names::kCrouch);
  nextStance_ = now + 0.3f;
}

// Aim, shoot, and keep the distance: close in on a far enemy, back off from a near one (a
// shotgun or a charge hurts most up close) and while the magazine is being filled.
void Autoplay::Fight(const BotTarget& enemy, float distance) {
  float off = 180;
  AimAt(enemy.aimPoint, off);
  const WeaponBehavior* weapon = Player()->WeaponBehaviorComponent.Get();
  const bool reloading = weapon && weapon->reloading();
  engine::TouchInputRig& rig = *Rig(engine());
  // Down the sights the shots spread a third as wide; too close, the wide view keeps up better.
  if (distance > closeRange) rig.SetButton(names::kZoom, engine::InputSource::Bot, true);
  // The shots scatter over a square that grows with the distance: the bot shoots only from where
  // it covers little more than the head (a load of pellets, the body), and walks closer until then.
  const float mark = weapon && weapon->projectileCount > 1 ? kBodyWidth : kHeadDiameter;
  const bool inReach = distance <= closeRange || !weapon || distance * weapon->spreadNow() <= mark;
  const float hitAngle = std::max(0.2f, Degrees(std::atan2(kHeadDiameter * 0.5f, distance)));
  Shoot(inReach && off <= std::min(fireAngle, hitAngle));
  if ((distance > standRange || !inReach) && !reloading)
    WalkToward(enemy.body->transform.position(), false);
  else if (distance < backOffRange || reloading)
    Move({0.3f * sidestep_, -1});
  Crouch(distance <= standRange && distance >= backOffRange &&
         !reloading); // a smaller mark, behind what cover there is
  TendWeapon(true);
}

// With the enemies gone: press the errand's button once it shows, standing still, else run there
// (a bomb's fuse is burning, the next checkpoint waits).
void Autoplay::RunErrand() {
  if (engine::Button* button = errandButton.Get(); button && button->object().activeInHierarchy()) {
    button->Press();
    return;
  }
  const engine::SceneObject* goal = errand ? errand() : nullptr;
  if (!goal) return;
  // Without a button to wait for (a checkpoint's flag), it stands by the goal once there.
  const glm::vec3 at = Player()->transform().position(), there = goal->transform.position();
  if (!errandButton && glm::distance(glm::vec2(at.x, at.z), glm::vec2(there.x, there.z)) < kErrandReached) return;
  WalkToward(there, true);
  Rig(engine())->SetButton(names::kSprint, engine::InputSource::Bot, true);
}

void Autoplay::OnDeactivate() { ReleaseAll(); }

void Autoplay::ReleaseAll() {
  if (engine::TouchInputRig* rig = Rig(engine())) rig->ReleaseSource(engine::InputSource::Bot);
}

// The objective panel waits for START: the bot reads it a moment, then presses it as a finger would.
bool Autoplay::PressStartWhenAsked() {
  if (!flow || !Shown(flow->ObjectivePanel)) {
    objectiveSeen_ = -1;
    return false;
  }
  const float now = static_cast<float>(engine().time().time);
  if (objectiveSeen_ < 0) objectiveSeen_ = now;
  if (now - objectiveSeen_ < startDelay) return true;
  std::vector<engine::Button*> buttons;
  flow->ObjectivePanel->GetComponentsInChildren(buttons);
  for (engine::Button* b : buttons)
    if (b->object().name() == "Start") b->Press();
  return true;
}

const BotTarget* Autoplay::NearestVisible(float& distance) {
  const auto* physics = engine().GetSystem<engine::PhysicsWorld>();
  const glm::vec3 eye = Eye();
  const BotTarget* best = nullptr;
  for (const BotTarget& t : targets_) {
    if (!t.body) continue;
    // The enemy in the fight already is kept unless another is much nearer: one fight at a time.
    const float d = glm::distance(eye, t.aimPoint) * (t.body == engaged_ ? kEngagedBias : 1.f);
    if (best && d >= distance) continue;
    engine::RaycastHit hit;
    if (physics && physics->Linecast(eye, t.aimPoint, &hit, kSightMask, engine::QueryTriggers::Ignore) &&
        !IsPartOf(hit.object, t.body.Get()))
      continue;
    best = &t;
    distance = d;
  }
  if (best && best->body == engaged_) distance /= kEngagedBias;
  return best;
}

// Out of sight, an enemy still gives itself away by its steps and its shots: the bot heads for
// the nearest one.
const BotTarget* Autoplay::NearestHeard() {
  const glm::vec3 at = Player()->transform().position();
  const BotTarget* best = nullptr;
  float bestDistance = 0;
  for (const BotTarget& t : targets_) {
    if (!t.body) continue;
    const float d = glm::distance(at, t.body->transform.position());
    if (!best || d < bestDistance) {
      best = &t;
      bestDistance = d;
    }
  }
  return best;
}

void Autoplay::WalkToward(const glm::vec3& goal, bool faceIt) {
  const auto* nav = engine().GetSystem<engine::NavSystem>();
  const FPSPlayer& player = *Player();
  const glm::vec3 at = player.transform().position();
  const float now = static_cast<float>(engine().time().time);
  if (nav && (now >= nextRepath_ || glm::distance(goal, pathGoal_) > 2)) {
    corners_.clear();
    nav->FindPath(at, goal, corners_);
    pathGoal_ = goal;
    nextRepath_ = now + repathInterval;
  }
  // The next corner that is not underfoot; straight at the goal when there is no path.
  glm::vec3 next = goal;
  for (const glm::vec3& c : corners_)
    if (glm::distance(glm::vec2(c.x, c.z), glm::vec2(at.x, at.z)) > kCornerReached) {
      next = c;
      break;
    }
  // Standing to shoot is no lack of progress: the count starts with the walk.
  if (glm::distance(at, progressAt_) > kProgress || now - walkedAt_ > kWalkGap) {
    progressAt_ = at;
    progressSince_ = now;
  } else if (now - progressSince_ > stuckSeconds) {
    sidestep_ = -sidestep_; // try the other side next time
    sidestepUntil_ = now + 0.7f;
    progressSince_ = now;
    nextRepath_ = 0;
    Tap(*Rig(engine()), names::kJump);
  }
  walkedAt_ = now;
  const glm::vec3 way = next - at;
  const float bodyYaw = player.transform().eulerAngles().y;
  if (faceIt) Look(Wrap(YawOf(way) - bodyYaw) * 0.5f, 0);
  const float rel = Radians(Wrap(YawOf(way) - bodyYaw));
  glm::vec2 stick(std::sin(rel), std::cos(rel));
  if (now < sidestepUntil_) stick = {sidestep_, 0.3f};
  Move(stick);
}

void Autoplay::AimAt(const glm::vec3& point, float& offDegrees) {
  const FPSPlayer& player = *Player();
  const engine::CameraRig* rig = player.CameraControlComponent.Get();
  const glm::vec3 forward =
      rig && rig->mainCamera ? rig->mainCamera->transform().forward() : player.transform().forward();
  const glm::vec3 want = point - Eye();
  const float yawError = Wrap(YawOf(want) - YawOf(forward));
  const float pitchError = PitchOf(want) - PitchOf(forward);
  offDegrees = std::hypot(yawError, pitchError);
  Look(yawError * 0.6f, pitchError * 0.6f);
  // The shots follow the gun's own line (the reticle's), which trails the view as the gun comes
  // up, swings into the sights or recovers from a kick: both must rest on the mark.
  if (const WeaponBehavior* weapon = player.WeaponBehaviorComponent.Get()) {
    const glm::vec3& gun = weapon->weaponLookDirection;
    offDegrees = std::max(offDegrees, std::hypot(Wrap(YawOf(want) - YawOf(gun)), PitchOf(want) - PitchOf(gun)));
  }
}

// A look drag that turns the view by these degrees at the player's own sensitivity.
void Autoplay::Look(float yawDegrees, float pitchDegrees) {
  const auto* aim = Player()->object().GetComponent<engine::AimController>();
  const float sensitivity =
      std::max(0.01f, GameManager::Instance().GetSensitivity() * (aim ? aim->lookSensitivity() : 1.f));
  engine::TouchInputRig& rig = *Rig(engine());
  rig.AddAxisDelta(names::kMouseX, yawDegrees / sensitivity);
  rig.AddAxisDelta(names::kMouseY, pitchDegrees / sensitivity);
}

// A semi-automatic gun fires once a press, so the finger lifts between shots.
void Autoplay::Shoot(bool aimed) {
  const WeaponBehavior* weapon = Player()->WeaponBehaviorComponent.Get();
  if (!aimed || (weapon && weapon->bulletsLeft <= 0)) {
    fireHeld_ = false;
    return;
  }
  fireHeld_ = weapon && weapon->semiAuto ? !fireHeld_ : true;
  if (fireHeld_) Rig(engine())->SetButton(names::kFire, engine::InputSource::Bot, true);
}

// An empty magazine is reloaded at once; a half-empty one when no enemy is in sight.
void Autoplay::TendWeapon(bool inFight) {
  const WeaponBehavior* weapon = Player()->WeaponBehaviorComponent.Get();
  if (!weapon || weapon->reloading() || weapon->ammo <= 0) return;
  const bool empty = weapon->bulletsLeft <= 0;
  const bool low = weapon->bulletsLeft * 2 < weapon->bulletsPerClip;
  if (empty || (!inFight && low)) Tap(*Rig(engine()), names::kReload);
}

void Autoplay::Move(glm::vec2 stick) {
  engine::TouchInputRig& rig = *Rig(engine());
  rig.SetAxis(names::kMoveX, engine::InputSource::Bot, stick.x);
  rig.SetAxis(names::kMoveY, engine::InputSource::Bot, stick.y);
}

Autoplay& AddAutoplay(FPSPlayer& player, GamePlayHandler& flow, std::function<void(std::vector<BotTarget>&)> enemies) {
  auto* bot = player.object().AddComponent<Autoplay>();
  bot->flow = &flow;
  bot->enemies = std::move(enemies);
  return *bot;
}

Autoplay& AddAutoplay(FPSPlayer& player, std::function<Outcome()> result,
                      std::function<void(std::vector<BotTarget>&)> enemies) {
  auto* bot = player.object().AddComponent<Autoplay>();
  bot->player = &player;
  bot->result = std::move(result);
  bot->enemies = std::move(enemies);
  return *bot;
}

} // namespace bot
