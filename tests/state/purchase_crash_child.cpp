// Helper process for the purchase crash test.
//
//   purchase_crash_child FILE PHASE N
//     Runs the game's frames on the store at FILE and buys one gun a frame the way the gun shop
//     does (DeductCoins, then SetGunUnlock), from the first gun the file does not own. The start
//     grant pays kStartCoins once per file. After each frame it prints "durable K" once the
//     store has committed the frame of this run's K-th purchase.
//     PHASE says where it stops for good, at this run's N-th purchase: "coins" after its coins
//     are flushed, "gun" after its gun is flushed, "frame" once its frame has ended; it prints
//     "paused" there. With "none" it never stops.

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/store/StoreSystem.h"
#include "state/GameManager.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kStartCoins = 1000000;
constexpr int kPrice = 10;

void Print(const std::string& line) {
  const std::string text = line + "\n";
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

[[noreturn]] void Pause() {
  // Time for the store thread to commit whatever it was handed, so a flush that escaped its
  // frame would be on disk when the test kills us.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  Print("paused");
  for (;;) pause();
}

struct Plan {
  std::string phase;
  int stopAt = 0;
};

// The gun shop's purchase, once a frame.
class GunBuyer : public engine::Component {
public:
  GunBuyer(Plan plan, int firstGun) : plan_(std::move(plan)), nextGun_(firstGun) {}
  void OnFrame() override {
    ++bought;
    GameManager& gm = GameManager::Instance();
    gm.DeductCoins(kPrice);
    StopIf("coins");
    gm.SetGunUnlock(std::to_string(nextGun_++));
    StopIf("gun");
  }
  void StopIf(std::string_view phase) const {
    if (plan_.phase == phase && bought == plan_.stopAt) Pause();
  }
  int bought = 0;

private:
  Plan plan_;
  int nextGun_;
};

} // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s FILE coins|gun|frame|none N\n", argv[0]);
    return 1;
  }
  const Plan plan{argv[2], std::atoi(argv[3])};
  engine::Engine engine;
  engine::PreferenceStore& prefs = engine.AddSystem<engine::StoreSystem>(std::filesystem::path(argv[1])).prefs();
  if (!prefs.persistent()) return 2;
  GameManager& gm = GameManager::Instance();
  gm.SetCoinsOnStart(kStartCoins);
  int firstGun = 1;
  while (gm.GetGunUnlock(std::to_string(firstGun)) > 0) ++firstGun;
  auto* buyer = engine.CreateObject("GunShop")->AddComponent<GunBuyer>(plan, firstGun);

  std::vector<uint64_t> frameTickets; // the last ticket of each purchase's frame
  size_t reported = 0;
  for (;;) {
    engine.RunFrame(1.f / 60.f);
    frameTickets.push_back(prefs.Flush()); // nothing new since the gun: its ticket
    buyer->StopIf("frame");
    for (const uint64_t durable = prefs.DurableTicket();
         reported < frameTickets.size() && frameTickets[reported] <= durable;)
      Print("durable " + std::to_string(++reported));
  }
}
