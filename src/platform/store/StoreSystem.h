#pragma once
// The preference store as an engine system: each frame's flushes go to the store thread together
// at the end of the frame, so a purchase (coins, then the gun) is saved whole or not at all; the
// queue is drained before a scene is replaced and when the engine shuts down, so leaving the game
// or a level never loses a flushed write.

#include "platform/core/System.h"
#include "platform/store/PreferenceStore.h"

#include <filesystem>
#include <memory>

namespace engine {

class StoreSystem : public System {
public:
  // Opens the store at `file`; an empty path keeps everything in memory.
  explicit StoreSystem(const std::filesystem::path& file) : store_(std::make_unique<PreferenceStore>(file)) {}
  StoreSystem() : store_(std::make_unique<PreferenceStore>()) {}

  PreferenceStore& prefs() { return *store_; }

  void EndOfFrame(Engine&) override { store_->EndFrame(); }
  void SceneUnloading(Engine&) override { Drain(); }
  void Shutdown(Engine&) override { Drain(); }

private:
  void Drain() {
    store_->Flush();
    store_->WaitDurable();
  }
  std::unique_ptr<PreferenceStore> store_;
};

// The running engine's store (installed by InstallSystems; none is a set-up fault: logged, then abort).
PreferenceStore& Prefs();

} // namespace engine
