#pragma once
// Where each frame's time goes, by kind of work (physics, AI, animation, audio, render, UI, the
// rest). The engine charges the time between two reads of the steady clock to the kind of work
// running then; it reads the clock only where the kind changes (a system of another kind takes
// its turn, a scope marks AI), and keeps the last frame's split in a fixed array: cheap enough to
// stay on in every build. `outpost --benchmark` sums it over a run.

#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>

namespace engine {

enum class FrameWork : uint8_t { Physics, AI, Animation, Audio, Render, UI, Other };
inline constexpr size_t kFrameWorkKinds = 7;
// As reports name them, in FrameWork order.
inline constexpr std::array<std::string_view, kFrameWorkKinds> kFrameWorkNames = {"physics", "ai", "animation", "audio",
                                                                                  "render",  "ui", "other"};

class FrameTiming {
public:
  using Clock = std::chrono::steady_clock;

  // The frame starts as Other work.
  void BeginFrame();
  // Charges the running share and makes this frame the last one.
  void EndFrame();
  // Charges the time from now on to `work`; returns the kind charged until now (to switch back).
  // Outside a frame it changes nothing.
  FrameWork Switch(FrameWork work);

  // The last whole frame: its duration and each kind's share of it (seconds).
  double frameSeconds() const { return Seconds(lastFrame_); }
  double Seconds(FrameWork work) const { return Seconds(last_[static_cast<size_t>(work)]); }
  // How often the last whole frame turned to `work` from another kind (a system's turn, a scope).
  uint32_t Turns(FrameWork work) const { return lastTurns_[static_cast<size_t>(work)]; }
  // Frames timed so far.
  uint64_t frames() const { return frames_; }

private:
  static double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

  Clock::time_point frameStart_{}, since_{};
  FrameWork current_ = FrameWork::Other;
  bool inFrame_ = false;
  std::array<Clock::duration, kFrameWorkKinds> running_{}, last_{};
  std::array<uint32_t, kFrameWorkKinds> turns_{}, lastTurns_{};
  Clock::duration lastFrame_{};
  uint64_t frames_ = 0;
};

// Charges a scope to one kind of work, then switches back: the game's AI ticks run inside
// OnFrame (Other) and mark themselves with
//   engine::FrameWorkScope ai(engine().frameTiming(), engine::FrameWork::AI);
class FrameWorkScope {
public:
  FrameWorkScope(FrameTiming& timing, FrameWork work) : timing_(timing), previous_(timing.Switch(work)) {}
  ~FrameWorkScope() { timing_.Switch(previous_); }
  FrameWorkScope(const FrameWorkScope&) = delete;
  FrameWorkScope& operator=(const FrameWorkScope&) = delete;

private:
  FrameTiming& timing_;
  FrameWork previous_;
};

} // namespace engine
