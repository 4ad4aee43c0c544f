/*
 * Holds the button and axis names as compile-time constants, plus two tables that fix their order.
 * The recorder writes both tables into a recording's header and a replay compares them entry by
 * entry, so adding, renaming or reordering a name makes earlier recordings unreadable to the new
 * build.
 */
#pragma once
// The names the touch-control rig answers to. The game's input mapping reads these exactly.

#include <array>
#include <string_view>

namespace engine::input {

// Buttons.
inline constexpr std::string_view kLeft = "Left", kRight = "Right", kForward = "Forward", kBack = "Back";
inline constexpr std::string_view kFire = "Fire", kZoom = "Zoom", kReload = "Reload", kFireMode = "Fire Mode";
inline constexpr std::string_view kJump = "Jump", kCrouch = "Crouch", kProne = "Prone", kSprint = "Sprint";
// Spelling, case and spaces all count where names are compared: the replay check uses plain string
// equality, so "Toggle camera" would not match.
inline constexpr std::string_view kUse = "Use", kToggleCamera = "Toggle Camera", kThrowGrenade = "Throw Grenade";
inline constexpr std::string_view kDropWeapon = "Drop Weapon", kSelectNextWeapon = "Select Next Weapon";
inline constexpr std::string_view kSelectNextGrenade = "Select Next Grenade";
// The device back key (Escape on desktop, Start on a gamepad).
inline constexpr std::string_view kBackKey = "Back Key";
// Keys for the HUD's consumable buttons: they press the button itself, so its lock holds.
inline constexpr std::string_view kGrenadeButton = "Grenade Button", kInjectionButton = "Injection Button";
inline constexpr std::string_view kDrinkButton = "Drink Button";

// Axes: the sticks are smoothed, the mouse and triggers are read raw.
inline constexpr std::string_view kMoveX = "Joystick Move X", kMoveY = "Joystick Move Y";
inline constexpr std::string_view kLookX = "Joystick Look X", kLookY = "Joystick Look Y";
// Both take added movement rather than a level: captured mouse motion and, by default, drags on
// the look area land here as deltas.
inline constexpr std::string_view kMouseX = "Mouse X", kMouseY = "Mouse Y";
inline constexpr std::string_view kLeftTrigger = "Xbox L Trigger", kRightTrigger = "Xbox R Trigger";

// The size is written out, so a 24th name fails to compile until 23 is raised, while a missing one
// leaves an empty name at the end. Positions count from zero: kLeft is 0 and kDrinkButton is 22.
inline constexpr std::array<std::string_view, 23> kButtonNames = {kLeft,
                                                                  kRight,
                                                                  kForward,
                                                                  kBack,
                                                                  kFire,
                                                                  kZoom,
                                                                  kReload,
                                                                  kFireMode,
                                                                  kJump,
                                                                  kCrouch,
                                                                  kProne,
                                                                  kSprint,
                                                                  kUse,
                                                                  kToggleCamera,
                                                                  kThrowGrenade,
                                                                  kDropWeapon,
                                                                  kSelectNextWeapon,
                                                                  kSelectNextGrenade,
                                                                  kBackKey,
                                                                  "Frame Time Overlay",
                                                                  kGrenadeButton,
                                                                  kInjectionButton,
                                                                  kDrinkButton};
// Taken from the table by position, so an entry inserted or removed before it shifts what 19
// points at; kBackKey is 18 and kGrenadeButton 20.
inline constexpr std::string_view kFrameTimeOverlay = kButtonNames[19];

inline constexpr std::array<std::string_view, 8> kAxisNames = {kMoveX,  kMoveY,  kLookX,       kLookY,
                                                               kMouseX, kMouseY, kLeftTrigger, kRightTrigger};

} // namespace engine::input
