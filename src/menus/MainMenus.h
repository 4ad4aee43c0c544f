#pragma once
// MainMenus: the alternate main menu. It works on the preference store directly: the cash
// balance, a solo or squad choice, extra health bought with cash, all sound on or off, a story
// panel until the player ticks it away, rating, an exit dialog, and play through the loading
// screen.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

#include <array>
#include <string>

class AsynLoadingScreen;

class MainMenus : public engine::Component {
public:
  static constexpr int kHealthPrice = 2000;
  static constexpr int kHealthStep = 20;
  static constexpr int kFullHealth = 100;
  static constexpr int kStartHealth = 40;
  static constexpr float kPopupSeconds = 2;
  static constexpr float kExitReopenSeconds = 2;
  static constexpr int kFreeCoinsPresses = 21;

  std::string QuitGame;
  engine::Ref<AsynLoadingScreen> loadingScreen;
  engine::Ref<engine::SceneObject> ExitDialogue;
  engine::Ref<engine::SceneObject> StoryPanel;
  engine::Ref<engine::SceneObject> StoryButton, PlayButton;
  bool check = false;
  bool Sound_Check = true;
  engine::Ref<engine::Image> Sound_Btn, tick;
  engine::SpritePtr Sound_On, Sound_Off;
  engine::Ref<engine::Slider> HealthBar, Sensitivity;
  engine::Ref<engine::Text> HealthTxt, Popup, Cash;
  engine::Ref<engine::SceneObject> HealthDialogue, PopupObj, SettingsPanel;
  int clicks = 0;
  std::array<engine::Ref<engine::SceneObject>, 2> onoff; // [shown while sound is on, while off]
  bool adCalled = false;

  void OnFirstFrame() override;
  void OnFrame() override;

  // Bound to the menu's buttons.
  void Play();
  void SoloMode();
  void SquadMode();
  void Exit_Dialogue();
  void Exit_No();
  void Exit_Yes();
  void ShowSettingsPanel();
  void CloseSettingsPanel();
  void HealthAdd();
  void IncreaseHealth();
  void NoHealth();
  void Sound();
  void sens();
  void clickCheckBox();
  void GSbutton();
  void Rate_Us();
  void Promotion(const std::string& link);
  void FreeCoins();
  void RewardVideo() {}

private:
  void ShowHealth();
  void ShowSoundState();
  engine::Sequence ClearAdCalled();
  engine::Sequence HidePopup();
};
