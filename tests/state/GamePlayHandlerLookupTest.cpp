/*
 * Checks that the game state's lookup of the level controller follows the scenes: null where there
 * is none, the live one after a reload, and a remaining one when the cached one is destroyed. The
 * engine's own search by type serves as the reference for which controller is right.
 */
#include "levelflow/GamePlayHandler.h"
#include "platform/systems/GameSystems.h"
#include "state/GameManager.h"
#include "support/HeadlessEngine.h"

namespace {

class GamePlayHandlerLookupTest : public testing_support::HeadlessEngine {
protected:
  GameManager& gm = GameManager::Instance();

  GamePlayHandlerLookupTest() {
    engine::InstallSystems(engine, {}); // the flow controller reports to analytics and plays its sounds
    engine.scenes().Register("MainMenu", [](engine::SceneBuild& build) { build.scene().CreateObject("menu"); });
    engine.scenes().Register("GamePlay", [](engine::SceneBuild& build) {
      build.scene().CreateObject("x")->AddComponent<GamePlayHandler>();
    });
  }
  void Load(const char* scene) {
    ASSERT_TRUE(engine.LoadScene(scene));
    // The switch happens in the frame, so lookups made before this step would still see the old
    // scene.
    Step();
  }
};

TEST_F(GamePlayHandlerLookupTest, EmptyWithoutAControllerAndTheNewOneAfterAReload) {
  Load("MainMenu");
  EXPECT_EQ(gm.gamePlayHandler(), nullptr);

  Load("GamePlay");
  // Held as a Ref because it turns empty once its object is destroyed, where a raw pointer would
  // dangle after the reload.
  engine::Ref<GamePlayHandler> first = gm.gamePlayHandler();
  ASSERT_TRUE(first);
  EXPECT_EQ(first.Get(), engine.FindObjectOfType<GamePlayHandler>());

  Load("GamePlay");
  EXPECT_FALSE(first) << "the old scene's controller is gone";
  GamePlayHandler* second = gm.gamePlayHandler();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second, engine.FindObjectOfType<GamePlayHandler>());

  Load("MainMenu");
  EXPECT_EQ(gm.gamePlayHandler(), nullptr);
}

TEST_F(GamePlayHandlerLookupTest, AGoneControllerIsReplacedByOneStillInTheScene) {
  Load("GamePlay");
  GamePlayHandler* staying = engine.FindObjectOfType<GamePlayHandler>();
  engine::SceneObject* extra = Make("extra");
  extra->AddComponent<GamePlayHandler>(); // the newest one caches itself
  ASSERT_NE(gm.gamePlayHandler(), staying);

  engine.Destroy(extra);
  Step();
  // With the cached controller gone, the lookup has to search the scene again.
  EXPECT_EQ(gm.gamePlayHandler(), staying);
}

} // namespace
