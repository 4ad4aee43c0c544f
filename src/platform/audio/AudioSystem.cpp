/*
 * Drives the mixer from the output's demand. At the end of a frame the output says how many frames
 * it wants, and Mix produces them in blocks that go to the output and the capture file.
 * mixedFrames_ advances with each block and is the clock that scheduled starts are measured
 * against.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

// sampleRate_ is declared before mixer_, so the mixer gets the clamped rate: a request for 4000
// gives 8000 to both. block_ has two samples per frame, for stereo.
AudioSystem::AudioSystem(Engine& engine, AudioOptions options)
    : sampleRate_(std::clamp(options.sampleRate, 8000, 192000)), mixer_(sampleRate_),
      block_(static_cast<size_t>(Mixer::kBlockFrames) * 2) {
  if (options.output == AudioOutputKind::Device) output_ = MakeDeviceOutput(sampleRate_);
  // Also reached when no device opens, so output_ is set from here on. Counting from the present
  // time keeps earlier seconds from being owed as audio.
  if (!output_) output_ = MakeNullOutput(sampleRate_, engine.time().realtimeSinceStartup);
  if (options.proceduralClips) clips_ = ClipLibrary::MakeProcedural(sampleRate_);
  if (!options.capturePath.empty()) StartCapture(options.capturePath);
}

AudioSystem::~AudioSystem() { StopCapture(); }

AudioSystem* AudioSystem::Of(const Engine& engine) { return engine.GetSystem<AudioSystem>(); }

int64_t AudioSystem::FrameAt(double dspTime) const { return std::llround(dspTime * sampleRate_); }

bool AudioSystem::StartCapture(const std::filesystem::path& path) {
  std::string error;
  if (!capture_.Open(path, sampleRate_, 2, &error)) {
    log::Error("audio: capture not started: {}", error);
    return false;
  }
  log::Info("audio: capturing to {}", path.string());
  return true;
}

void AudioSystem::StopCapture() { capture_.Close(); }

void AudioSystem::Mix(int64_t frames) {
  // Read once, so all blocks of this call share one listener pose. A count of 0 or less mixes
  // nothing.
  const ListenerPose listener = CurrentListener();
  while (frames > 0) {
    const int n = static_cast<int>(std::min<int64_t>(frames, Mixer::kBlockFrames));
    std::fill_n(block_.begin(), 2 * n, 0.f);
    // mixedFrames_ is still the number of this block's first frame here, so it must grow only
    // afterwards.
    mixer_.MixBlock(block_.data(), n, mixedFrames_, listener);
    output_->Write(block_.data(), n);
    capture_.Append(block_.data(), n);
    mixedFrames_ += n;
    frames -= n;
  }
}

void AudioSystem::AddListener(AudioListener& listener) { listeners_.emplace_back(&listener); }

void AudioSystem::RemoveListener(AudioListener& listener) {
  // Listeners that have since been destroyed are dropped in the same pass.
  std::erase_if(listeners_, [&](const Ref<AudioListener>& l) { return !l || l.Get() == &listener; });
}

ListenerPose AudioSystem::CurrentListener() {
  ListenerPose pose;
  pose.volume = std::clamp(AudioListener::volume(), 0.f, 1.f);
  pose.paused = AudioListener::pause();
  // The first live listener in order of activation wins; without one the pose keeps its default
  // position.
  for (auto& l : listeners_)
    if (l) {
      pose.position = l->transform().position();
      pose.right = l->transform().right();
      break;
    }
  return pose;
}

void AudioSystem::EndOfFrame(Engine& engine) { Mix(output_->FramesWanted(engine, mixedFrames_)); }

void AudioSystem::Shutdown(Engine&) { StopCapture(); }

} // namespace engine
