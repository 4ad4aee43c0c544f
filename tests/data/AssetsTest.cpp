// Where the assets are found: the order of the search, asset names that stay inside the folder,
// and this test binary finding the assets the build links beside it, as the game does.

#include "platform/data/Assets.h"
#include "support/HeadlessEngine.h"

#include <gmock/gmock.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

// A build tree laid out by hand: bin/ with assets beside it, and the installed share/ layout.
class AssetSearchOrder : public ::testing::Test {
protected:
  // Declared first because members are built in order of declaration, and the paths below start
  // from its folder.
  TempFolder root;
  fs::path bin = root.path() / "bin", beside = bin / "assets", installed = root.path() / "share/outpost/assets",
           flag = root.path() / "mine", env = root.path() / "env";
  AssetSearchOrder() {
    // Leaves out beside and installed, so that a test creates just the layouts it wants to be
    // found.
    for (const auto& dir : {bin, flag, env}) fs::create_directories(dir);
  }
};

TEST_F(AssetSearchOrder, FlagThenEnvironmentThenBesideTheExecutableThenTheInstalledLayout) {
  fs::create_directories(beside);
  fs::create_directories(installed);
  // Each call takes away the winner of the one before, so the next place in the order has to
  // answer.
  EXPECT_EQ(engine::LocateAssets({flag, env, bin}).folder, flag);
  EXPECT_EQ(engine::LocateAssets({std::nullopt, env, bin}).folder, env);
  EXPECT_EQ(engine::LocateAssets({std::nullopt, std::nullopt, bin}).folder, beside);
  // fs::remove deletes a folder only when it is empty, which this one is.
  fs::remove(beside);
  EXPECT_EQ(engine::LocateAssets({std::nullopt, std::nullopt, bin}).folder, installed);
}

TEST_F(AssetSearchOrder, ANamedFolderThatIsMissingIsAnErrorNotPassedOver) {
  fs::create_directories(beside);
  const struct {
    engine::AssetSearch search;
    std::string problem;
  } cases[] = {
      {{root.path() / "nope", env, bin}, "--assets " + (root.path() / "nope").string() + ": no such folder"},
      {{std::nullopt, root.path() / "gone", bin},
       "OUTPOST_ASSETS=" + (root.path() / "gone").string() + ": no such folder"},
  };
  // The folder beside the executable exists, and in the first case so does the environment's, yet
  // the search stops at the bad name and reports it instead of falling back.
  for (const auto& c : cases) {
    const engine::AssetLocation found = engine::LocateAssets(c.search);
    EXPECT_FALSE(found);
    EXPECT_EQ(found.problem, c.problem);
  }
  fs::remove(beside);
  const engine::AssetLocation none = engine::LocateAssets({std::nullopt, std::nullopt, bin});
  EXPECT_FALSE(none);
  // Compares the start alone, so the rest of the message may change freely.
  EXPECT_THAT(none.problem,
              testing::StartsWith("no assets folder: none at " + beside.string() + " or " + installed.string()));
}

TEST(Assets, NamesStayInsideTheFolder) {
  TempFolder folder;
  std::ofstream(folder.path() / "shop.json") << R"({"gunAwards": []})";
  // The assets location is shared by the whole process. The old one is kept and put back at the
  // end, or later tests would look in a deleted temporary folder.
  const engine::AssetLocation before = engine::UseAssets({folder.path(), {}});
  // The file does not exist; AssetPath joins and checks names without needing it to.
  EXPECT_EQ(engine::AssetPath("levels/mode1.json"), folder.path() / "levels/mode1.json");
  // The second name goes down one folder and up two, so it ends outside although it starts inside.
  // The absolute and the empty name are refused as well.
  for (const char* name : {"../prefs.sqlite3", "levels/../../x.json", "/etc/passwd", ""}) {
    std::string problem;
    EXPECT_TRUE(engine::AssetPath(name, &problem).empty()) << name;
    EXPECT_EQ(problem, "not a name inside the assets") << name;
  }
  EXPECT_THAT(engine::OpenAsset("../x.json").problems(),
              testing::ElementsAre("../x.json: cannot be read: not a name inside the assets"));
  engine::data::Document shop = engine::OpenAsset("shop.json");
  EXPECT_TRUE(shop.readable());
  // The document goes by its asset name, not its full path, and its problem lines begin with that
  // name.
  EXPECT_EQ(shop.name(), "shop.json");
  engine::UseAssets(before);
}

TEST(Assets, TheTestBinaryFindsTheBuildsAssetsAsTheGameDoes) {
  const engine::AssetLocation found = engine::Assets();
  // Stops the test on failure, as the folder below means nothing if the search failed.
  ASSERT_TRUE(found) << found.problem;
  EXPECT_TRUE(fs::exists(found.folder / "ads.json")) << found.folder;
}

} // namespace
