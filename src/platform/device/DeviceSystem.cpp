/*
 * Gives the game its device services: facts about the host, toasts, vibration, opening addresses
 * and reachability. Values set in the config take precedence over what the host reports. Calls
 * from the game queue a toast or start a pattern, and Input, run once per frame, moves both
 * forward in unscaled time, so a paused or slowed game does not hold them up. Addresses take no
 * part in the frame: they are checked and passed to the opener at once.
 */
#include "platform/device/DeviceSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/AddressCheck.h"
#include "platform/device/OverlayUi.h"

#include <SDL2/SDL_misc.h>

#include <fmt/format.h>

namespace engine {

namespace {

constexpr int kToastSortOrder = 3000; // above every game canvas and the house ads
constexpr size_t kMaxQueuedToasts = 8;

// The address as it may be logged: control characters written as \xNN, so a line stays a line.
std::string Printable(std::string_view s) {
  std::string out;
  // The unsigned type matters: as signed chars, UTF-8 bytes from 0x80 up would be negative, fall
  // below 0x20 and be escaped. A newline becomes \x0a.
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7f)
      out += fmt::format("\\x{:02x}", c);
    else
      out += static_cast<char>(c);
  }
  return out;
}

bool OpenWithSdl(const std::string& address) {
  if (SDL_OpenURL(address.c_str()) == 0) return true;
  log::Warn("device: the host's opener did not take the address");
  return false;
}

std::string PatternText(std::span<const int64_t> pattern) {
  std::string out;
  for (int64_t ms : pattern) out += fmt::format("{}{}", out.empty() ? "" : " ", ms);
  return out;
}

} // namespace

DeviceSystem::DeviceSystem(DeviceConfig config)
    : config_(std::move(config)), facts_(ReadHostDeviceFacts()), motor_(MakeSdlHaptics()), opener_(OpenWithSdl) {
  // The host's facts are already in place, so each override replaces one fact and an unset one
  // leaves the host's value.
  if (config_.model) facts_.model = *config_.model;
  if (config_.name) facts_.name = *config_.name;
  if (config_.systemDescription) facts_.systemDescription = *config_.systemDescription;
  if (config_.memoryMB) facts_.memoryMB = *config_.memoryMB;
  if (!config_.internetReachable) hostReachability_.Refresh();
}

DeviceSystem::~DeviceSystem() = default;

// ---- Toasts -----------------------------------------------------------------------------------

void DeviceSystem::ShowToast(std::string_view message, bool isLong) {
  log::Info("toast: {}", message);
  // The front toast may be on screen with its time running, so the oldest waiting one goes
  // instead. With 8 queued, the second is dropped and the new one becomes the eighth.
  if (toasts_.size() >= kMaxQueuedToasts) toasts_.erase(toasts_.begin() + 1); // keep the one on screen
  toasts_.push_back({std::string(message), isLong ? kLongToastSeconds : kShortToastSeconds});
}

const std::string* DeviceSystem::currentToast() const { return toasts_.empty() ? nullptr : &toasts_.front().message; }

// toastShown_ tells whether the front toast is already on screen; it must be cleared whenever the
// front is popped, or the next toast would count down without its text being set.
void DeviceSystem::AdvanceToasts(Engine& engine, float seconds) {
  if (toasts_.empty()) return;
  if (!toastShown_) {
    // A toast appears the frame after it was asked for and runs from there.
    ShowToastView(engine, &toasts_.front().message);
    toastShown_ = true;
    return;
  }
  Toast& front = toasts_.front();
  front.seconds -= seconds;
  if (front.seconds > 0) return;
  toasts_.pop_front();
  toastShown_ = false;
  if (toasts_.empty())
    ShowToastView(engine, nullptr);
  else
    AdvanceToasts(engine, 0);
}

void DeviceSystem::ShowToastView(Engine& engine, const std::string* message) {
  if (!message) {
    if (SceneObject* view = toastView_.Get()) view->SetActive(false);
    return;
  }
  // The view is built on first use and kept, hidden between toasts; it is built again if either
  // handle no longer holds its object.
  if (!toastView_ || !toastText_) {
    SceneObject* root = MakeOverlayCanvas(engine, "Toast", kToastSortOrder);
    SceneObject* box = AddOverlayRect(root, "ToastBox", glm::vec4(0.08f, 0.08f, 0.08f, 0.85f), glm::vec2(0.5f, 0.f),
                                      glm::vec2(0, 90), glm::vec2(640, 64));
    box->GetComponent<Image>()->raycastTarget = false; // a toast never takes a touch
    toastText_ = AddOverlayLabel(box, "ToastText", {}, 24);
    toastView_ = root;
  }
  toastText_->text = *message;
  toastView_->SetActive(true);
}

// ---- Vibration --------------------------------------------------------------------------------

void DeviceSystem::Vibrate(int64_t milliseconds) {
  log::Info("vibrate: {} ms", milliseconds);
  // A single vibration becomes a two-entry pattern, so both overloads share one player.
  const int64_t pattern[] = {0, milliseconds};
  pattern_.Play(pattern, -1);
  // Advancing by zero lets the pattern act on the motor now instead of at the next Input.
  pattern_.Advance(0, *motor_);
}

void DeviceSystem::Vibrate(std::span<const int64_t> pattern, int repeat) {
  log::Info("vibrate: pattern [{}], repeat from {}", PatternText(pattern), repeat);
  pattern_.Play(pattern, repeat);
  pattern_.Advance(0, *motor_);
}

void DeviceSystem::CancelVibration() {
  log::Info("vibrate: cancel");
  pattern_.Stop();
  motor_->Stop();
}

// ---- Addresses --------------------------------------------------------------------------------

bool DeviceSystem::OpenAddress(std::string_view address) {
  std::string reason;
  if (!IsOpenableAddress(address, config_.storeScheme, &reason)) {
    log::Warn("device: not opening \"{}\": {}", Printable(address), reason);
    return false;
  }
  // The raw address can be logged here, since the check has already refused control characters.
  log::Info("device: opening {}", address);
  return opener_ && opener_(std::string(address));
}

std::string DeviceSystem::storePageAddress() const {
  return fmt::format("{}://details?id={}", config_.storeScheme, config_.packageIdentifier);
}

// ---- Reachability -----------------------------------------------------------------------------

bool DeviceSystem::isInternetReachable() const {
  return config_.internetReachable.value_or(hostReachability_.reachable());
}

void DeviceSystem::SetInternetReachable(std::optional<bool> reachable) {
  config_.internetReachable = reachable;
  // Input does not keep the host's state up to date while an override is set, so it is refreshed
  // when the override is removed.
  if (!reachable) hostReachability_.Refresh();
}

// ---- Frame ------------------------------------------------------------------------------------

void DeviceSystem::Input(Engine& engine) {
  const float seconds = engine.time().unscaledDeltaTime;
  AdvanceToasts(engine, seconds);
  pattern_.Advance(seconds, *motor_);
  if (!config_.internetReachable) hostReachability_.Keep(engine.time().realtimeSinceStartup);
}

DeviceSystem& Device() { return Engine::CurrentSystem<DeviceSystem>(); }

} // namespace engine
