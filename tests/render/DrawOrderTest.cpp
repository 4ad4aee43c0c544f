// The opaque pass's order: ordinary draws before skinned ones, grouped by material in the order
// the frame met them, nearest first within a material; material numbers stay dense and stable
// within a frame however many materials it meets.

#include "platform/render/DrawOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using engine::DrawKey;
using engine::DrawOrder;
using engine::Material;
using engine::MaterialNumbers;

TEST(DrawOrderTest, SortsSkinnedLastThenByMaterialMetThenNearestFirst) {
  std::array<Material, 3> materials;
  struct Draw {
    bool skinned;
    int material;
    float distance;
  };
  // Given in the order the frame meets them; `source` is the index here.
  const std::vector<Draw> draws = {
      {false, 1, 30}, {true, 0, 2},  {false, 0, 900}, {false, 1, 0.25f}, {false, 0, 0},
      {true, 2, 1},   {false, 1, 5}, {true, 0, 0.5f}, {false, 2, 7},     {false, 0, 1.5f},
  };
  MaterialNumbers numbers;
  numbers.NewFrame();
  std::vector<DrawOrder> order;
  for (uint32_t i = 0; i < draws.size(); ++i) {
    const Draw& d = draws[i];
    order.push_back(
        {DrawKey(d.skinned, numbers.Of(&materials[static_cast<size_t>(d.material)]), d.distance), d.distance, i});
  }
  std::sort(order.begin(), order.end());
  std::vector<uint32_t> sources;
  for (const DrawOrder& o : order) sources.push_back(o.source);
  // Material 1 was met first, then 0, then 2.
  EXPECT_EQ(sources, (std::vector<uint32_t>{3, 6, 0, 4, 9, 2, 8, 7, 1, 5}));
}

TEST(DrawOrderTest, DistancesOrderAcrossTheirWholeRangeAndNegativeCountsAsZero) {
  const std::vector<float> ascending = {0.f, 1e-6f, 0.01f, 0.5f, 0.5001f, 1.f, 2.f, 3.99f, 4.f, 250.f, 1e5f};
  for (size_t i = 0; i + 1 < ascending.size(); ++i) {
    EXPECT_LT(DrawKey(false, 7, ascending[i]), DrawKey(false, 7, ascending[i + 1])) << ascending[i];
    // The material outranks any distance, and the skinned flag outranks the material.
    EXPECT_LT(DrawKey(false, 6, ascending[i + 1]), DrawKey(false, 7, ascending[i]));
    EXPECT_LT(DrawKey(false, 1u << 30, ascending[i + 1]), DrawKey(true, 0, ascending[i]));
  }
  EXPECT_EQ(DrawKey(false, 3, -2.f), DrawKey(false, 3, 0.f));
}

TEST(DrawOrderTest, MaterialsAreNumberedDenselyPerFrameAndKeepTheirNumberWithinIt) {
  std::vector<Material> materials(1500); // more than the first table holds
  MaterialNumbers numbers;
  for (int frame = 0; frame < 2; ++frame) {
    numbers.NewFrame();
    // The second frame meets them backwards: numbers follow the meeting, not the address.
    for (size_t i = 0; i < materials.size(); ++i) {
      const size_t m = frame == 0 ? i : materials.size() - 1 - i;
      ASSERT_EQ(numbers.Of(&materials[m]), i) << "frame " << frame;
    }
    for (size_t i = 0; i < materials.size(); i += 97) {
      const size_t m = frame == 0 ? i : materials.size() - 1 - i;
      EXPECT_EQ(numbers.Of(&materials[m]), i) << "frame " << frame;
    }
  }
}

} // namespace
