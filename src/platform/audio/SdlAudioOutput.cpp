// The SDL2 playback device, fed from the main thread through SDL's queue: the mixer runs at the
// end of each frame and tops the queue up to a fixed latency, so no audio thread touches the
// scene and the audio clock counts the frames handed to the device.
#include "platform/audio/AudioOutput.h"

#include "platform/core/Log.h"

#include <SDL.h>
#ifndef __EMSCRIPTEN__ // the browser plays through Web Audio
#include <alsa/asoundlib.h>
#endif

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace engine {

namespace {

constexpr int64_t kQueuedFrames = 4096; // ~85 ms at 48 kHz: enough to ride out a slow frame

class SdlOutput final : public AudioOutput {
public:
  SdlOutput(SDL_AudioDeviceID device) : device_(device) {}
  ~SdlOutput() override {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  int64_t FramesWanted(const Engine&, int64_t) override {
    const int64_t queued = SDL_GetQueuedAudioSize(device_) / (2 * sizeof(float));
    return std::max<int64_t>(0, kQueuedFrames - queued);
  }
  void Write(const float* interleaved, int frames) override {
    SDL_QueueAudio(device_, interleaved, static_cast<Uint32>(frames * 2 * sizeof(float)));
  }
  const char* name() const override { return "sdl"; }

private:
  SDL_AudioDeviceID device_;
};

#ifndef __EMSCRIPTEN__
// libasound prints every step of a failed probe (no card, no "default" device) to stderr; the
// game says it once in its own warning, so ALSA's lines go to the debug log instead.
void AlsaToDebugLog(const char* file, int line, const char* function, int err, const char* format, ...) {
  char message[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  log::Debug("audio: ALSA {}:{} ({}): {}{}{}", file ? file : "?", line, function ? function : "?", message,
             err ? ": " : "", err ? snd_strerror(err) : "");
}
#endif

} // namespace

std::unique_ptr<AudioOutput> MakeDeviceOutput(int sampleRate) {
#ifndef __EMSCRIPTEN__
  snd_lib_error_set_handler(AlsaToDebugLog);
#endif
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::Warn("audio: no audio subsystem ({}); playing silently", SDL_GetError());
    return nullptr;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    log::Warn("audio: no playback device ({}); playing silently", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(device, 0);
  log::Info("audio: device open at {} Hz", have.freq);
  return std::make_unique<SdlOutput>(device);
}

} // namespace engine
