#pragma once
// Autoplay: the bot. It plays a level the way a person does, through the touch rig's names only
// (the move stick, the look drag, Fire, Reload, the injection and drink buttons), and reads the
// game only as a person would see it: the objective panel and its START, the result panels, its
// own navmesh path, the enemies in its line of sight (and where the ones out of sight were last
// heard), the ammunition it carries, its health bar and the counts on its remedy buttons.
// It fights the nearest enemy it sees and sticks to that one while it shows: it aims at the head
// and fires, closes in on one too far to hit, backs off from one too close and while it fills
// the magazine. With nothing in sight it patches up and reloads, then hunts the nearest enemy it
// hears, by its path, or, where the path does not lead to it (up on something, walled off), by
// the nearest spot that sees it. With no enemy left it runs the level's errand (the bomb, the
// next checkpoint's flag) and steps around what it bumps into.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <glm/glm.hpp>

#include <functional>
#include <string_view>
#include <vector>

class FPSPlayer;
class GamePlayHandler;

namespace engine {
class Button;
}

namespace bot {

// An enemy the level holds, alive: its body and the point a shot should go for (the head: one hit
// there is a kill).
struct BotTarget {
  engine::Ref<engine::SceneObject> body;
  glm::vec3 aimPoint{0};
};

enum class Outcome { Playing, Won, Lost, Timeout, Draw };
std::string_view OutcomeName(Outcome outcome);

class Autoplay final : public engine::Component {
public:
  engine::Ref<GamePlayHandler> flow;
  // A level without the mission flow (the checkpoint game): its player.
  engine::Ref<FPSPlayer> player;
  // How the level has ended, read before the mission flow's: the checkpoint game's dialogs or a
  // mode's own result (a team match's panel).
  std::function<Outcome()> result;
  // The living enemies of the level (the roster); the bot aims only at those it can see.
  std::function<void(std::vector<BotTarget>&)> enemies;
  // A mode's errand once no enemy is left: where to walk (null: nowhere), and the button it
  // presses as soon as that shows (the bomb and its defuse button).
  std::function<const engine::SceneObject*()> errand;
  engine::Ref<engine::Button> errandButton;

  float startDelay = 0.4f;     // seconds it "reads" the objective before START
  float fireAngle = 2.5f;      // degrees off the aim point inside which it shoots
  float engageRange = 45;      // metres: farther enemies are walked to, not shot at
  float standRange = 18;       // metres: inside this it stops walking and shoots
  float closeRange = 6;        // metres: inside this it shoots from the hip
  float backOffRange = 10;     // metres: inside this it steps back as it shoots
  float repathInterval = 0.5f; // seconds between path searches
  float vantageInterval = 2;   // seconds between searches for a spot that sees a hidden enemy
  float lowHealth = 50;        // hit points under which it patches up when nothing is in sight
  float stuckSeconds = 1.5f;   // seconds without progress before it steps aside

  void OnFrame() override;
  void OnDeactivate() override;

  Outcome outcome() const;
  // Game seconds since the level's result was decided; negative while it plays.
  double secondsSinceOutcome() const;

private:
  FPSPlayer* Player() const;
  glm::vec3 Eye() const;
  bool PressStartWhenAsked();
  const BotTarget* NearestVisible(float& distance);
  const BotTarget* NearestHeard();
  void Fight(const BotTarget& enemy, float distance);
  void Hunt(const BotTarget& enemy);
  bool PathReaches(const glm::vec3& goal);
  bool FindVantage(const BotTarget& enemy, glm::vec3& spot);
  bool HasRemedy() const;
  void TendHealth();
  void Crouch(bool down);
  void RunErrand();
  void WalkToward(const glm::vec3& goal, bool faceIt);
  void AimAt(const glm::vec3& point, float& offDegrees);
  void Look(float yawDegrees, float pitchDegrees);
  void Shoot(bool aimed);
  void TendWeapon(bool inFight);
  void Move(glm::vec2 stick);
  void ReleaseAll();

  std::vector<BotTarget> targets_;
  std::vector<glm::vec3> corners_;
  glm::vec3 pathGoal_{1e9f};
  float nextRepath_ = 0;
  float objectiveSeen_ = -1;
  glm::vec3 progressAt_{0};
  float progressSince_ = 0;
  float walkedAt_ = -1; // the last frame it walked
  float sidestepUntil_ = 0;
  float sidestep_ = 1;
  bool fireHeld_ = false;
  double decidedAt_ = -1;
  float nextStance_ = 0;
  engine::Ref<engine::SceneObject> engaged_; // the enemy it fought last frame
  glm::vec3 vantage_{0}, vantageFor_{1e9f};
  bool hasVantage_ = false;
  float nextVantage_ = 0;
  float nextHeal_ = 0;
};

// Puts the bot on the level's player, wired to the flow; the enemies come from `enemies`.
Autoplay& AddAutoplay(FPSPlayer& player, GamePlayHandler& flow, std::function<void(std::vector<BotTarget>&)> enemies);
// The same for a level without the mission flow: `result` says when it is won or lost.
Autoplay& AddAutoplay(FPSPlayer& player, std::function<Outcome()> result,
                      std::function<void(std::vector<BotTarget>&)> enemies);

} // namespace bot
