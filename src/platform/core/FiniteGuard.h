#pragma once
// The guard at the edge of the physics and navigation libraries: no NaN or infinity from game code
// reaches Bullet or Detour. A guarded call checks its numbers, and on a non-finite one refuses
// (or keeps its last good value) and warns, at most a few times per call site: the first refusal
// from a site is logged with the site, later ones are counted and logged again at the 10th, 100th,
// 1000th, ... A fixed table holds the sites, so a refusal allocates nothing but its rare log line.
//
// A test hook rides on the same checks: while armed, about `rate` of the values passing a guard
// are replaced by NaN or an infinity before the check, so a long run shows every guard holding
// the world finite. Unarmed it costs one branch.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace engine {

// The caller's file and line, taken by a default argument: `void Raycast(..., CallSite where = {})`.
struct CallSite {
  constexpr CallSite(const char* file = __builtin_FILE(), uint32_t line = __builtin_LINE()) : file(file), line(line) {}
  const char* file;
  uint32_t line;
};

inline bool IsFinite(float f) { return std::isfinite(f); }
inline bool IsFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool IsFinite(const glm::quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Logs a refusal of a non-finite `what` (on the object `on`, when given) from `where`, rate-limited
// per call site as above. `layer` names the library's side: "physics", "navigation".
void WarnNonFinite(std::string_view layer, std::string_view what, std::string_view on, CallSite where);
// How many refusals `where` has had (tests).
uint64_t NonFiniteRefusals(CallSite where);

namespace faults {
// Arms the injection: from now on about `rate` (0..1) of the guarded values turn non-finite, from
// a source seeded with `seed`. Disarm stops it.
void ArmNonFinite(double rate, uint32_t seed);
void DisarmNonFinite();
// Values replaced since the last Arm.
uint64_t nonFiniteInjected();
bool Inject(float& f);
bool Inject(glm::vec3& v);
bool Inject(glm::quat& q);
extern bool armed;
} // namespace faults

// The guard: passes `values` through the injection hook, then checks them. True when all are
// finite; otherwise one rate-limited warning for `where` and false.
template <typename... Values>
bool AcceptFinite(std::string_view layer, std::string_view what, std::string_view on, CallSite where,
                  Values&... values) {
  if (faults::armed) (faults::Inject(values), ...);
  if ((IsFinite(values) && ...)) return true;
  WarnNonFinite(layer, what, on, where);
  return false;
}

// A setting game code writes directly, and its last good value.
struct KeptSetting {
  float& value;
  float& lastGood;
  std::string_view what;
};
// Each non-finite setting is put back to its last good value (warned as above), each finite one
// becomes the last good.
void KeepFinite(std::initializer_list<KeptSetting> settings, std::string_view layer, std::string_view on,
                CallSite where);

} // namespace engine
