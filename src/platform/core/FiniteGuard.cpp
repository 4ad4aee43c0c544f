/*
 * Counts refused non-finite values per call site and, while a test has it armed, replaces values
 * with bad ones on purpose. WarnNonFinite raises a site's count in one fixed table under its
 * mutex, and that count alone decides whether a line is logged. KeepFinite runs each setting
 * through AcceptFinite, which calls Inject first while armed and reaches WarnNonFinite only on a
 * failed check.
 */
#include "platform/core/FiniteGuard.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <mutex>
#include <random>

namespace engine {

namespace {

struct Site {
  const char* file = nullptr;
  uint32_t line = 0;
  uint64_t refusals = 0;
};

// Sites past the table's end share its last row.
constexpr size_t kSites = 128;

struct SiteTable {
  std::mutex mutex; // a navigation bake refuses on its worker thread
  std::array<Site, kSites> sites{};
  size_t used = 0;

  // The caller must hold the mutex. A new site takes the next free row and keeps the file pointer,
  // not a copy, so the text must outlive the table. Once all 128 rows are used, a new site is
  // counted on the 128th, under that row's file and line.
  Site& Find(CallSite where) {
    for (size_t i = 0; i < used; ++i)
      if (sites[i].line == where.line && std::strcmp(sites[i].file, where.file) == 0) return sites[i];
    if (used == kSites) return sites[kSites - 1];
    sites[used] = {where.file, where.line, 0};
    return sites[used++];
  }
};

SiteTable& Table() {
  static SiteTable table;
  return table;
}

// The site's path from the source folder on: "player/WeaponBehavior.cpp", not the build's path.
std::string_view ShortFile(const char* file) {
  const std::string_view path(file);
  const size_t src = path.rfind("src/");
  return src == std::string_view::npos ? path : path.substr(src + 4);
}

// n must be at least 1, as zero would loop forever; the caller passes a count it has just raised.
// 100 reduces to 1 and passes, 20 stops at 2 and fails.
bool PowerOfTen(uint64_t n) {
  while (n % 10 == 0) n /= 10;
  return n == 1;
}

struct Injector {
  std::mt19937 random;
  std::bernoulli_distribution hit{0};
  uint64_t injected = 0;

  float Bad() {
    constexpr float kBad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()};
    return kBad[random() % 3];
  }
  template <typename V> bool Maybe(V& v, int components) {
    if (!hit(random)) return false;
    v[static_cast<int>(random() % static_cast<unsigned>(components))] = Bad();
    ++injected;
    return true;
  }
};

Injector& TheInjector() {
  static Injector injector;
  return injector;
}

} // namespace

void WarnNonFinite(std::string_view layer, std::string_view what, std::string_view on, CallSite where) {
  SiteTable& table = Table();
  uint64_t refusals = 0;
  {
    // The count is copied out so that the lock is released before the formatting and logging.
    std::lock_guard lock(table.mutex);
    refusals = ++table.Find(where).refusals;
  }
  if (!PowerOfTen(refusals)) return;
  const std::string_view file = ShortFile(where.file);
  const std::string object = on.empty() ? std::string() : fmt::format(" on '{}'", on);
  if (refusals == 1)
    log::Warn("{}: non-finite {} refused{} ({}:{})", layer, what, object, file, where.line);
  else
    log::Warn("{}: non-finite {} refused {} times from {}:{} (last{})", layer, what, refusals, file, where.line,
              object.empty() ? std::string(" with no object") : object);
}

uint64_t NonFiniteRefusals(CallSite where) {
  SiteTable& table = Table();
  std::lock_guard lock(table.mutex);
  // Searches without Find, so that asking about an unknown site does not take up a row.
  for (size_t i = 0; i < table.used; ++i)
    if (table.sites[i].line == where.line && std::strcmp(table.sites[i].file, where.file) == 0)
      return table.sites[i].refusals;
  return 0;
}

void KeepFinite(std::initializer_list<KeptSetting> settings, std::string_view layer, std::string_view on,
                CallSite where) {
  // The members are references, so a restore writes the caller's own float and undoes an injected
  // value too.
  for (const KeptSetting& s : settings)
    if (AcceptFinite(layer, s.what, on, where, s.value))
      s.lastGood = s.value;
    else
      s.value = s.lastGood;
}

namespace faults {

bool armed = false;

void ArmNonFinite(double rate, uint32_t seed) {
  Injector& injector = TheInjector();
  injector.random.seed(seed);
  injector.hit = std::bernoulli_distribution(std::clamp(rate, 0.0, 1.0));
  injector.injected = 0;
  armed = true;
}

void DisarmNonFinite() { armed = false; }

uint64_t nonFiniteInjected() { return TheInjector().injected; }

bool Inject(float& f) {
  Injector& injector = TheInjector();
  if (!injector.hit(injector.random)) return false;
  f = injector.Bad();
  ++injector.injected;
  return true;
}

bool Inject(glm::vec3& v) { return TheInjector().Maybe(v, 3); }
bool Inject(glm::quat& q) { return TheInjector().Maybe(q, 4); }

} // namespace faults

} // namespace engine
