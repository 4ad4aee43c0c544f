#pragma once
// Physics layers: every scene object sits on one of 32 layers (SceneObject::layer()); masks select them.

#include <cstdint>

namespace engine {

constexpr int kLayerCount = 32;
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr int kIgnoreRaycastLayer = 2; // skipped by the default query mask
constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

// The mask bit of one layer (0 for a layer outside 0..31).
constexpr uint32_t LayerBit(int layer) { return layer >= 0 && layer < kLayerCount ? 1u << layer : 0u; }

} // namespace engine
