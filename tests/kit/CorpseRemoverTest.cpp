// CorpseRemover: waits while the person lives, counts from its enabling, sets down what a player
// could still pick up, then clears the body away.
#include "platform/kit/CorpseRemover.h"

#include "support/HeadlessEngine.h"

#include <utility>
#include <vector>

namespace {

using testing_support::HeadlessEngine;

class CorpseRemoverTest : public HeadlessEngine {
protected:
  engine::SceneObject* body = nullptr;
  engine::SceneObject* gun = nullptr;   // a pickup in the hand
  engine::SceneObject* strap = nullptr; // part of the body
  engine::CorpseRemover* remover = nullptr;

  void SetUp() override {
    ids.clear();
    body = Track(Make("Corpse"));
    body->transform.SetPosition({4, 0, 2});
    engine::SceneObject* hand = body->CreateChild("handR");
    hand->transform.SetLocalPosition({0.3f, 1, 0});
    gun = Track(hand->CreateChild("WeaponPickup"));
    gun->SetTag("Usable");
    gun->CreateChild("Barrel")->SetTag("Usable"); // inside the pickup: goes with it
    strap = Track(hand->CreateChild("Strap"));
    remover = body->AddComponent<engine::CorpseRemover>();
    remover->SetEnabled(false);
  }
  // Asked by the id taken while the object lived, so a destroyed one is never touched.
  std::vector<std::pair<const engine::SceneObject*, engine::ObjectId>> ids;
  engine::SceneObject* Track(engine::SceneObject* o) {
    ids.emplace_back(o, o->Id());
    return o;
  }
  bool Alive(const engine::SceneObject* o) const {
    for (const auto& [object, id] : ids)
      if (object == o) return engine::ObjectDB::IsAlive(id);
    return false;
  }
};

TEST_F(CorpseRemoverTest, StaysWhileDisabledAndCountsFromItsEnabling) {
  struct Case {
    const char* name;
    float stay, waitBefore, setAfterEnabling; // setAfterEnabling < 0: not changed
    float lastSecondKept;                     // after enabling
  };
  const Case cases[] = {
      {"the default stay", 15, 0, -1, 14.9f},
      {"enabled late: the clock starts then", 2, 5, -1, 1.9f},
      {"stay time set just after enabling, as a death does", 15, 0, 3, 2.9f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (&c != cases) SetUp();
    remover->bodyStayTime = c.stay;
    StepSeconds(c.waitBefore);
    ASSERT_TRUE(Alive(body)) << "no clock while disabled";
    remover->SetEnabled(true);
    if (c.setAfterEnabling >= 0) remover->bodyStayTime = c.setAfterEnabling;
    StepSeconds(c.lastSecondKept);
    EXPECT_TRUE(Alive(body));
    StepSeconds(0.2);
    EXPECT_FALSE(Alive(body));
    if (Alive(gun)) engine.Destroy(gun);
    Step();
  }
}

TEST_F(CorpseRemoverTest, SetsDownTheCarriedPickupWhereItLies) {
  const glm::vec3 gunAt = gun->transform.position();
  remover->bodyStayTime = 1;
  remover->SetEnabled(true);
  StepSeconds(1.2);
  EXPECT_FALSE(Alive(body));
  EXPECT_FALSE(Alive(strap));
  ASSERT_TRUE(Alive(gun));
  EXPECT_EQ(gun->parent(), nullptr);
  EXPECT_EQ(gun->transform.position(), gunAt);
  EXPECT_NE(gun->transform.Find("Barrel"), nullptr) << "the pickup keeps its own parts";
}

} // namespace
