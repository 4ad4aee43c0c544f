/*
 * Keeps recent kills in lines_, where index i belongs to rows[i]. A report or an expiry rewrites
 * the rows through Show, while each frame ages the lines and sets their alpha.
 */
#include "modes/TdmKillFeed.h"

#include "platform/core/Engine.h"

#include <algorithm>
#include <fmt/format.h>

namespace {
constexpr glm::vec4 kOurs{0.55f, 0.8f, 1.f, 1.f}, kTheirs{1.f, 0.4f, 0.35f, 1.f};
constexpr float kFadeTime = 1;
} // namespace

void TdmKillFeed::Report(std::string_view killer, std::string_view victim, bool byFriend) {
  if (rows.empty()) return;
  Line line{killer.empty() ? fmt::format("{} fell", victim) : fmt::format("{}  >  {}", killer, victim), byFriend};
  // Dropping the oldest before the insert keeps lines_ no longer than rows, which OnFrame relies
  // on when it indexes rows.
  if (lines_.size() >= rows.size()) lines_.pop_back();
  lines_.insert(lines_.begin(), std::move(line));
  Show();
}

void TdmKillFeed::OnFrame() {
  if (lines_.empty()) return;
  const float dt = engine().time().deltaTime;
  for (Line& l : lines_) l.age += dt;
  const size_t before = lines_.size();
  std::erase_if(lines_, [this](const Line& l) { return l.age >= lineTime; });
  if (lines_.size() != before) Show();
  // With lineTime 5, a line aged 4.25 shows at alpha 0.75. This follows Show, which resets alpha
  // to 1.
  for (size_t i = 0; i < lines_.size(); ++i)
    if (engine::Text* t = rows[i].Get()) t->color.a = std::clamp((lineTime - lines_[i].age) / kFadeTime, 0.f, 1.f);
}

void TdmKillFeed::Show() {
  for (size_t i = 0; i < rows.size(); ++i) {
    engine::Text* t = rows[i].Get();
    if (!t) continue;
    if (i < lines_.size()) {
      t->text = lines_[i].text;
      t->color = lines_[i].byFriend ? kOurs : kTheirs;
    } else {
      t->text.clear();
    }
  }
}

const std::string& TdmKillFeed::line(size_t row) const {
  static const std::string none;
  return row < lines_.size() ? lines_[row].text : none;
}
