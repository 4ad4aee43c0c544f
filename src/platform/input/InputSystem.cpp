/*
 * Gathers live input into the rig and routes pointers to the UI or the on-screen controls. Input
 * runs the frame in a fixed order: window events, gamepads, script, then a capture that a replay
 * may overwrite, a recorder saves and the rig latches; only after that are the back key, overlay
 * key and cursor lock acted on. A pointer's moves and release follow its press, through uiSlots_
 * for the UI or the pointer a control holds. codesDown_ remembers which keys and mouse buttons are
 * down, for bindings with several codes.
 */
#include "platform/input/InputSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/OnScreenButton.h"
#include "platform/input/OnScreenControl.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {
// Negative, while finger ids are masked to 31 bits and so never are; it also differs from
// kFreeSlot and kNoPointer, which mark unused entries.
constexpr int kMousePointer = -1; // touches have their own ids
} // namespace

InputSystem::InputSystem(Engine& engine, InputOptions options)
    : engine_(engine), options_(std::move(options)), bindings_(DesktopBindings::Load(options_.bindingsFile)) {
  // A slot's index is passed to the UI as its pointer number, so both sides must have the same
  // count.
  static_assert(std::tuple_size_v<decltype(uiSlots_)> == UiSystem::kMaxPointers);
  uiSlots_.fill(kFreeSlot);
  desktop_ = options_.desktop && SDL_WasInit(SDL_INIT_VIDEO) != 0;
  if (options_.desktop && !desktop_) log::Warn("input: no window is open; desktop input is off");
  if ((options_.gamepads || desktop_) && GamepadInput::Start())
    gamepads_ = std::make_unique<GamepadInput>(bindings_.gamepadButtons);
  // Controls activated before this system existed found nothing to register with, so they are
  // picked up here.
  std::vector<OnScreenControl*> existing;
  engine.FindObjectsOfType(existing);
  for (OnScreenControl* c : existing) Register(*c);
}

InputSystem::~InputSystem() = default;

InputSystem* InputSystem::Of(const Engine& engine) { return engine.GetSystem<InputSystem>(); }

void InputSystem::SetScript(InputScript script) {
  script_ = std::move(script);
  scriptFrame_ = 0;
}

bool InputSystem::StartRecording(const std::filesystem::path& path, const std::string& build, const RigTags& tags,
                                 std::string& error) {
  // Assigning ends any recording already running, even when the new file cannot be made, because
  // the old recorder closes as it is destroyed.
  recorder_ = RigRecorder::Create(path, build, tags, error);
  return recorder_ != nullptr;
}

void InputSystem::StopRecording() {
  if (!recorder_) return;
  recorder_->Close();
  log::Info("input: recorded {} frames", recorder_->frames());
  recorder_.reset();
}

void InputSystem::StartReplay(std::unique_ptr<RigReplay> replay) { replay_ = std::move(replay); }

void InputSystem::Register(OnScreenControl& control) {
  // Position in controls_ decides who is asked first for a press, and a repeated call keeps the
  // position already held.
  if (std::none_of(controls_.begin(), controls_.end(), [&](const auto& r) { return r.Id() == control.Id(); }))
    controls_.emplace_back(&control);
}

void InputSystem::Unregister(OnScreenControl& control) {
  std::erase_if(controls_, [&](const Ref<OnScreenControl>& r) { return r.Id() == control.Id(); });
}

bool InputSystem::ButtonHeldByAnother(std::string_view name, const OnScreenControl& except) const {
  return std::any_of(controls_.begin(), controls_.end(), [&](const Ref<OnScreenControl>& r) {
    const auto* b = dynamic_cast<const OnScreenButton*>(r.Get());
    return b && b != &except && b->held() && b->button == name;
  });
}

OnScreenControl* InputSystem::Holder(int pointerId) const {
  for (const auto& ref : controls_)
    if (OnScreenControl* c = ref.Get(); c && c->pointer() == pointerId) return c;
  return nullptr;
}

int InputSystem::UiSlot(int pointerId) const {
  for (size_t i = 0; i < uiSlots_.size(); ++i)
    if (uiSlots_[i] == pointerId) return static_cast<int>(i);
  return -1;
}

glm::vec2 InputSystem::ToUi(const glm::vec2& pixel) const {
  const UiSystem* ui = UiSystem::Of(engine_);
  // Scales by the ratio of UI size to screen size: with a 1280x720 UI on a 1920x1080 screen, pixel
  // (960, 540) becomes (640, 360). The floor of 1 keeps a zero-sized screen from dividing by zero.
  return ui ? pixel * ui->screenSize() / glm::max(glm::vec2(ScreenSize(engine_)), glm::vec2(1)) : pixel;
}

void InputSystem::PointerDown(int pointerId, const glm::vec2& pixel) {
  // A second press from a pointer already in use is dropped, so one pointer never has two owners.
  if (Holder(pointerId) || UiSlot(pointerId) >= 0) return;
  // The UI is asked before the controls, and a press it claims goes no further, even when no slot
  // is free.
  if (UiSystem* ui = UiSystem::Of(engine_); ui && ui->HitTest(ToUi(pixel))) {
    const int slot = UiSlot(kFreeSlot);
    if (slot < 0) return; // every UI pointer slot is taken
    uiSlots_[static_cast<size_t>(slot)] = pointerId;
    ui->PointerDown(slot, ToUi(pixel));
    return;
  }
  // The last control activated is drawn on top, so it is asked first.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
    if (OnScreenControl* c = it->Get(); c && c->pointer() == OnScreenControl::kNoPointer && c->Contains(pixel)) {
      c->Press(pointerId, pixel);
      return;
    }
}

void InputSystem::PointerMove(int pointerId, const glm::vec2& pixel) {
  if (const int slot = UiSlot(pointerId); slot >= 0)
    UiSystem::Of(engine_)->PointerMove(slot, ToUi(pixel));
  else if (OnScreenControl* c = Holder(pointerId))
    c->Move(pixel);
}

void InputSystem::PointerUp(int pointerId, const glm::vec2& pixel) {
  if (const int slot = UiSlot(pointerId); slot >= 0) {
    uiSlots_[static_cast<size_t>(slot)] = kFreeSlot;
    if (UiSystem* ui = UiSystem::Of(engine_)) ui->PointerUp(slot, ToUi(pixel));
  } else if (OnScreenControl* c = Holder(pointerId)) {
    c->Lift();
  }
}

void InputSystem::Input(Engine& engine) {
  if (desktop_) PumpEvents(engine);
  if (gamepads_) gamepads_->Poll(rig_);
  // The counter advances during a replay too, so the script keeps running underneath while its
  // writes are replaced.
  script_.Apply(scriptFrame_++, rig_);
  RigFrame frame = rig_.Capture();
  if (replay_) {
    if (!replay_->Next(frame)) {
      log::Info("input: the replay ended after {} frames", replay_->played());
      replay_.reset();
      // On the frame where the replay runs out, an empty frame is latched instead of the live
      // capture, which counts again from the next one.
      frame = {};
      if (quitWhenReplayEnds) engine.Quit();
    }
  }
  // Written after the replay's substitution, so recording during a replay saves the replayed
  // frames.
  if (recorder_) recorder_->Write(frame, engine.time().unscaledDeltaTime);
  rig_.Latch(frame, engine.time().unscaledDeltaTime);
  // The back key from any source (Escape, a gamepad, a script) reaches the UI too.
  if (rig_.GetButtonDown(input::kBackKey))
    if (UiSystem* ui = UiSystem::Of(engine)) ui->PressBack();
  if (rig_.GetButtonDown(input::kFrameTimeOverlay))
    if (auto* render = RenderSystem::Of(engine)) render->ToggleFrameTimeOverlay();
  if (desktop_) ApplyCursorLock();
}

void InputSystem::Shutdown(Engine&) {
  StopRecording();
  if (desktop_ && SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetRelativeMouseMode(SDL_FALSE);
}

void InputSystem::KeyChanged(InputCode code, bool down) {
  if (code < 0 || code >= kInputCodeCount) return;
  codesDown_[static_cast<size_t>(code)] = down;
  auto anyDown = [&](const std::vector<InputCode>& codes) {
    return std::any_of(codes.begin(), codes.end(),
                       [&](InputCode c) { return c >= 0 && codesDown_[static_cast<size_t>(c)]; });
  };
  const bool mouse = code >= kMouseCodeBase;
  const InputSource source = mouse ? InputSource::Mouse : InputSource::Keyboard;
  for (const auto& b : bindings_.buttons)
    if (std::find(b.codes.begin(), b.codes.end(), code) != b.codes.end())
      rig_.SetButton(b.button, source, anyDown(b.codes));
  // Every bound axis is recomputed from the codes still down: one side gives 1 or -1, both sides
  // together give 0, and letting go of one leaves the other in force.
  for (const auto& a : bindings_.axes)
    rig_.SetAxis(a.axis, InputSource::Keyboard,
                 static_cast<float>(anyDown(a.positive)) - static_cast<float>(anyDown(a.negative)));
}

void InputSystem::ApplyCursorLock() {
  if (cursorApplied_ == rig_.cursorLocked()) return;
  cursorApplied_ = rig_.cursorLocked();
  SDL_SetRelativeMouseMode(cursorApplied_ ? SDL_TRUE : SDL_FALSE);
  if (!cursorApplied_) { // a freed mouse no longer fires or zooms
    // With the mouse free, a button's release goes to PointerUp and not KeyChanged, so a bit left
    // set here would go on counting as down.
    for (InputCode c = kMouseCodeBase; c < kInputCodeCount; ++c) codesDown_.reset(static_cast<size_t>(c));
    rig_.ReleaseSource(InputSource::Mouse);
  }
}

void InputSystem::PumpEvents(Engine& engine) {
  const glm::vec2 screen = ScreenSize(engine);
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  int ww = 1, wh = 1;
  if (window) SDL_GetWindowSize(window, &ww, &wh);
  // Window coordinates run from the top left and may differ from the drawable's pixels.
  auto toPixels = [&](float x, float y) {
    // With an 800x600 window over a 1600x1200 drawable, (100, 50) becomes (200, 1100): scaled by
    // 2, then y flipped to run from the bottom.
    return glm::vec2(x * screen.x / static_cast<float>(std::max(ww, 1)),
                     screen.y - y * screen.y / static_cast<float>(std::max(wh, 1)));
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
    case SDL_QUIT:
      engine.Quit();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat would otherwise toggle the cursor lock over and over while Tab is held.
      if (e.key.repeat) break;
      if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_TAB)
        rig_.SetCursorLocked(!rig_.cursorLocked());
      if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) rig_.SetCursorLocked(false);
      KeyChanged(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break; // touches arrive as finger events
      if (rig_.cursorLocked()) {
        rig_.AddAxisDelta(TouchInputRig::AxisIndex(input::kMouseX),
                          static_cast<float>(e.motion.xrel) * bindings_.mouseSensitivity);
        // SDL's y grows downwards, hence the minus: moving the mouse up gives a positive Mouse Y.
        rig_.AddAxisDelta(TouchInputRig::AxisIndex(input::kMouseY),
                          -static_cast<float>(e.motion.yrel) * bindings_.mouseSensitivity);
      } else {
        PointerMove(kMousePointer, toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      if (rig_.cursorLocked())
        KeyChanged(kMouseCodeBase + e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
      else if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT)
        PointerDown(kMousePointer, toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      else if (e.button.button == SDL_BUTTON_LEFT)
        PointerUp(kMousePointer, toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const int id = static_cast<int>(e.tfinger.fingerId & 0x7FFFFFFF);
      // Finger positions come as fractions of the window from the top left, so 0.25 down is 0.75
      // of the height from the bottom.
      const glm::vec2 p(e.tfinger.x * screen.x, (1 - e.tfinger.y) * screen.y);
      if (e.type == SDL_FINGERDOWN)
        PointerDown(id, p);
      else if (e.type == SDL_FINGERMOTION)
        PointerMove(id, p);
      else
        PointerUp(id, p);
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) { // keys let go elsewhere never come back up
        // Cleared along with the sources, or the next key change would count the lost keys as
        // still down.
        codesDown_.reset();
        rig_.ReleaseSource(InputSource::Keyboard);
        rig_.ReleaseSource(InputSource::Mouse);
      }
      break;
    default:
      break;
    }
  }
}

} // namespace engine
