#include "platform/systems/GameSystems.h"

#include "platform/ads/AdNetworkSystem.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/FramePacing.h"
#include "platform/input/InputSystem.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/StoreSystem.h"
#include "platform/ui/UiSystem.h"

namespace engine {

std::filesystem::path BindingsFileIn(const std::filesystem::path& dataDir) {
  return dataDir.empty() ? std::filesystem::path{} : dataDir / "input_bindings.json";
}

void InstallSystems(Engine& engine, const SystemsConfig& config) {
  // Every phase walks the systems in this order; they shut down in reverse.
  // Scene unloading, shutdown: drains the write queue (first in, so it shuts down last).
  engine.AddSystem<StoreSystem>(config.storeFile);
  // Input: drops last frame's screen drawings; render: the cameras, then the UI pass.
  auto& render = engine.AddSystem<RenderSystem>(engine, config.render);
  // Input: the window's events, on-screen controls, script or replay, as one rig frame.
  engine.AddSystem<InputSystem>(engine, InputOptions{.desktop = render.windowed() && !config.render.offscreen,
                                                     .bindingsFile = BindingsFileIn(config.dataDir),
                                                     .hudLayoutFile = config.dataDir.empty()
                                                                          ? std::filesystem::path{}
                                                                          : config.dataDir / "hud_layout.json"});
  // Input: lays out the canvases, then delivers the presses the input system handed it.
  engine.AddSystem<UiSystem>(glm::vec2(render.screenSize()));
  // Input: toasts, vibration and reachability.
  engine.AddSystem<DeviceSystem>(config.device);
  // Input: the ad networks' answers and the full-screen house ad's panel.
  engine.AddSystem<ads::AdNetworkSystem>(config.houseAds);
  // Input: the crowd steps by scaled time, so agents have moved before any OnFrame.
  engine.AddSystem<NavSystem>(config.maxNavAgents);
  // Physics step: the world steps, then contact and trigger events.
  engine.AddSystem<PhysicsWorld>();
  // Animate: the animators, after OnFrame and the due sequences, before OnLateFrame.
  engine.AddSystem<AnimationSystem>(DefaultAnimatorFolder());
  // End of frame: mixes what the frame played.
  engine.AddSystem<AudioSystem>(engine, config.audio);
  // Shutdown: closes the events file.
  engine.AddSystem<AnalyticsSystem>(config.dataDir);
  // No phase: holds the player's frame-rate cap and render scale for the app's loop.
  engine.AddSystem<FramePacing>();
}

} // namespace engine
