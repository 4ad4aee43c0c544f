#pragma once
// TdmKillFeed: the match HUD's list of who killed whom, newest on top. Each line stays a few
// seconds and fades; a line is coloured by the killer's team (light blue for ours, red for
// theirs). The rows are made by the scene; a kill only rewrites them.

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

#include <string>
#include <string_view>
#include <vector>

class TdmKillFeed : public engine::Component {
public:
  std::vector<engine::Ref<engine::Text>> rows; // top to bottom
  float lineTime = 5;                          // seconds a line stays, its last second fading

  // A kill: `killer` (empty for a death with no killer) took down `victim`; `byFriend` when the
  // killer is of the player's team.
  void Report(std::string_view killer, std::string_view victim, bool byFriend);

  void OnFrame() override;

  // The line shown in `row` ("" when empty).
  const std::string& line(size_t row) const;

private:
  struct Line {
    std::string text;
    bool byFriend = false;
    float age = 0;
  };
  void Show();
  std::vector<Line> lines_; // newest first, at most rows.size()
};
