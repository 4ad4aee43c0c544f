/*
 * Folds the stored preferences, two scenes and the random source's next value into one 64-bit
 * number. All of it passes through a single Digest whose hash depends on byte order, so reordering
 * the calls, or the fields within them, changes every digest. Preferences are sorted and
 * floating-point values rounded before they go in.
 */
#include "app/StateHash.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/store/PreferenceStore.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace outpost {

namespace {

constexpr double kPositionStep = 1e-3; // metres
constexpr double kFloatStep = 1e-4;    // stored floats (volumes, sensitivities)

// 64-bit FNV-1a over a canonical byte stream: lengths before strings, integers as 8 bytes.
class Digest {
public:
  void Bytes(const void* data, size_t size) {
    for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ static_cast<const uint8_t*>(data)[i]) * kPrime;
  }
  // Shifting the bytes out lowest first keeps the result independent of the machine's byte order.
  void Int(int64_t v) {
    for (int i = 0; i < 8; ++i) {
      const uint8_t byte = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
      Bytes(&byte, 1);
    }
  }
  // Without the length, "ab" then "c" would feed the same bytes as "a" then "bc".
  void Text(std::string_view s) {
    Int(static_cast<int64_t>(s.size()));
    Bytes(s.data(), s.size());
  }
  // Rounds to the nearest whole step: at 1e-3, both 1.2341 and 1.2344 become 1234. Close values on
  // either side of a halfway point still come out different.
  void Quantised(double v, double step) { Int(std::llround(v / step)); }
  uint64_t value() const { return hash_; }

private:
  static constexpr uint64_t kPrime = 0x100000001b3ull;
  uint64_t hash_ = 0xcbf29ce484222325ull;
};

void AddStore(Digest& d, const engine::PreferenceStore& prefs) {
  std::vector<const engine::prefs::ValueMap::value_type*> entries;
  for (const auto& entry : prefs.values()) entries.push_back(&entry);
  // Sorting by key keeps the map's own iteration order out of the hash.
  std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
  d.Int(static_cast<int64_t>(entries.size()));
  for (const auto* entry : entries) {
    const engine::prefs::StoredValue& v = entry->second;
    d.Text(entry->first);
    // The kind keeps equal numbers apart: Int 10000 and Float 1.0 (1.0 / 1e-4) would otherwise
    // both feed 10000.
    d.Int(static_cast<int64_t>(v.kind));
    switch (v.kind) {
    case engine::prefs::Kind::Int:
      d.Int(v.intValue);
      break;
    case engine::prefs::Kind::Float:
      d.Quantised(v.floatValue, kFloatStep);
      break;
    case engine::prefs::Kind::Text:
      d.Text(v.text);
      break;
    }
  }
}

// Depth first, parents before children, in creation order; inactive branches are left out.
void AddObject(Digest& d, engine::SceneObject& o) {
  if (o.isDestroyed() || !o.activeSelf()) return;
  d.Text(o.name());
  const glm::vec3 p = o.transform.position();
  for (int axis = 0; axis < 3; ++axis) d.Quantised(p[axis], kPositionStep);
  for (int i = 0; i < o.transform.childCount(); ++i) AddObject(d, o.transform.GetChild(i)->object());
}

void AddScene(Digest& d, const engine::Scene& scene) {
  d.Text(scene.name());
  for (const auto& root : scene.roots()) AddObject(d, *root);
}

} // namespace

uint64_t StateHash(engine::Engine& engine, const engine::PreferenceStore& prefs) {
  Digest d;
  AddStore(d, prefs);
  AddScene(d, engine.activeScene());
  AddScene(d, engine.persistentScene());
  d.Int(engine.random().PeekNext());
  return d.value();
}

std::string StateHashText(uint64_t hash) { return fmt::format("{:016x}", hash); }

} // namespace outpost
