// The shipped controllers on models built to the rigs of docs/anim.md: every parameter the game
// sets is there, and the clips keep the timings the game's look asks for.
#include "AnimFixture.h"

#include "platform/anim/AnimatedFields.h"
#include "platform/anim/SoldierRig.h"
#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using testing_support::kFrame;

// Plays the shipped animation controllers in a headless engine and reads back the part transforms,
// state names and animated fields they produce. A test builds a rig as a tree of named scene
// objects, puts an animator on it with Animate, sets triggers or parameters, and then advances the
// engine with Step or StepSeconds before looking at anything. The fixture's animation system hands
// out the controllers by name, and engine time is the clock for each measured rate. The
// controllers address parts by name, so the rigs built here and the controllers' target paths have
// to change together.
class ShippedAnimators : public testing_support::HeadlessEngine {
protected:
  engine::AnimationSystem& anims = engine.AddSystem<engine::AnimationSystem>(engine::DefaultAnimatorFolder());

  engine::Animator* Animate(engine::SceneObject* model, std::string_view controller) {
    auto* a = model->AddComponent<engine::Animator>();
    a->SetController(anims.Controller(controller));
    return a;
  }
  double Now() const { return engine.time().time; }
};

// The soldier rig the bodies are built on, standing straight with every part unturned.
engine::SceneObject* BuildSoldier(engine::SceneObject* model) {
  // The model itself is listed under the empty name, so a part whose parent is "" hangs directly
  // on it.
  std::vector<std::pair<std::string_view, engine::SceneObject*>> built{{"", model}};
  auto add = [&](const engine::SoldierRigPart& p) {
    // The parent must already be in the list. The rig table therefore has to name parents before
    // their children, and the weapon is added after the whole table.
    auto parent = std::find_if(built.begin(), built.end(), [&](const auto& b) { return b.first == p.parent; });
    engine::SceneObject* part = parent->second->CreateChild(std::string(p.name));
    part->transform.SetLocalPosition(p.rest);
    built.emplace_back(p.name, part);
  };
  for (const engine::SoldierRigPart& p : engine::kSoldierRig) add(p);
  add(engine::kSoldierWeapon);
  return model;
}

// Searches the whole tree from the model down with an explicit stack and returns the first match,
// so part names must be unique within a model. A miss records a test failure and returns the
// model's own transform, which keeps the reference valid for the rest of the test.
engine::Transform& PartOf(engine::SceneObject* model, std::string_view name) {
  std::vector<engine::Transform*> open{&model->transform};
  while (!open.empty()) {
    engine::Transform* t = open.back();
    open.pop_back();
    if (t->object().name() == name) return *t;
    for (int i = 0; i < t->childCount(); ++i) open.push_back(t->GetChild(i));
  }
  ADD_FAILURE() << "no part " << name;
  return model->transform;
}

// Euler angles of the local rotation, each in (-180, 180].
glm::vec3 AnglesOf(const engine::Transform& t) {
  glm::vec3 e = engine::Transform::ToEuler(t.localRotation());
  // Moves the upper half of the circle below zero: 350 becomes -10. Without this, a small swing
  // around zero would look like one of almost 360 degrees to the minima, maxima and absolute
  // values taken below.
  for (int i = 0; i < 3; ++i) e[i] = e[i] > 180 ? e[i] - 360 : e[i];
  return e;
}
float PitchOf(const engine::Transform& t) { return AnglesOf(t).x; }

// The weapon rig: weapon object > sprintPivot > weaponMesh > kick.
struct WeaponRig {
  engine::SceneObject* object;
  engine::SceneObject* pivot;
  engine::SceneObject* mesh;
  engine::SceneObject* kick;
};

// The camera rig's animated offsets, which the animator keys as fields.
struct CamAndWeapAnimsStandIn : engine::Component, engine::AnimatedFields {
  glm::vec3 camPosAnim{0}, camAngleAnim{0};
  // The numbers must agree with AnimatedField, which gives the position for 0 and the angles for
  // anything else. -1 stands for a name that is no animated field.
  int AnimatedFieldIndex(std::string_view name) const override {
    return name == "camPosAnim" ? 0 : name == "camAngleAnim" ? 1 : -1;
  }
  glm::vec3& AnimatedField(int index) override { return index == 0 ? camPosAnim : camAngleAnim; }
};

TEST_F(ShippedAnimators, LoadWithoutProblemsAndNameEveryParameterTheGameSets) {
  using T = engine::AnimatorParameterType;
  // The check runs one way only: a controller may hold more than its row lists. The enemy test
  // further down, for one, sets a Melee bool that has no row here.
  const std::pair<const char*, std::vector<std::pair<const char*, T>>> expected[] = {
      {"weaponObject", {{"Sprinting", T::Trigger}, {"SprintingReverse", T::Trigger}}},
      {"weaponMesh",
       {{"Fire", T::Trigger},
        {"Reload", T::Trigger},
        {"Ready", T::Trigger},
        {"Neutral", T::Trigger},
        {"Pull", T::Trigger},
        {"Melee", T::Trigger},
        {"MeleeSwingLeft", T::Trigger},
        {"MeleeSwingRight", T::Trigger}}},
      {"weaponMeshPistol",
       {{"Fire", T::Trigger}, {"Reload", T::Trigger}, {"Ready", T::Trigger}, {"Neutral", T::Trigger}}},
      {"camera",
       {{"CamIdle", T::Trigger},
        {"CamReloadPistol", T::Trigger},
        {"CamReloadMP5", T::Trigger},
        {"CamReloadAK47", T::Trigger},
        {"CamReloadSingle", T::Trigger},
        {"CamMeleeSwingLeft", T::Trigger},
        {"CamMeleeSwingRight", T::Trigger},
        {"CamSwitch", T::Trigger}}},
      {"enemy", {{"AnimState", T::Int}, {"Attack", T::Trigger}, {"hitting", T::Bool}, {"Walk", T::Bool}}},
      {"showcase", {{"ChangeWeapon", T::Trigger}}},
  };
  // The streamed message is evaluated only when the expectation fails, so front() is reached only
  // when the list has an entry.
  EXPECT_TRUE(anims.loadProblems().empty()) << anims.loadProblems().front();
  for (const auto& [name, parameters] : expected) {
    SCOPED_TRACE(name);
    auto c = anims.Controller(name);
    ASSERT_TRUE(c);
    for (const auto& [parameter, type] : parameters) {
      const int id = c->FindParameter(parameter);
      // Stops the test on a missing parameter, because -1 cast to size_t would index far outside
      // the vector on the next line.
      ASSERT_GE(id, 0) << parameter;
      EXPECT_EQ(c->parameters[static_cast<size_t>(id)].type, type) << parameter;
    }
  }
  EXPECT_EQ(anims.Controller("enemy")->FindLayer("HitReaction"), 1) << "the game raises layer 1 for a hit";
}

TEST_F(ShippedAnimators, TheSoldierControllersMoveOnlyPartsOfTheSoldierRig) {
  auto* model = BuildSoldier(Make("Soldier"));
  for (const char* name : {"enemy", "showcase"})
    for (const std::string& path : anims.Controller(name)->targets)
      EXPECT_NE(model->transform.Find(path), nullptr) << name << ": " << path;
}

TEST_F(ShippedAnimators, TheEnemyPlaysTheStateItsAnimStateNames) {
  auto* model = BuildSoldier(Make("Soldier"));
  auto* a = Animate(model, "enemy");
  // The order makes each state be entered from different ones: Run from Walk and later from Idle,
  // Aim from Run and later from Walk. The last row leaves AnimState at 7, which the return from
  // Fire to Aim below relies on.
  const std::pair<int, const char*> rows[] = {{1, "Walk"}, {2, "Run"},  {7, "Aim"}, {0, "Idle"},
                                              {2, "Run"},  {1, "Walk"}, {7, "Aim"}};
  for (auto [value, state] : rows) {
    a->SetInteger("AnimState", value);
    StepSeconds(0.4);
    EXPECT_EQ(a->GetCurrentStateInfo(0).name, state) << "AnimState " << value;
  }
  a->SetTrigger("Attack");
  Step();
  // During a fade the state being entered is reported as the next one. It becomes the current one
  // only later, which is why the rows above wait 0.4 s before asking.
  EXPECT_EQ(a->GetNextStateInfo(0).name, "Fire") << "fading in at once";
  StepSeconds(0.05);
  EXPECT_EQ(a->GetCurrentStateInfo(0).name, "Fire");
  StepSeconds(0.4);
  EXPECT_EQ(a->GetCurrentStateInfo(0).name, "Aim") << "back to aiming while AnimState stays 7";
  a->SetBool("Melee", true);
  a->SetTrigger("Attack");
  StepSeconds(0.1);
  EXPECT_EQ(a->GetCurrentStateInfo(0).name, "Melee") << "a melee kind strikes instead";
  a->SetInteger("AnimState", 0);
  StepSeconds(1.2);
  EXPECT_EQ(a->GetCurrentStateInfo(0).name, "Idle");
  // AnimState is still 0 here, so only the bool can bring on the walk.
  a->SetBool("Walk", true);
  StepSeconds(0.4);
  EXPECT_EQ(a->GetCurrentStateInfo(0).name, "Walk") << "the Walk bool walks an idle soldier";
}

TEST_F(ShippedAnimators, TheSoldierWalksAndRunsAtItsStepRates) {
  const std::pair<int, double> gaits[] = {{1, 1.8}, {2, 2.6}};
  for (auto [animState, stepsPerSecond] : gaits) {
    SCOPED_TRACE(animState == 1 ? "walk" : "run");
    auto* model = BuildSoldier(Make("Soldier"));
    auto* a = Animate(model, "enemy");
    a->SetInteger("AnimState", animState);
    StepSeconds(1);
    std::vector<double> steps;
    // Bound after a second of settling, so steps taken while the gait fades in do not count
    // towards the rate.
    a->BindEvent("Step", *a, [&] { steps.push_back(Now()); });
    // Each low starts above and each high below any possible angle, so the first sample replaces
    // both.
    float legLow = 1e9f, legHigh = -1e9f, armLow = 1e9f, armHigh = -1e9f;
    const double start = Now();
    while (Now() - start < 5) {
      Step();
      legLow = std::min(legLow, PitchOf(PartOf(model, "upperLegL")));
      legHigh = std::max(legHigh, PitchOf(PartOf(model, "upperLegL")));
      armLow = std::min(armLow, PitchOf(PartOf(model, "upperArmR")));
      armHigh = std::max(armHigh, PitchOf(PartOf(model, "upperArmR")));
    }
    ASSERT_GE(steps.size(), 8u);
    // n steps enclose n - 1 intervals: nine steps spread over 4.44 s give 8 / 4.44, about 1.8 a
    // second. The assert before it also rules out an empty list and a single step.
    EXPECT_NEAR((steps.size() - 1) / (steps.back() - steps.front()), stepsPerSecond, 0.03);
    EXPECT_GT(legHigh - legLow, 35.f) << "the legs swing";
    EXPECT_GT(armHigh - armLow, 8.f) << "the arms swing";
    // The bound callback writes to `steps`, a local of this pass, so the model and its animator
    // have to go before the pass ends.
    engine.Destroy(model);
    Step();
  }
}

TEST_F(ShippedAnimators, TheIdleSoldierBreathesAboutACentimetre) {
  auto* model = BuildSoldier(Make("Soldier"));
  Animate(model, "enemy");
  // Taken before the first Step, so the extremes are measured from the unanimated height.
  const float rest = PartOf(model, "chest").localPosition().y;
  float low = 1e9f, high = -1e9f;
  for (int f = 0; f < 4 * 60; ++f) {
    Step();
    low = std::min(low, PartOf(model, "chest").localPosition().y - rest);
    high = std::max(high, PartOf(model, "chest").localPosition().y - rest);
  }
  // Both ends are checked, since a chest that only rose by two centimetres would have the same
  // total travel.
  EXPECT_NEAR(low, -0.01f, 0.002f);
  EXPECT_NEAR(high, 0.01f, 0.002f);
}

TEST_F(ShippedAnimators, AHitTwistsTheSoldierForAFifthOfASecondOverWhatItIsDoing) {
  auto* model = BuildSoldier(Make("Soldier"));
  auto* a = Animate(model, "enemy");
  a->SetInteger("AnimState", 1);
  StepSeconds(1);
  auto yaw = [&] { return AnglesOf(PartOf(model, "torso")).y; };
  // The second pass shows that the twist plays again once the weight and the bool have been put
  // back.
  for (int hit = 0; hit < 2; ++hit) {
    a->SetLayerWeight(1, 1); // as the enemy's hit reaction does
    float most = 0;
    for (int f = 0; f < 12; ++f) {
      Step();
      most = std::max(most, std::abs(yaw()));
    }
    EXPECT_GT(most, 10.f) << "hit " << hit;
    // Raising the layer's weight is what brings the twist, as `hitting` is never set to true here.
    // One step after the weight drops to 0 the yaw must already be down to the walk's own.
    a->SetLayerWeight(1, 0);
    a->SetBool("hitting", false);
    Step();
    EXPECT_LT(std::abs(yaw()), 6.f) << "the walk's own torso turn only";
    EXPECT_EQ(a->GetCurrentStateInfo(0).name, "Walk") << "the walk goes on beneath";
    StepSeconds(0.5);
  }
}

WeaponRig BuildWeapon(engine::SceneObject* object) {
  WeaponRig rig{object, object->CreateChild("sprintPivot"), nullptr, nullptr};
  rig.mesh = rig.pivot->CreateChild("weaponMesh");
  // The offset is not zero, so a clip that wrote to the mesh instead of its kick child would show
  // in the exact comparison at the end of the kick test.
  rig.mesh->transform.SetLocalPosition({0.12f, -0.1f, 0.3f});
  rig.kick = rig.mesh->CreateChild("kick");
  return rig;
}

TEST_F(ShippedAnimators, PistolAndRifleKickBackAndUpAndRecover) {
  for (const char* controller : {"weaponMeshPistol", "weaponMesh"}) {
    SCOPED_TRACE(controller);
    WeaponRig rig = BuildWeapon(Make("Weapon"));
    auto* a = Animate(rig.mesh, controller);
    StepSeconds(0.5);
    // The furthest back, the muzzle's climb there, and when it is back at rest.
    double peakAt = 0, restAt = -1;
    float back = 0, up = 0;
    a->SetTrigger("Fire");
    const double start = Now();
    for (int f = 0; f < 40; ++f) {
      Step();
      const double t = Now() - start;
      const float z = rig.kick->transform.localPosition().z, pitch = PitchOf(rig.kick->transform);
      // Backwards is negative z and muzzle up is negative pitch, hence the signs. All three values
      // are taken in the same frame, so `up` is the climb at the furthest point back and not the
      // largest climb overall.
      if (-z > back) back = -z, peakAt = t, up = -pitch;
      // Before the shot the kick is at rest too, so only frames after a peak count, and only the
      // first of them is kept. A peak at 0.05 s with rest at 0.25 s gives a recovery of 0.2 s,
      // inside the limits below.
      if (back > 0 && restAt < 0 && t > peakAt && std::abs(z) < 0.0005f && std::abs(pitch) < 0.2f) restAt = t;
    }
    EXPECT_LE(peakAt, 0.08) << "the kick reads in the first 80 ms";
    EXPECT_GT(back, 0.02f) << "back";
    EXPECT_GT(up, 3.f) << "muzzle up, degrees";
    ASSERT_GT(restAt, 0);
    EXPECT_GE(restAt - peakAt, 0.15);
    EXPECT_LE(restAt - peakAt, 0.25);
    EXPECT_EQ(rig.mesh->transform.localPosition(), glm::vec3(0.12f, -0.1f, 0.3f)) << "the mesh itself is the game's";
    engine.Destroy(rig.object);
    Step();
  }
}

TEST_F(ShippedAnimators, WeaponClipsDipReloadRaiseReadyAndReturnToRest) {
  WeaponRig rig = BuildWeapon(Make("Weapon"));
  auto* a = Animate(rig.mesh, "weaponMesh");
  a->SetTrigger("Ready");
  Step();
  // Looked at after a single step, so the raise may not fade in slowly from the rest pose.
  EXPECT_LT(rig.kick->transform.localPosition().y, -0.15f) << "the ready raise starts low";
  StepSeconds(0.6);
  EXPECT_EQ(a->GetCurrentStateInfo(0).name, "Idle");
  a->SetTrigger("Reload");
  StepSeconds(1);
  EXPECT_LT(rig.kick->transform.localPosition().y, -0.04f) << "dipped mid-reload";
  StepSeconds(1.6);
  EXPECT_EQ(a->GetCurrentStateInfo(0).name, "Idle");
  EXPECT_NEAR(rig.kick->transform.localPosition().y, 0, 0.003f);
}

TEST_F(ShippedAnimators, SprintingLowersTheWeaponAndItsRaiseOpensTheFireModeGate) {
  WeaponRig rig = BuildWeapon(Make("Weapon"));
  auto* a = Animate(rig.object, "weaponObject");
  StepSeconds(1);
  a->SetTrigger("Sprinting");
  StepSeconds(0.5);
  EXPECT_EQ(a->GetCurrentStateInfo(0).name, "Sprint");
  EXPECT_LT(rig.pivot->transform.localPosition().y, -0.05f);
  a->SetTrigger("SprintingReverse");
  StepSeconds(0.12);
  EXPECT_EQ(a->GetCurrentStateInfo(0).name, "SprintRaise");
  // The same 0.65 is held against two states: SprintRaise must still be below it 0.12 s after the
  // trigger, and Idle must be beyond it 0.42 s after.
  EXPECT_LT(a->GetCurrentStateInfo(0).normalizedTime, 0.65f) << "still raising: no fire-mode switch yet";
  StepSeconds(0.3);
  EXPECT_EQ(a->GetCurrentStateInfo(0).name, "Idle");
  EXPECT_GT(a->GetCurrentStateInfo(0).normalizedTime, 0.65f) << "raised: the game's 0.65 gate is open";
  EXPECT_NEAR(rig.pivot->transform.localPosition().y, 0, 1e-4);
}

TEST_F(ShippedAnimators, TheCameraTiltsForReloadsAndBobsOnItsOwnLayer) {
  auto* cam = Make("Main Camera");
  auto* offsets = cam->AddComponent<CamAndWeapAnimsStandIn>();
  auto* a = Animate(cam, "camera");
  a->speed = 1.7f; // as a rifle reload sets it
  a->SetTrigger("CamReloadAK47");
  StepSeconds(0.5);
  EXPECT_LT(offsets->camAngleAnim.z, -2.f) << "rolled";
  EXPECT_GT(offsets->camAngleAnim.x, 2.f) << "pitched down";
  a->SetTrigger("CamIdle"); // a cancelled reload
  StepSeconds(0.4);
  EXPECT_NEAR(offsets->camAngleAnim.z, 0, 0.05f);

  // The reload's speed is undone first, because the dips are timed against engine time.
  a->speed = 1;
  a->SetLayerWeight(a->GetLayerIndex("Bob"), 1);
  std::vector<double> lows;
  float previous = 0, before = 0;
  for (int f = 0; f < 5 * 60; ++f) {
    Step();
    const float yNow = offsets->camPosAnim.y;
    // A low is a frame below both its neighbours, so it is noticed one frame late. That delay is
    // the same for each low and cancels out in the intervals. The depth limit keeps small ripples
    // near rest from counting as steps.
    if (f > 1 && previous < before && previous < yNow && previous < -0.005f) lows.push_back(Now());
    before = previous;
    previous = yNow;
  }
  ASSERT_GE(lows.size(), 6u);
  EXPECT_NEAR((lows.size() - 1) / (lows.back() - lows.front()), 1.8, 0.1) << "a dip each step";
}

TEST_F(ShippedAnimators, TheShowcaseLowersTheGunOutOfSightBeforeTheSwap) {
  auto* model = BuildSoldier(Make("Showcase"));
  auto* a = Animate(model, "showcase");
  StepSeconds(1);
  auto handHeight = [&] { return PartOf(model, "handR").position().y; };
  // Measured after a second of settling and in world space, so lowering any joint between the body
  // and the hand shows in it.
  const float held = handHeight();
  a->ResetTrigger("ChangeWeapon");
  a->SetTrigger("ChangeWeapon");
  StepSeconds(0.65);
  EXPECT_LT(handHeight(), held - 0.1f) << "lowered when the models are swapped";
  StepSeconds(1);
  EXPECT_EQ(a->GetCurrentStateInfo(0).name, "Idle");
  EXPECT_NEAR(handHeight(), held, 0.02f);
}

} // namespace
