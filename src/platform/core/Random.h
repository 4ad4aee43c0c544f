#pragma once
// The engine's one random source, seeded by --seed, so a run with the same seed repeats.

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
  explicit Random(uint32_t seed = 0) : gen_(seed) {}
  void Seed(uint32_t seed) { gen_.seed(seed); }
  // An integer in [min, max), like a menu's pick from a list; min when the range is empty.
  int Range(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(gen_);
  }
  // A float in [min, max].
  float Range(float min, float max) {
    if (max <= min) return min;
    return std::uniform_real_distribution<float>(min, max)(gen_);
  }
  // A float in [0, 1].
  float Value() { return Range(0.f, 1.f); }
  // The next raw draw without taking it: where the sequence stands (run digests compare it).
  uint32_t PeekNext() const {
    std::mt19937 ahead = gen_;
    return static_cast<uint32_t>(ahead());
  }

private:
  std::mt19937 gen_;
};

} // namespace engine
