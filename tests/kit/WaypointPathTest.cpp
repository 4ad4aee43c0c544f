// WaypointPath: a route is its children in order, read again on Refresh.
#include "platform/kit/WaypointPath.h"

#include "support/HeadlessEngine.h"

namespace {

using testing_support::HeadlessEngine;
using WaypointPathTest = HeadlessEngine;

TEST_F(WaypointPathTest, PointsAreTheChildrenInOrder) {
  engine::SceneObject* route = Make("TDMWaypoints");
  for (const char* name : {"Gate", "Tower", "Well"}) route->CreateChild(name);
  auto* path = route->AddComponent<engine::WaypointPath>();
  Step();
  ASSERT_EQ(path->count(), 3);
  EXPECT_EQ(path->wayPoints()[0]->name(), "Gate");
  EXPECT_EQ(path->wayPoints()[2]->name(), "Well");
  EXPECT_EQ(path->IndexOf(*route->transform.Find("Tower")), 1);
  EXPECT_EQ(path->IndexOf(route->transform), -1);

  // One point taken away and one added: read again on Refresh.
  route->transform.Find("Well")->SetParent(nullptr);
  route->CreateChild("Bridge");
  path->Refresh();
  ASSERT_EQ(path->count(), 3);
  EXPECT_EQ(path->wayPoints()[0]->name(), "Gate");
  EXPECT_EQ(path->wayPoints()[2]->name(), "Bridge");

  engine.Destroy(&path->wayPoints()[1]->transform.object());
  Step();
  EXPECT_FALSE(path->wayPoints()[1]) << "a destroyed point reads empty";
}

} // namespace
