/*
 * Turns tdm.json into a MatchSettings: the single fields first, then both teams through one shared
 * reader, after which the document's Finish makes the result that is returned.
 */
#include "modes/MatchSettings.h"

#include "platform/data/Assets.h"

namespace {
using engine::data::Range;
using engine::data::Record;

constexpr Range kMatchSeconds{10, 3600}, kNoticeSeconds{0, 30};
constexpr Range kTeamSize{1, 32};

void ReadTeam(Record root, std::string_view field, std::vector<MatchFighter>& team, bool friends) {
  root.List(field, [&](Record r) {
    // The reference holds only until the next emplace_back, which may move the elements, so it is
    // used within this one call.
    MatchFighter& f = team.emplace_back();
    r.Required("name", f.name);
    r.Required("path", f.path);
    if (friends) r.Optional("followPlayer", f.followPlayer);
  });
  // A team needs 1 to 32 fighters, and either breach is reported against the list's own field: 33
  // entries give "more than 32 fighters".
  if (team.empty()) root.Problem(field, "no fighters");
  if (team.size() > static_cast<size_t>(kTeamSize.max))
    root.Problem(field, "more than " + std::to_string(static_cast<int>(kTeamSize.max)) + " fighters");
}
} // namespace

engine::data::Result<MatchSettings> LoadMatchSettings() {
  engine::data::Document doc = engine::OpenAsset("tdm.json");
  return LoadMatchSettings(doc);
}

engine::data::Result<MatchSettings> LoadMatchSettings(engine::data::Document& doc) {
  MatchSettings s;
  Record root = doc.Root();
  root.Required("arena", s.arena);
  root.Required("matchTime", s.matchTime, kMatchSeconds);
  root.Required("respawnNotice", s.respawnNotice, kNoticeSeconds);
  root.Required("friendKind", s.friendKind);
  root.Required("enemyKind", s.enemyKind);
  ReadTeam(root, "friends", s.friends, true);
  ReadTeam(root, "enemies", s.enemies, false);
  return doc.Finish(std::move(s));
}
