#pragma once
// The menus' look: framed panels, buttons that show pressed and disabled states, title bars,
// coin counters, and the lock and star icons (procedural sprites, tinted by their image colour).

#include "content/UiKit.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"

#include <string>
#include <vector>

namespace content::menu {

inline constexpr glm::vec2 kCentre{0.5f, 0.5f}, kTop{0.5f, 1.f}, kBottom{0.5f, 0.f};
inline constexpr glm::vec2 kTopLeft{0.f, 1.f}, kTopRight{1.f, 1.f}, kBottomLeft{0.f, 0.f}, kBottomRight{1.f, 0.f};
inline constexpr glm::vec4 kGold{1.f, 0.8f, 0.15f, 1.f};
inline constexpr glm::vec4 kLockGrey{0.75f, 0.75f, 0.78f, 1.f};
inline constexpr glm::vec4 kShade{0.f, 0.f, 0.f, 0.55f};

// A panel of `size` with a light rim and a dark body; children go on the body.
engine::SceneObject* Frame(engine::SceneObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position,
                           glm::vec2 size);
// A full-screen panel: a shade over the backdrop, hidden until shown.
engine::SceneObject* Screen(engine::SceneObject& parent, std::string name);
// A title across the top of a screen.
engine::Text* Title(engine::SceneObject& parent, std::string text);

enum class Look { Primary, Secondary, Danger };
// A button with a caption, tinted darker while pressed and greyed while disabled.
engine::Button* MenuButton(engine::SceneObject& parent, std::string name, std::string caption, glm::vec2 anchor,
                           glm::vec2 position, glm::vec2 size, Look look = Look::Primary);
template <typename Owner>
engine::Button* MenuButton(engine::SceneObject& parent, std::string name, std::string caption, glm::vec2 anchor,
                           glm::vec2 position, glm::vec2 size, Owner& owner, void (Owner::*action)(),
                           Look look = Look::Primary) {
  engine::Button* button = MenuButton(parent, std::move(name), std::move(caption), anchor, position, size, look);
  ui::Bind(button->onClick, owner, action);
  return button;
}
// Runs `owner.*action(argument)` on a click, tied to the owner like ui::Bind.
template <typename Owner, typename Arg>
void BindWith(engine::Button& button, Owner& owner, void (Owner::*action)(Arg), std::decay_t<Arg> argument) {
  button.onClick.Add(owner, [target = &owner, action, argument] { (target->*action)(argument); });
}

// An image of `sprite` in `colour` that takes no touches.
engine::Image* Icon(engine::SceneObject& parent, std::string name, engine::SpritePtr sprite, glm::vec2 anchor,
                    glm::vec2 position, glm::vec2 size, glm::vec4 colour);
engine::SpritePtr StarSprite();
engine::SpritePtr LockSprite();
engine::SpritePtr CoinSprite();
engine::SpritePtr RoundedSprite(); // a rounded card, for buttons and tiles
engine::SpritePtr OutlineSprite(); // its edge only: a switch that is off

// A settings slider of `min`..`max` with its caption at the left, `y` from the top of `parent`.
engine::Slider* SettingSlider(engine::SceneObject& parent, const char* name, const char* caption, float y, float min,
                              float max);
// Sprites for the toggles: [0 on, 1 off].
std::vector<engine::SpritePtr> OnOffSprites();

// A coin icon and the balance beside it; the text is returned for the menu's coin list.
engine::Text* CoinCounter(engine::SceneObject& parent, glm::vec2 anchor, glm::vec2 position);

// A loading screen (AsynLoadingScreen on "MainMenu" and "GamePlay"), hidden until a load starts.
engine::SceneObject* BuildLoadingScreen(engine::SceneObject& canvas, const char* name, const char* caption);

} // namespace content::menu
