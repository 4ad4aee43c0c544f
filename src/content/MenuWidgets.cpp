/*
 * Supplies the shared pieces of the menu: icons computed at run time, and helpers that combine
 * boxes, labels and components into buttons, frames, counters, sliders and loading screens. For an
 * icon, a shape function returns the coverage at a point, MaskSprite samples it into the alpha
 * channel of a white texture, and the widget's colour then tints it. A sprite is built on the
 * first request and shared afterwards. The widget helpers return the part the caller goes on to
 * fill or bind, which is not always the outermost object.
 */
#include "content/MenuWidgets.h"

#include "menus/AsynLoadingScreen.h"
#include "platform/ui/RectTransform.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace content::menu {

namespace {
constexpr glm::vec4 kRim{0.78f, 0.7f, 0.45f, 1.f};
constexpr glm::vec4 kBody{0.1f, 0.12f, 0.1f, 0.92f};
// Both the texture size and the width of the softened edge in Soft come from this value, so edges
// stay about a pixel wide if it changes.
constexpr int kIconPixels = 64;

// Primary leaves the switch and takes the last return, which also gives every other value a
// colour, so no path ends without one.
glm::vec4 ColourOf(Look look) {
  switch (look) {
  case Look::Secondary:
    return {0.28f, 0.31f, 0.33f, 0.97f};
  case Look::Danger:
    return {0.62f, 0.18f, 0.14f, 0.97f};
  case Look::Primary:
    break;
  }
  return {0.27f, 0.45f, 0.2f, 0.97f};
}

// A white sprite whose alpha is `coverage` at each pixel centre (in -1..1 both ways, y up).
engine::SpritePtr MaskSprite(const char* name, const std::function<float(glm::vec2)>& coverage) {
  auto texture = std::make_shared<engine::SpriteTexture>();
  texture->name = name;
  texture->width = texture->height = kIconPixels;
  // Four bytes per pixel, 16384 in all; the loop below writes each of them.
  texture->rgba.resize(kIconPixels * kIconPixels * 4);
  for (int y = 0; y < kIconPixels; ++y)
    for (int x = 0; x < kIconPixels; ++x) {
      // The half steps aim at pixel centres: column 0 gives x = -0.984, and row 0 gives y = 0.984,
      // so the first row of the texture is the top of the shape.
      const glm::vec2 p{(x + 0.5f) / kIconPixels * 2 - 1, 1 - (y + 0.5f) / kIconPixels * 2};
      uint8_t* px = &texture->rgba[(y * kIconPixels + x) * 4];
      px[0] = px[1] = px[2] = 255;
      // Clamped before the cast, since converting a float outside the byte range is undefined. A
      // coverage of 0.5 becomes 127.
      px[3] = static_cast<uint8_t>(std::clamp(coverage(p), 0.f, 1.f) * 255);
    }
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = name;
  sprite->texture = std::move(texture);
  sprite->rect = {0, 0, kIconPixels, kIconPixels};
  return sprite;
}

// Edge softening: 1 inside, 0 outside, over about a pixel.
float Soft(float signedDistance) { return std::clamp(0.5f - signedDistance * kIconPixels / 2, 0.f, 1.f); }

// Signed distance to a rounded box, negative inside. The box is shrunk by the radius, measured,
// and the radius taken off again: for a half size of 1 and a radius of 0.3, the point (1, 0) gives
// 0.3 - 0.3 = 0 and lies on the edge, while the corner (1, 1) gives about 0.12 and is outside.
float BoxDistance(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius) {
  const glm::vec2 q = glm::abs(p - centre) - half + glm::vec2(radius);
  return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.f) - radius;
}

// Five points: each fold of the angle is bounded by the edge from an outer to an inner corner.
float StarCoverage(glm::vec2 p) {
  constexpr float kOuter = 0.95f, kInner = 0.4f;
  const float sector = 2 * std::numbers::pi_v<float> / 5;
  // With x passed first, atan2 measures from the upward axis, and the absolute value mirrors left
  // onto right. The remainder folds all points of the star into one sector of 72 degrees, and the
  // next line folds that in half, so 50 degrees becomes 22.
  float a = std::fmod(std::abs(std::atan2(p.x, p.y)), sector); // 0 at the top point
  if (a > sector / 2) a = sector - a;
  const glm::vec2 q = glm::length(p) * glm::vec2(std::sin(a), std::cos(a));
  const glm::vec2 outer{0, kOuter}, inner = kInner * glm::vec2(std::sin(sector / 2), std::cos(sector / 2));
  const glm::vec2 edge = inner - outer, rel = q - outer;
  // The cross product divided by the edge length is the distance from the edge line, negative
  // towards the centre, which is the sign Soft expects for inside.
  return Soft((edge.x * rel.y - edge.y * rel.x) / glm::length(edge));
}

// A padlock: a rounded body, a shackle arch above it and a keyhole.
float LockCoverage(glm::vec2 p) {
  // The body reaches from y = -0.9 to 0.2. The shackle is a half ring above 0.2 with straight legs
  // down to -0.2, so the parts overlap and leave no seam.
  const float body = BoxDistance(p, {0, -0.35f}, {0.7f, 0.55f}, 0.12f);
  const float arch = p.y > 0.2f    ? std::abs(glm::length(p - glm::vec2(0, 0.2f)) - 0.42f) - 0.11f
                     : p.y > -0.2f ? std::abs(std::abs(p.x) - 0.42f) - 0.11f
                                   : 1.f; // the legs end inside the body
  const float keyhole = glm::length(p - glm::vec2(0, -0.3f)) - 0.13f;
  // The smaller distance joins body and shackle; subtracting the coverage of the keyhole cuts it
  // out, and the maximum keeps the result from going below zero.
  return std::max(Soft(std::min(body, arch)) - Soft(keyhole), 0.f);
}
} // namespace

// The static local is filled once, on the first call, and later calls hand out the same sprite.
// Changing it through one widget would change it for all.
engine::SpritePtr StarSprite() {
  static const engine::SpritePtr star = MaskSprite("MenuStar", StarCoverage);
  return star;
}
engine::SpritePtr LockSprite() {
  static const engine::SpritePtr lock = MaskSprite("MenuLock", LockCoverage);
  return lock;
}
engine::SpritePtr CoinSprite() {
  static const engine::SpritePtr coin = MaskSprite("MenuCoin", [](glm::vec2 p) {
    const float r = glm::length(p);
    return Soft(r - 0.92f) * (r > 0.62f && r < 0.72f ? 0.55f : 1.f); // a rim line inside the edge
  });
  return coin;
}
engine::SpritePtr RoundedSprite() {
  static const engine::SpritePtr card = MaskSprite("MenuCard", [](glm::vec2 p) {
    return Soft(BoxDistance(p, {0, 0}, {1, 1}, 0.3f));
  });
  return card;
}

engine::SpritePtr OutlineSprite() {
  // Coverage of the card minus that of the same card drawn in by 0.12 leaves a ring just under 4
  // texture pixels wide.
  static const engine::SpritePtr outline = MaskSprite("MenuOutline", [](glm::vec2 p) {
    const float d = BoxDistance(p, {0, 0}, {1, 1}, 0.3f);
    return Soft(d) - Soft(d + 0.12f); // a band inside the card's edge
  });
  return outline;
}

// Returns the inner body, so children are placed inside the rim. The rim is the parent of what is
// returned: switching off the body alone would leave the rim standing.
engine::SceneObject* Frame(engine::SceneObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position,
                           glm::vec2 size) {
  engine::SceneObject* rim = ui::Box(parent, std::move(name), anchor, position, size, kRim);
  engine::SceneObject* body = ui::Panel(*rim, "Body", kBody);
  body->GetComponent<engine::RectTransform>()->Stretch(glm::vec2(3), glm::vec2(3));
  return body;
}

// Children added after this call are inactive in the scene until the screen is shown, so a
// component search during the build must ask for inactive objects too.
engine::SceneObject* Screen(engine::SceneObject& parent, std::string name) {
  engine::SceneObject* screen = ui::Panel(parent, std::move(name), kShade);
  screen->SetActive(false);
  return screen;
}

engine::Text* Title(engine::SceneObject& parent, std::string text) {
  engine::SceneObject* bar = ui::Box(parent, "TitleBar", kTop, {0, -36}, {560, 56}, {0.05f, 0.06f, 0.05f, 0.85f});
  engine::Text* title = ui::Label(*bar, "Title", std::move(text), kCentre, {0, 0}, {540, 52}, 36);
  title->color = kGold;
  return title;
}

// Binds no action, which is left to the caller. The caption is 0.42 of the button's height and at
// most 26, so a height of 44 gives about 18.5 and the cap applies from about 62. The text child is
// made even for an empty caption.
engine::Button* MenuButton(engine::SceneObject& parent, std::string name, std::string caption, glm::vec2 anchor,
                           glm::vec2 position, glm::vec2 size, Look look) {
  engine::SceneObject* box = ui::Box(parent, std::move(name), anchor, position, size, ColourOf(look));
  box->GetComponent<engine::Image>()->sprite = RoundedSprite();
  auto* button = box->AddComponent<engine::Button>();
  button->pressedColor = {0.62f, 0.62f, 0.62f, 1};
  button->disabledColor = {0.55f, 0.55f, 0.55f, 0.45f};
  ui::Label(*box, "Caption", std::move(caption), kCentre, {0, 0}, size, std::min(26.f, size.y * 0.42f));
  return button;
}

engine::Image* Icon(engine::SceneObject& parent, std::string name, engine::SpritePtr sprite, glm::vec2 anchor,
                    glm::vec2 position, glm::vec2 size, glm::vec4 colour) {
  engine::SceneObject* box = ui::Box(parent, std::move(name), anchor, position, size);
  auto* image = box->AddComponent<engine::Image>();
  image->sprite = std::move(sprite);
  image->color = colour;
  // Icons often lie on buttons; as raycast targets they would catch the tap meant for the button
  // below.
  image->raycastTarget = false;
  return image;
}

// Returns the text and not the box, because the number is what the menu has to update; it reads 0
// until then.
engine::Text* CoinCounter(engine::SceneObject& parent, glm::vec2 anchor, glm::vec2 position) {
  engine::SceneObject* box = ui::Box(parent, "Coins", anchor, position, {200, 44}, {0, 0, 0, 0.6f});
  box->GetComponent<engine::Image>()->sprite = RoundedSprite();
  Icon(*box, "CoinIcon", CoinSprite(), {0, 0.5f}, {24, 0}, {32, 32}, kGold);
  engine::Text* text = ui::Label(*box, "Balance", "0", kCentre, {18, 0}, {150, 40}, 26);
  text->color = kGold;
  return text;
}

// A loading screen over everything, hidden until a load starts.
engine::SceneObject* BuildLoadingScreen(engine::SceneObject& canvas, const char* name, const char* caption) {
  // Fully opaque, unlike the shade of the other screens, so nothing of the menu shows through
  // during a load.
  engine::SceneObject* screen = ui::Panel(canvas, name, {0.04f, 0.05f, 0.04f, 1});
  screen->SetActive(false);
  auto* loader = screen->AddComponent<AsynLoadingScreen>();
  // Scenes are named by plain strings, so renaming one means changing it here as well; the
  // compiler will not notice a mismatch.
  loader->MainMenuSceneName = "MainMenu";
  loader->GamePlaySceneName = "GamePlay";
  engine::Text* title = ui::Label(*screen, "Title", caption, kCentre, {0, 120}, {900, 80}, 48);
  title->color = kGold;
  // Created before the bar and 4 units larger both ways, so it remains visible as a border of 2
  // around the fill.
  ui::Box(*screen, "BarBack", kCentre, {0, -160}, {604, 24}, {0.2f, 0.2f, 0.2f, 1});
  loader->LoadingFillImage = ui::FillBar(*screen, "Bar", kCentre, {0, -160}, {600, 20}, {0.45f, 0.75f, 0.3f, 1});
  loader->LoadingPercentageText = ui::Label(*screen, "Status", "", kCentre, {0, -205}, {800, 40}, 24);
  loader->LoadingRotator = Icon(*screen, "Spinner", StarSprite(), kCentre, {0, -20}, {72, 72}, kGold);
  return screen;
}

// The caption spans 20 to 200 from the left edge and the track 210 to 510, so a longer caption
// would run into the track. The slider gets the rectangles of its fill and handle, through which
// it can show its value.
engine::Slider* SettingSlider(engine::SceneObject& parent, const char* name, const char* caption, float y, float min,
                              float max) {
  ui::Label(parent, std::string(name) + "Caption", caption, {0, 1}, {110, y}, {180, 40}, 22);
  engine::SceneObject* track = ui::Box(parent, name, {0, 1}, {360, y}, {300, 16}, {0.25f, 0.25f, 0.25f, 1});
  auto* slider = track->AddComponent<engine::Slider>();
  slider->minValue = min;
  slider->maxValue = max;
  engine::SceneObject* fill = ui::Box(*track, "Fill", {0, 0.5f}, {0, 0}, {0, 16}, {0.45f, 0.7f, 0.3f, 1});
  fill->GetComponent<engine::RectTransform>()->Stretch();
  slider->fillRect = fill->GetComponent<engine::RectTransform>();
  engine::SceneObject* handle = ui::Box(*track, "Handle", {0, 0.5f}, {0, 0}, {26, 34}, {0.9f, 0.88f, 0.8f, 1});
  handle->GetComponent<engine::Image>()->sprite = RoundedSprite();
  slider->handleRect = handle->GetComponent<engine::RectTransform>();
  return slider;
}

// The order is part of the result: the filled sprite stands for on at index 0, the outline for off
// at index 1.
std::vector<engine::SpritePtr> OnOffSprites() { return {RoundedSprite(), OutlineSprite()}; }

} // namespace content::menu
