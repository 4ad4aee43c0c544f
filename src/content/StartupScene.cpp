#include "content/StartupScene.h"

#include "audio/SoundManagerRig.h"
#include "content/Backdrop.h"
#include "content/MenuWidgets.h"
#include "menus/ConsentScript.h"
#include "menus/Consent_LogoScreen.h"
#include "menus/DisplaySetting.h"
#include "menus/MenuData.h"
#include "menus/MenuStyle.h"
#include "platform/core/Engine.h"
#include "services/AdsManager.h"
#include "services/ServicesSetup.h"

namespace content {

namespace {
using namespace menu;

void BuildLogo(engine::SceneObject& canvas) {
  engine::SceneObject* logo = ui::Box(canvas, "Logo", kCentre, {0, 150}, {640, 180});
  logo->AddComponent<Consent_LogoScreen>();
  Icon(*logo, "Star", StarSprite(), kCentre, {0, 40}, {96, 96}, kGold);
  engine::Text* name = ui::Label(*logo, "Name", "OUTPOST", kCentre, {0, -50}, {640, 100}, 84);
  name->color = {0.95f, 0.92f, 0.8f, 1};
}

// The dialog is the consent object's first child, as the consent script expects.
ConsentScript& BuildConsent(engine::SceneObject& canvas, const menus::ConsentTable& values) {
  engine::SceneObject* holder = ui::Panel(canvas, "Consent");
  holder->GetComponent<engine::Image>()->raycastTarget = false;
  auto* consent = holder->AddComponent<ConsentScript>();
  // The menu the player picked in the settings, when it is not the classic one.
  const int chosen = canvas.engine().scenes().IndexOf(MenuStyle::ChosenScene());
  consent->nextSceneIndex =
      MenuStyle::ChosenScene() == MenuStyle::kClassicScene || chosen < 0 ? values.nextSceneIndex : chosen;
  consent->PrivacyPolicyLink = values.privacyPolicyLink;
  consent->TermConditionsLink = values.termConditionsLink;

  engine::SceneObject* dialog = ui::Panel(*holder, "ConsentDialog", kShade);
  dialog->SetActive(false); // shown before the first frame unless accepted earlier
  engine::SceneObject* frame = Frame(*dialog, "Frame", kCentre, {0, -60}, {640, 250});
  engine::Text* text = ui::Label(*frame, "Text", values.text, kTop, {0, -60}, {600, 100}, 22);
  text->color = {0.92f, 0.92f, 0.9f, 1};
  MenuButton(*frame, "Yes", "YES", kBottom, {-110, 45}, {180, 56}, *consent, &ConsentScript::Yes);
  MenuButton(*frame, "No", "NO", kBottom, {110, 45}, {180, 56}, *consent, &ConsentScript::No, Look::Secondary);
  MenuButton(*frame, "Privacy", "Privacy Policy", kTopLeft, {110, -135}, {190, 36}, *consent,
             &ConsentScript::openPrivacyPolicy, Look::Secondary);
  MenuButton(*frame, "Terms", "Terms of Use", kTopRight, {-110, -135}, {190, 36}, *consent,
             &ConsentScript::openTermPolicy, Look::Secondary);
  return *consent;
}
} // namespace

void BuildStartupScene(engine::SceneBuild& build) {
  engine::data::Result<menus::MenuTable> table = menus::LoadMenuTable();
  if (!table) return build.Refuse(std::move(table.problems));
  engine::Scene& scene = build.scene();
  BuildSoundManager(scene);
  if (!BuildBackdrop(build)) return;
  scene.CreateObject("DisplaySettings")->AddComponent<DisplaySetting>(); // the stored frame-rate cap, at launch
  auto* canvas = ui::Canvas(scene, "Startup");
  BuildLogo(*canvas);
  ConsentScript& consent = BuildConsent(*canvas, table->consent);
  // The ad manager lives through every later scene (its configuration keeps it). It is the last
  // root: it leaves the scene's roots as the scene starts, which would skip the root after it.
  auto* ads = scene.CreateObject("AdsManager")->AddComponent<AdsManager>(InstalledAdsConfig().manager);
  ui::Bind(consent.onAccepted, *ads, &AdsManager::AcceptGDPR); // Yes also records the ad consent
  consent.problemText = ui::Label(*canvas, "Problem", "", kBottom, {0, 80}, {1200, 140}, 20);
  consent.problemText->color = {1, 0.55f, 0.45f, 1};
}

} // namespace content
