#pragma once
// FillBarHelpingScript: fills a bar over maxTimetoFill seconds and hides its own object once the
// bar is 95% full (the reload indicator).

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"

class FillBarHelpingScript : public engine::Component {
public:
  engine::Ref<engine::Image> reloadingBar;
  float maxTimetoFill = 1;
  float fillTime = 0;

  void OnFrame() override;
};
