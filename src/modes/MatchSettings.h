#pragma once
// A team-deathmatch match as data (tdm.json): the arena it is fought in, the match time, how long
// the respawn notice counts, the kinds the two teams are made of and every fighter with the
// patrol path he walks (and, for friends, whether he follows the player).

#include "platform/data/Document.h"

#include <string>
#include <vector>

struct MatchFighter {
  std::string name; // what the kill feed calls him
  std::string path; // a waypoint path of the arena, by name
  bool followPlayer = false;
};

struct MatchSettings {
  std::string arena;                 // environments/<arena>.json
  float matchTime = 0;               // seconds (GamePlayHandlerTMD.tDMTime)
  float respawnNotice = 0;           // seconds the respawn notice counts: the player's respawn wait
  std::string friendKind, enemyKind; // enemy kinds of enemies.json
  std::vector<MatchFighter> friends, enemies;
};

engine::data::Result<MatchSettings> LoadMatchSettings();
// The same from a document already open (tests).
engine::data::Result<MatchSettings> LoadMatchSettings(engine::data::Document& doc);
