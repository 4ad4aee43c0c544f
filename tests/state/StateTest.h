#pragma once
// A headless engine whose store keeps to memory, and GameManager at hand.

#include "platform/store/StoreSystem.h"
#include "state/GameManager.h"
#include "support/HeadlessEngine.h"

class StateTest : public testing_support::HeadlessEngine {
protected:
  engine::PreferenceStore& prefs = engine.AddSystem<engine::StoreSystem>().prefs();
  GameManager& gm = GameManager::Instance();
};
