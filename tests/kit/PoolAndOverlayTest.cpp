// The pool, the positional one-shots and the floating damage numbers, as a scene uses them.
#include "KitFixture.h"
#include "anim/AllocationCount.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/kit/CameraRig.h"
#include "platform/kit/CombatTextOverlay.h"
#include "platform/kit/PositionalAudio.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"

#include <set>

namespace {

using engine::SceneObject;
using kit_testing::KitFixture;

using ObjectPoolTest = KitFixture;

// Checks three helpers that serve many requests from a fixed set of objects: pooled copies, audio
// sources and floating damage texts. The pool and the audio prefer a free object and otherwise
// take over the one used longest ago. The tests create their objects, step so that these are
// ready, then make requests and read the resulting state. Pool() makes the pool on first use and
// returns the same one for the rest of the test. A typed suite in between compares the quick Find
// of two component types with a full search of the scene.
TEST_F(ObjectPoolTest, HandsOutFreeCopiesThenTheOldestInUse) {
  const int shells = RegisterCubes(3, "Shell");
  Step();
  EXPECT_EQ(Pool().copyCount(shells), 3);
  EXPECT_EQ(Pool().activeCount(shells), 0);

  // Holds the copies in spawn order, which is the age order the later checks rely on. After the
  // two takeovers below, the order from the oldest is got[2], got[0], got[1].
  std::vector<SceneObject*> got;
  for (int i = 0; i < 3; ++i) got.push_back(Pool().SpawnPooledObj(shells, glm::vec3(i, 0, 0), glm::quat(1, 0, 0, 0)));
  EXPECT_EQ(std::set<SceneObject*>(got.begin(), got.end()).size(), 3u) << "three distinct copies";
  EXPECT_EQ(Pool().activeCount(shells), 3);
  EXPECT_EQ(got[2]->transform.position(), glm::vec3(2, 0, 0));

  // Exhausted: the first one spawned is taken over, at the new pose.
  SceneObject* reused = Pool().SpawnPooledObj(shells, glm::vec3(9, 0, 0), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(reused, got[0]);
  EXPECT_EQ(reused->transform.position(), glm::vec3(9, 0, 0));
  EXPECT_EQ(Pool().SpawnPooledObj(shells, glm::vec3(0), glm::quat(1, 0, 0, 0)), got[1]) << "then the next oldest";

  // A copy handed back, or merely deactivated, is the next one out.
  Pool().RecyclePooledObj(shells, got[2]);
  EXPECT_FALSE(got[2]->activeSelf());
  EXPECT_EQ(Pool().SpawnPooledObj(shells, glm::vec3(0), glm::quat(1, 0, 0, 0)), got[2]);
  // By now got[0] is the oldest in use, so receiving got[1] shows that a free copy goes before an
  // old one, and that deactivating it is enough to free it.
  got[1]->SetActive(false);
  EXPECT_EQ(Pool().SpawnPooledObj(shells, glm::vec3(0), glm::quat(1, 0, 0, 0)), got[1]);
}

TEST_F(ObjectPoolTest, ReusedCopyReturnsUnderThePool) {
  // With a single copy the second spawn has to return the same object, so the last check also
  // shows that its time under the wall does not upset the new pose.
  const int marks = RegisterCubes(1, "Mark");
  SceneObject* wall = Make("Wall");
  Step();
  SceneObject* mark = Pool().SpawnPooledObj(marks, glm::vec3(1), glm::quat(1, 0, 0, 0));
  mark->transform.SetParent(&wall->transform);
  Pool().RecyclePooledObj(marks, mark);
  EXPECT_EQ(mark->transform.parent(), &Pool().transform());
  EXPECT_EQ(Pool().SpawnPooledObj(marks, glm::vec3(2), glm::quat(1, 0, 0, 0))->transform.position(), glm::vec3(2));
}

TEST_F(ObjectPoolTest, UnknownIndexGivesNothing) {
  RegisterCubes(1);
  const int empty = RegisterCubes(0);
  Step();
  // Three ways to miss: below the range, a template registered with no copies, and an index past
  // the two registrations. Recycling must accept the null object that such a spawn returned.
  for (int index : {-1, empty, 7}) {
    EXPECT_EQ(Pool().SpawnPooledObj(index, glm::vec3(0), glm::quat(1, 0, 0, 0)), nullptr) << index;
    Pool().RecyclePooledObj(index, nullptr);
  }
}

TEST_F(ObjectPoolTest, WarmPoolSpawnsWithoutAllocating) {
  const int shells = RegisterCubes(4, "Shell");
  Step();
  // Eight spawns from four copies go round the pool twice, so both the free path and the takeover
  // path have run before counting starts. The hundred measured spawns are all takeovers.
  for (int i = 0; i < 8; ++i) Pool().SpawnPooledObj(shells, glm::vec3(i), glm::quat(1, 0, 0, 0));
  Step(2);
  const long before = anim_testing::AllocationCount();
  for (int i = 0; i < 100; ++i) Pool().SpawnPooledObj(shells, glm::vec3(i), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(anim_testing::AllocationCount() - before, 0);
}

// What is looked up in play (the pool when a shell is handed back, the camera rig when the player
// is hit) answers as a walk of the scene would, as such components come, go out of play, leave
// and double up.
template <typename T> class SceneLookup : public KitFixture {};
using LookedUp = testing::Types<engine::ObjectPool, engine::CameraRig>;
// The body below runs once for the pool and once for the camera rig. The fixture is a template, so
// its members have to be reached through this.
TYPED_TEST_SUITE(SceneLookup, LookedUp);

TYPED_TEST(SceneLookup, FindAnswersAsAWalkOfTheSceneWould) {
  engine::Engine& engine = this->engine;
  // Compares Find with the full search and also with the expected component, so the two agreeing
  // on a wrong answer still fails.
  const auto same = [&](const char* state, TypeParam* expected) {
    EXPECT_EQ(TypeParam::Find(engine), engine.template FindObjectOfType<TypeParam>()) << state;
    EXPECT_EQ(TypeParam::Find(engine), expected) << state;
  };
  same("none", nullptr);
  TypeParam& first = *this->Make("First")->template AddComponent<TypeParam>();
  same("one", &first);
  first.object().SetActive(false);
  same("its object out of play", nullptr);
  first.object().SetActive(true);
  SceneObject* holder = this->Make("Holder");
  TypeParam* second = holder->CreateChild("Second")->template AddComponent<TypeParam>();
  same("two: the first in the scene", &first);
  first.object().SetActive(false);
  same("the other one left", second);
  // Destroying the parent only marks it until the next step, yet the component on its child must
  // drop out of the lookup at once. The first object is still inactive, so nothing else can
  // answer.
  engine.Destroy(holder);
  same("marked for destruction", nullptr);
  this->Step();
  same("gone", nullptr);
  // Brings the first object back and then destroys only its component. The object stays active, so
  // the lookup has to notice the mark on the component itself.
  first.object().SetActive(true);
  engine.Destroy(&first);
  same("the component marked", nullptr);
  this->Step();
  same("the component gone", nullptr);
}

using PositionalAudioTest = KitFixture;

TEST_F(PositionalAudioTest, PlaysAtThePointOnAFreeSourceElseTheOldest) {
  Make("Audio")->AddComponent<engine::PositionalAudio>(2);
  Step();
  auto clip = engine.RequireSystem<engine::AudioSystem>().clips().Get(engine::clipnames::kShell);
  ASSERT_TRUE(clip);
  auto* pool = engine.FindObjectOfType<engine::PositionalAudio>();

  // The static call has to find the component through the engine; the later plays go to it
  // directly. Reading lastSource from the same component ties the two together.
  engine::PositionalAudio::PlayClipAt(engine, clip, glm::vec3(1, 2, 3), 0.75f, 1, 1, 1, 500);
  engine::AudioSource* first = pool->lastSource();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isPlaying());
  EXPECT_EQ(first->transform().position(), glm::vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(first->volume, 0.75f);
  EXPECT_FLOAT_EQ(first->spatialBlend, 1.f);
  EXPECT_FLOAT_EQ(first->maxDistance, 500.f);

  pool->Play(clip, glm::vec3(0), 1, 1, 1, 1, 500);
  engine::AudioSource* second = pool->lastSource();
  EXPECT_NE(second, first);
  // No step runs between the three plays, so both sources are still taken when this one arrives.
  pool->Play(clip, glm::vec3(5, 0, 0), 1, 1, 1, 1, 500);
  EXPECT_EQ(pool->lastSource(), first) << "both busy: the one started first is taken";
  EXPECT_EQ(first->transform().position(), glm::vec3(5, 0, 0));
}

class CombatTextOverlayTest : public KitFixture {
protected:
  engine::CombatTextOverlay* overlay = nullptr;
  SceneObject* target = nullptr;
  void SetUp() override {
    SceneObject* cam = Make("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    target = Make("Target");
    // Ten units along +Z from a camera left at its default pose, which puts the target straight
    // ahead; the mid-screen test depends on this.
    target->transform.SetPosition({0, 0, 10});
    overlay = Make("CombatText")->AddComponent<engine::CombatTextOverlay>(2);
    Step();
  }
  // Returns the first enabled text, so it is unambiguous only while one number is live. With none
  // it records a failure and returns slot 0, so the caller still gets a valid reference.
  const engine::Text& Shown() {
    for (int i = 0; i < 2; ++i)
      if (overlay->textAt(i)->enabled()) return *overlay->textAt(i);
    ADD_FAILURE() << "no number shown";
    return *overlay->textAt(0);
  }
};

TEST_F(CombatTextOverlayTest, BodyHeadAndKillLookDifferent) {
  struct Case {
    engine::DamageTextKind kind;
    bool kill;
    glm::vec4 color;
    float size;
  };
  const Case cases[] = {
      {engine::DamageTextKind::Body, false, engine::CombatTextOverlay::kBodyColor,
       engine::CombatTextOverlay::kFontSize},
      {engine::DamageTextKind::HeadShot, false, engine::CombatTextOverlay::kHeadShotColor,
       engine::CombatTextOverlay::kFontSize},
      {engine::DamageTextKind::Body, true, engine::CombatTextOverlay::kBodyColor,
       engine::CombatTextOverlay::kFontSize * engine::CombatTextOverlay::kKillFontScale},
  };
  for (const Case& c : cases) {
    // 37.6 must show as 38, so the damage is rounded and not cut down to 37.
    overlay->Show(target, glm::vec3(0), 37.6f, c.kind, c.kill);
    const engine::Text& t = Shown();
    EXPECT_EQ(t.text, "38");
    // Only red, green and blue are compared, because alpha carries the fade.
    EXPECT_EQ(glm::vec3(t.color), glm::vec3(c.color));
    EXPECT_FLOAT_EQ(t.fontSize, c.size);
    // Outlasts the 0.8 s life of a number, so Shown() finds only the next case's text.
    StepSeconds(1.0);
  }
}

TEST_F(CombatTextOverlayTest, ANumberOverAPointStraightAheadShowsMidScreen) {
  overlay->Show(target, glm::vec3(0), 10, engine::DamageTextKind::Body, false);
  // The rectangles come from the layout, which needs a step after Show to place the number.
  Step();
  const engine::UiRect screen = overlay->object().GetComponent<engine::RectTransform>()->laidOutRect();
  const engine::UiRect number = Shown().object().GetComponent<engine::RectTransform>()->laidOutRect();
  // Guards the comparison below: with an overlay of no size, both centres could coincide and prove
  // nothing.
  ASSERT_GT(screen.max.x - screen.min.x, 100.f) << "the overlay covers the screen";
  const glm::vec2 centre = (screen.min + screen.max) * 0.5f, at = (number.min + number.max) * 0.5f;
  EXPECT_NEAR(at.x, centre.x, 2.f);
  EXPECT_NEAR(at.y, centre.y, engine::CombatTextOverlay::kRise) << "risen a little at most";
}

TEST_F(CombatTextOverlayTest, FollowsTheAnchorRisesFadesAndFrees) {
  overlay->Show(target, glm::vec3(0), 10, engine::DamageTextKind::Body, false);
  const engine::Text& t = Shown();
  auto* rect = t.object().GetComponent<engine::RectTransform>();
  const glm::vec2 start = rect->anchoredPosition;
  Step(12); // 0.2 s
  EXPECT_GT(rect->anchoredPosition.y, start.y) << "rises";
  EXPECT_LT(t.color.a, 1.f) << "fades";
  EXPECT_GT(t.color.a, 0.f);
  const float yBefore = rect->anchoredPosition.y;
  // The target moves sideways only, so the gain in x comes from following it and the gain in y
  // from the rise going on.
  target->transform.SetPosition({3, 0, 10});
  Step();
  EXPECT_GT(rect->anchoredPosition.x, start.x) << "follows its anchor to the right";
  EXPECT_GT(rect->anchoredPosition.y, yBefore);
  // About 0.92 s in total since Show, past the 0.8 s life. The text is disabled and not destroyed,
  // so the reference t is still valid.
  StepSeconds(0.7);
  EXPECT_EQ(overlay->liveCount(), 0) << "gone after 0.8 s";
  EXPECT_FALSE(t.enabled());
}

} // namespace
