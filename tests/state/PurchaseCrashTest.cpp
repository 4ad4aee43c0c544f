// A purchase is all or nothing: the game killed at any point around it never leaves the coins
// spent without the gun, nor the gun without its coins.

#include "store/StoreTestKit.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>

namespace {

using namespace store_test;

// As purchase_crash_child pays and spends them.
constexpr int kStartCoins = 1000000;
constexpr int kPrice = 10;
// Only bounds a child that stopped making progress; no assertion depends on how fast it runs.
constexpr auto kPatience = std::chrono::seconds(60);

// What the file says was bought: guns 1..count, and the coins left.
struct Bought {
  int guns = 0;
  std::string problem; // empty when the file is consistent
};

Bought ReadPurchases(const fs::path& file) {
  Bought b;
  if (!fs::exists(file)) return b;
  const RawRows rows = ReadRawRows(file);
  int gunRows = 0;
  for (const auto& [key, value] : rows)
    if (key.starts_with("Gun") && key != "Gun0") ++gunRows;
  while (rows.contains("Gun" + std::to_string(b.guns + 1))) ++b.guns;
  if (gunRows != b.guns) b.problem += "the guns owned are not 1.." + std::to_string(b.guns) + "; ";
  const auto coins = rows.find("Coins");
  if (!rows.contains("StartCoins")) {
    if (coins != rows.end() || b.guns > 0) b.problem += "coins or guns without the start grant; ";
    return b;
  }
  const std::string want = "i:" + std::to_string(kStartCoins - kPrice * b.guns);
  if (coins == rows.end() || coins->second != want)
    b.problem += "coins " + (coins == rows.end() ? "absent" : coins->second) + " for " + std::to_string(b.guns) +
                 " guns, want " + want + "; ";
  return b;
}

struct KillPoint {
  std::string phase; // where the child stops: after the coins, after the gun, after the frame; or never
  int purchase;      // this run's purchase it stops at (for "none": kill once it is durable)
};

TEST(PurchaseCrash, AKilledGameNeverKeepsCoinsSpentWithoutTheGun) {
  TempDir dir;
  const auto file = dir / "prefs.sqlite3";
  // Each point is reached by the child's own progress, not by a clock, and every check below
  // holds whatever the timing.
  std::vector<KillPoint> points;
  for (int round = 0; round < 6; ++round)
    for (const char* phase : {"coins", "gun", "frame", "none"}) points.push_back({phase, 1 + round % 3});

  int guns = 0;
  for (const KillPoint& point : points) {
    SCOPED_TRACE(point.phase + " at purchase " + std::to_string(point.purchase) + ", " + std::to_string(guns) +
                 " guns before");
    Child child({PURCHASE_CRASH_CHILD, file.string(), point.phase, std::to_string(point.purchase)});
    const std::string awaited = point.phase == "none" ? "durable " + std::to_string(point.purchase) : "paused";
    ASSERT_TRUE(child.ReadUntil([&](const std::string& out) { return out.find(awaited + "\n") != std::string::npos; },
                                std::chrono::steady_clock::now() + kPatience))
        << "the child never got there: " << child.Output();
    child.Kill();
    const int status = child.Wait();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended on its own: " << status;

    ASSERT_EQ(IntegrityCheck(file), "ok");
    const Bought now = ReadPurchases(file);
    ASSERT_EQ(now.problem, "") << "a purchase is on disk by halves";
    ASSERT_GE(now.guns, guns) << "purchases went back";
    if (point.phase == "none") {
      EXPECT_GE(now.guns, guns + point.purchase) << "a purchase the store reported saved is gone";
    } else if (point.phase == "frame") {
      EXPECT_LE(now.guns, guns + point.purchase);
    } else {
      EXPECT_LE(now.guns, guns + point.purchase - 1) << "a flush reached the disk before its frame ended";
    }
    guns = now.guns;
  }
  EXPECT_GT(guns, 0);
}

} // namespace
