// The soldier: a body a player can read and shoot part by part, that falls as one ragdoll and
// hands its pose to a corpse.
#include "content/SoldierBody.h"

#include "platform/kit/BodyPartCollider.h"
#include "platform/kit/CorpseRemover.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "support/HeadlessEngine.h"

#include <algorithm>
#include <cmath>

namespace {

using content::SoldierBody;

// A physics world with a floor and the soldier templates, and helpers that read a soldier from
// outside: how fast its limbs move, where its skin is drawn and how far its elbows and knees are
// bent. Tests spawn a soldier, step the engine so that bodies follow bones, and then look.
class SoldierTest : public testing_support::HeadlessEngine {
protected:
  // As a member initialiser this runs before SetUp, so the world is there when the floor gets its
  // collider.
  engine::PhysicsWorld& world = engine.AddSystem<engine::PhysicsWorld>();

  void SetUp() override {
    content::RegisterSoldierTemplates(engine.templates());
    engine::SceneObject* floor = Make("Floor");
    // The box is 1 m thick, so its centre at -0.5 puts the top at y = 0, where the soldiers' feet
    // are.
    floor->transform.SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
  }
  SoldierBody* Spawn(std::string_view kind, glm::vec3 at = {0, 0, 0}) {
    engine::SceneObject* o = engine.Spawn(kind, at, glm::quat(1, 0, 0, 0));
    return o->GetComponent<SoldierBody>();
  }
  static float Speed(const SoldierBody& s) {
    float fastest = 0;
    // Sleeping bodies count as still, so a ragdoll wholly asleep gives 0.
    for (const auto& limb : s.limbs())
      if (!limb.body->isSleeping()) fastest = std::max(fastest, glm::length(limb.body->velocity()));
    return fastest;
  }
  // What the soldier draws: each vertex of its skin where its bone holds it now, with the name of
  // that bone and the vertex's material.
  struct DrawnVertex {
    glm::vec3 at;
    std::string bone;
    const engine::Material* material;
  };
  static std::vector<DrawnVertex> Drawn(SoldierBody& s) {
    auto* skin = s.object().GetComponent<engine::SkinnedMeshRenderer>();
    // The palette has to be brought up to date first, or the vertices would be placed by an
    // earlier pose.
    skin->UpdatePose();
    std::vector<DrawnVertex> drawn;
    for (const engine::SkinnedSubMesh& sub : skin->subMeshes())
      for (size_t i = 0; i < sub.mesh->vertices().size(); ++i) {
        // Each vertex follows a single bone with no blending, so one palette matrix takes it to
        // its place in the world.
        const int bone = static_cast<int>(sub.mesh->skin()[i].bone);
        const glm::vec4 at =
            skin->palette()[static_cast<size_t>(bone)] * glm::vec4(sub.mesh->vertices()[i].position, 1);
        // The material is borrowed from the soldier's skin, so the list is for use while that
        // soldier exists.
        drawn.push_back({glm::vec3(at), skin->bone(bone)->name(), sub.material.get()});
      }
    return drawn;
  }
  // How far a lower limb has folded forward about the hinge, degrees (knees fold the other way).
  static float Fold(const SoldierBody& s, std::string_view upper, std::string_view lower, float sign) {
    // The lower limb's rotation as seen from the upper one, so the way the whole body lies doesn't
    // matter.
    glm::quat q = glm::inverse(s.Body(upper)->transform().rotation()) * s.Body(lower)->transform().rotation();
    // q and -q are the same turn. A 30 degree bend stored with negative w would come out below as
    // -330 degrees, and flipping the sign gives 30.
    if (q.w < 0) q = -q; // the short way round
    // Twice atan2(x, w) is the part of the turn about the X axis, the hinge. Knees bend about +X
    // and elbows about -X, so callers pass 1 or -1 to make a natural bend positive.
    return sign * glm::degrees(2 * std::atan2(q.x, q.w));
  }
};

TEST_F(SoldierTest, StandsOnTheRigDressedForItsSideWithItsPartsMarked) {
  SoldierBody* enemy = Spawn(content::kEnemySoldierTemplate);
  SoldierBody* friendly = Spawn(content::kFriendSoldierTemplate, {2, 0, 0});
  Step();
  for (const char* part :
       {"pelvis", "torso", "chest", "neck", "head", "upperArmL", "lowerArmL", "handL", "upperArmR", "lowerArmR",
        "handR", "upperLegL", "lowerLegL", "bootL", "upperLegR", "lowerLegR", "bootR", "weapon", "muzzle"})
    EXPECT_NE(enemy->Part(part), nullptr) << part;

  // As tall as a man, feet on the ground, and all of him one renderer on the root.
  float top = -1, bottom = 10;
  for (const DrawnVertex& v : Drawn(*enemy)) {
    top = std::max(top, v.at.y);
    bottom = std::min(bottom, v.at.y);
  }
  EXPECT_NEAR(top, content::kSoldierHeight, 0.05f);
  EXPECT_NEAR(bottom, 0, 0.02f);
  std::vector<engine::SkinnedMeshRenderer*> skins;
  enemy->object().GetComponentsInChildren(skins);
  EXPECT_EQ(skins.size(), 1u);

  // Every limb is a kinematic body on the enemy layer that names its part and its person.
  int chests = 0;
  for (const auto& limb : enemy->limbs()) {
    SCOPED_TRACE(limb.part);
    const engine::SceneObject& holder = limb.body->object();
    EXPECT_TRUE(limb.body->isKinematic());
    EXPECT_EQ(holder.layer(), content::kEnemyLayer);
    EXPECT_EQ(holder.tag(), limb.part == "head" ? "HeadShot" : "Flesh");
    auto* marker = holder.GetComponent<engine::BodyPartCollider>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->part, limb.part);
    EXPECT_EQ(marker->isHeadShotPart, limb.part == "head");
    EXPECT_EQ(marker->owner.Get(), &enemy->object());
    // Counts the limbs whose object has the special chest name; the check after the loop wants
    // exactly one.
    chests += holder.name() == content::kChestBodyName ? 1 : 0;
  }
  EXPECT_EQ(chests, 1);
  EXPECT_GE(enemy->limbs().size(), 10u);

  // The arm bands tell the sides apart: red on the enemy's upper arms, light blue on the friend's.
  auto onUpperArms = [](SoldierBody* s, auto isColour) {
    // Counts skin vertices that are both held by an upper arm and painted in the wanted colour.
    // The other side's colour is tested too, and must give 0.
    int n = 0;
    for (const DrawnVertex& v : Drawn(*s))
      n += (v.bone == "upperArmL" || v.bone == "upperArmR") && isColour(v.material->color) ? 1 : 0;
    return n;
  };
  // The wide gap between the channels leaves out browns and greys: 0.7 red against 0.5 blue is not
  // enough.
  auto red = [](const glm::vec4& c) { return c.r > c.b + 0.4f; };
  auto blue = [](const glm::vec4& c) { return c.b > c.r + 0.3f; };
  EXPECT_GT(onUpperArms(enemy, red), 0);
  EXPECT_EQ(onUpperArms(enemy, blue), 0);
  EXPECT_GT(onUpperArms(friendly, blue), 0);
  EXPECT_EQ(onUpperArms(friendly, red), 0);
}

TEST_F(SoldierTest, DrawnAsOneSkinADrawAMaterialThatHoldsItsLimbsAsTheyFall) {
  auto& render = engine.AddSystem<engine::RenderSystem>(engine);
  auto* camera = Make("Camera")->AddComponent<engine::Camera>();
  camera->object().SetTag("MainCamera");
  // Set back along -Z with no turn, the camera looks along +Z straight at the soldier at the
  // origin.
  camera->transform().SetPosition({0, 1.2f, -6});
  Make("Sun")->AddComponent<engine::Light>()->transform().SetEulerAngles({50, 30, 0});
  SoldierBody* s = Spawn(content::kEnemySoldierTemplate);
  Step();
  auto* skin = s->object().GetComponent<engine::SkinnedMeshRenderer>();
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->object().layer(), content::kEnemyLayer);
  int blended = 0;
  for (const engine::SkinnedSubMesh& sub : skin->subMeshes()) {
    if (!sub.material->transparent()) continue;
    ++blended;
    for (const engine::SkinVertex& v : sub.mesh->skin())
      EXPECT_EQ(skin->bone(static_cast<int>(v.bone))->name(), "head") << "the visor is the one blended part";
  }
  EXPECT_EQ(blended, 1);
  const int subMeshes = static_cast<int>(skin->subMeshes().size());
  // The floor is a collider without a renderer, so the soldier's submeshes account for the whole
  // count. The blended one is drawn but casts no shadow, hence the subtraction in the next check.
  EXPECT_EQ(render.stats().meshesDrawn, subMeshes);
  EXPECT_EQ(render.stats().shadowCasters, subMeshes - blended);

  // Flung as a ragdoll: every drawn vertex stays in the one box the views cull by, and the head's
  // shapes stay on the head's body.
  s->GoLimp({60, 20, 40}, {0, 1.5f, 0});
  for (int frame = 0; frame < 90; ++frame) {
    Step();
    // Physics runs for all 90 frames, while the vertices are checked on every tenth, from 0 to 80.
    if (frame % 10 != 0) continue;
    SCOPED_TRACE(frame);
    const std::vector<DrawnVertex> drawn = Drawn(*s);
    const engine::Bounds& box = skin->worldBounds();
    int outside = 0;
    for (const DrawnVertex& v : drawn) {
      // Counts strays and compares once per checked frame, so a bad frame gives one failure with a
      // number and not one for each vertex. A vertex exactly on the box's face is inside.
      outside += glm::all(glm::greaterThanEqual(v.at, box.min)) && glm::all(glm::lessThanEqual(v.at, box.max)) ? 0 : 1;
      if (v.bone == "head") {
        EXPECT_LT(glm::distance(v.at, s->Body("head")->position()), 0.3f);
      }
    }
    EXPECT_EQ(outside, 0);
  }
}

TEST_F(SoldierTest, ShotsFindTheLimbWhereTheAnimationPutsIt) {
  SoldierBody* s = Spawn(content::kEnemySoldierTemplate);
  Step(2);
  // A point 15 cm down the forearm from its joint, since the limb hangs along its own -Y.
  const glm::vec3 hanging = s->Part("lowerArmR")->transform.TransformPoint({0, -0.15f, 0});
  engine::RaycastHit hit;
  // The ray starts 3 m out on the soldier's right, +X, and comes inwards, so the right arm is met
  // before the body. The layer mask leaves out whatever isn't on the enemy layer.
  ASSERT_TRUE(world.Raycast(hanging + glm::vec3(3, 0, 0), {-1, 0, 0}, hit, 10, engine::LayerBit(content::kEnemyLayer)));
  EXPECT_EQ(hit.object->name(), "lowerArmR");
  // The right arm raised to aim, as the clips do: the forearm now points ahead at shoulder height.
  s->Part("upperArmR")->transform.SetLocalEulerAngles({-85, 0, 0});
  // Only the bone was turned; the steps let the limb's body follow before the next ray is cast.
  Step(2);
  const glm::vec3 forearm = s->Part("lowerArmR")->transform.TransformPoint({0, -0.15f, 0});
  ASSERT_TRUE(world.Raycast(forearm + glm::vec3(3, 0, 0), {-1, 0, 0}, hit, 10, engine::LayerBit(content::kEnemyLayer)));
  EXPECT_EQ(hit.object->name(), "lowerArmR");
  // Where the arm hung before, nothing of it is left to hit.
  if (world.Raycast(hanging + glm::vec3(3, 0, 0), {-1, 0, 0}, hit, 10, engine::LayerBit(content::kEnemyLayer))) {
    // The ray may miss or may hit another part behind, and both are fine; it must not find the
    // forearm at its old place.
    EXPECT_NE(hit.object->name(), "lowerArmR");
  }
}

TEST_F(SoldierTest, RagdollFallsWithinItsJointsAndSettlesOnTheFloor) {
  struct Case {
    const char* name;
    // The soldiers spawn at the origin, so a height above the feet is also the world point that
    // GoLimp is given.
    glm::vec3 push, at; // at: above the soldier's feet
    const char* mover;  // the limb that goes the push's way
  };
  const Case cases[] = {
      {"from standing", {0, 0, 0}, {0, 1.3f, 0}, "chest"},
      {"shot in the chest from the front", {0, 0, -90}, {0, 1.35f, 0.1f}, "chest"},
      {"kicked in the legs from the side", {40, 10, 0}, {-0.1f, 0.5f, 0}, "lowerLegL"},
      {"hit in the head from behind", {0, 10, 40}, {0, 1.7f, -0.1f}, "head"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoldierBody* s = Spawn(content::kEnemySoldierTemplate);
    Step(2);
    // Read before GoLimp, as the start for measuring which way the limb went.
    const glm::vec3 moverAtStart = s->Body(c.mover)->position();
    s->GoLimp(c.push, c.at);
    float stillFor = 0, elapsed = 0;
    float widestElbow = 0, widestKnee = 0, mostBackward = 0;
    // Runs until the body has been still for half a second, or for 8 seconds at most, which is
    // past the 6 allowed below, so a ragdoll that won't settle fails that check and doesn't hang
    // the test.
    while (elapsed < 8 && stillFor < 0.5f) {
      Step();
      elapsed += testing_support::kFrame;
      // One frame with a limb at 0.1 or faster starts the count again, so a short pause in
      // mid-fall isn't taken for rest.
      stillFor = Speed(*s) < 0.1f ? stillFor + testing_support::kFrame : 0;
      for (const char* side : {"L", "R"}) {
        const std::string u = std::string("upperArm") + side, l = std::string("lowerArm") + side;
        const std::string ul = std::string("upperLeg") + side, ll = std::string("lowerLeg") + side;
        const float elbow = Fold(*s, u, l, -1), knee = Fold(*s, ul, ll, 1);
        widestElbow = std::max(widestElbow, elbow);
        widestKnee = std::max(widestKnee, knee);
        // Starts at 0 and keeps the lowest fold, so it goes negative only if an elbow or knee
        // bends the wrong way.
        mostBackward = std::min({mostBackward, elbow, knee});
      }
    }
    // One ragdoll has 11 joints. The count also shows that the soldier of the previous case took
    // its own with it.
    EXPECT_EQ(world.linkedJointCount(), 11);
    EXPECT_LT(elapsed, 6.f) << "still within a few seconds; fastest limb " << Speed(*s);
    // A hard landing overshoots a limit by about a step's travel before it is pushed back.
    constexpr float kSlack = 12;
    EXPECT_GT(mostBackward, -kSlack) << "no elbow or knee bends backwards";
    // The limit is read from the left joint and applied to the wider of both sides, so left and
    // right are taken to have the same range.
    EXPECT_LT(widestElbow, s->Body("lowerArmL")->object().GetComponent<engine::HingeJoint>()->highLimit() + kSlack);
    EXPECT_LT(widestKnee, s->Body("lowerLegL")->object().GetComponent<engine::HingeJoint>()->highLimit() + kSlack);
    for (const auto& limb : s->limbs()) {
      SCOPED_TRACE(limb.part);
      EXPECT_GT(limb.body->position().y, 0.f) << "on the floor, not through it";
      EXPECT_LT(limb.body->position().y, 0.6f) << "lying down";
      EXPECT_LT(glm::distance(limb.body->position(), s->Body("chest")->position()), 1.2f) << "still in one piece";
    }
    // The first case has no push, and normalising a zero vector would give NaN.
    if (glm::length(c.push) > 0) {
      const glm::vec3 moved = s->Body(c.mover)->position() - moverAtStart;
      // The movement is projected on the push in the ground plane, leaving out the fall itself.
      // For the push {40, 10, 0} the direction is +X, and the limb must have gone over 0.1 m that
      // way.
      EXPECT_GT(glm::dot(glm::vec2(moved.x, moved.z), glm::normalize(glm::vec2(c.push.x, c.push.z))), 0.1f)
          << "fell the way it was pushed";
    }
    // Removed before the next case, which spawns at the same place and expects to find 11 joints
    // in the world.
    engine.Destroy(&s->object());
    Step();
  }
}

TEST_F(SoldierTest, DestroyedMidFallLeavesNoBodyOrJointBehind) {
  // Taken before the soldiers exist, as the number to come back to at the end.
  const int floorOnly = world.colliderCount();
  SoldierBody* a = Spawn(content::kEnemySoldierTemplate);
  SoldierBody* b = Spawn(content::kFriendSoldierTemplate, {1.5f, 0, 0});
  Step(2);
  a->GoLimp({0, 0, -60}, {0, 1.3f, 0});
  b->GoLimp({60, 0, 0}, {1.5f, 1.3f, 0});
  // Ten frames is early in the fall, so the joints are linked and under load when the first
  // soldier is destroyed.
  Step(10);
  ASSERT_EQ(world.linkedJointCount(), 22);
  engine.Destroy(&a->object());
  Step();
  // Half of the 22 must go with the first soldier while the other's 11 stay linked.
  EXPECT_EQ(world.linkedJointCount(), 11);
  engine.Destroy(&b->object());
  Step(30);
  EXPECT_EQ(world.linkedJointCount(), 0);
  // This is the count of joints altogether, so one that was unlinked but left in the world would
  // still show here.
  EXPECT_EQ(world.jointCount(), 0);
  EXPECT_EQ(world.colliderCount(), floorOnly);
}

TEST_F(SoldierTest, CorpseTakesTheLivePoseAndItsClearUp) {
  SoldierBody* live = Spawn(content::kEnemySoldierTemplate, {3, 0, 1});
  live->transform().SetRotation(engine::Transform::Euler({0, 40, 0}));
  live->Part("upperArmR")->transform.SetLocalEulerAngles({-85, 0, 0});
  live->Part("lowerArmR")->transform.SetLocalEulerAngles({-8, 0, 0});
  live->Part("lowerLegL")->transform.SetLocalEulerAngles({60, 0, 0});
  // Moving the pelvis as well as turning limbs shows that the copy carries local positions and not
  // just rotations.
  live->Part("pelvis")->transform.SetLocalPosition({0, 0.8f, 0.1f});
  Step();
  // The corpse is spawned at the origin with no turn while the live soldier stands elsewhere and
  // turned, so the world positions below can match only if the copy moves the root too.
  engine::SceneObject* corpse = engine.Spawn(content::kEnemyCorpseTemplate, {0, 0, 0}, glm::quat(1, 0, 0, 0));
  content::CopyPose(live->transform(), corpse->transform);
  for (const char* part : {"pelvis", "chest", "head", "upperArmR", "lowerArmR", "handR", "lowerLegL", "bootL"}) {
    SCOPED_TRACE(part);
    const engine::Transform& from = live->Part(part)->transform;
    const engine::Transform& to = corpse->GetComponent<SoldierBody>()->Part(part)->transform;
    EXPECT_LT(glm::distance(from.position(), to.position()), 1e-4f);
    // The absolute value is taken because q and -q are the same rotation. A dot product of 0.9999
    // allows a difference of about 1.6 degrees.
    EXPECT_GT(std::abs(glm::dot(from.rotation(), to.rotation())), 0.9999f);
  }
  auto* corpseBody = corpse->GetComponent<SoldierBody>();
  EXPECT_EQ(corpseBody->Part("weapon"), nullptr) << "a corpse drops its gun, it does not hold it";
  auto* remover = corpse->GetComponent<engine::CorpseRemover>();
  ASSERT_NE(remover, nullptr);
  // The remover is there but switched off on a freshly spawned corpse, so something else has to
  // enable it before it can act.
  EXPECT_FALSE(remover->enabled());
  // Pushed on its chest body, it falls from the copied pose.
  corpseBody->GoLimp({0, 0, 0}, {});
  corpse->transform.Find("pelvis/torso/Chest");
  Step(5);
  EXPECT_FALSE(corpseBody->Body("chest")->isKinematic());
  EXPECT_EQ(corpseBody->Body("chest")->object().name(), content::kChestBodyName);
}

} // namespace
