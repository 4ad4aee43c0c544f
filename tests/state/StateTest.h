#pragma once
// Headless engines for the state tests: one whose store keeps to memory, and one whose store is
// a file on disk, read back row by row where the rule is about what the file holds.

#include "platform/store/StoreSystem.h"
#include "state/GameManager.h"
#include "store/StoreTestKit.h"
#include "support/HeadlessEngine.h"

#include <filesystem>

class StateTest : public testing_support::HeadlessEngine {
protected:
  engine::PreferenceStore& prefs = engine.AddSystem<engine::StoreSystem>().prefs();
  GameManager& gm = GameManager::Instance();
};

// The folder of the store file. A base of the fixture, so it outlives the engine, whose end
// drains the store into it.
struct StoreFolder {
  testing_support::TempFolder folder;
  std::filesystem::path file = engine::PreferenceStore::FileIn(folder.path());
};

// `Folder` may leave rows in the file before the store opens it.
template <typename Folder = StoreFolder> class StateOnDisk : protected Folder, public testing_support::HeadlessEngine {
protected:
  engine::PreferenceStore& prefs = engine.AddSystem<engine::StoreSystem>(this->file).prefs();
  GameManager& gm = GameManager::Instance();

  // Ends the frame as the game does, waits for the store, and reads what the file holds.
  store_test::RawRows Rows() {
    Step();
    prefs.WaitDurable();
    return store_test::ReadRawRows(this->file);
  }
};

using StateOnDiskTest = StateOnDisk<>;
