// The first-person models built from the shipped table, headless and, where a display can be
// had, drawn. OUTPOST_WEAPON_SHOTS names a folder to keep the pictures in.
#include "platform/audio/ClipLibrary.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "player/WeaponTableModel.h"
#include "render/VirtualDisplay.h"
#include "support/HeadlessEngine.h"

#include <cstdlib>
#include <filesystem>

namespace {

using engine::SceneObject;

const WeaponTable& Shipped() {
  // The static local loads the table once, on the first call, and both tests then read the same
  // const copy.
  static const WeaponTable table = [] {
    auto t = LoadWeaponTable(engine::ClipLibrary::MakeProcedural());
    return t ? *t : WeaponTable{};
  }();
  return table;
}

int PartCount(const SceneObject& o) {
  // Counts the object's own renderer and then recurses, so parts nested at any depth are included,
  // such as barrels under their cluster.
  int n = o.GetComponent<engine::MeshRenderer>() ? 1 : 0;
  for (int i = 0; i < o.transform.childCount(); ++i) n += PartCount(o.transform.GetChild(i)->object());
  return n;
}

int PartsNamed(const SceneObject& mesh, std::string_view name) {
  // Looks only at direct children of the kick node, unlike PartCount(). The node is dereferenced
  // unchecked, so the mesh must come from BuildWeaponModel() with a real weapon.
  const engine::Transform& kick = *mesh.transform.Find(kModelKick);
  int n = 0;
  for (int i = 0; i < kick.childCount(); ++i) n += kick.GetChild(i)->object().name() == name;
  return n;
}

using WeaponModelTest = testing_support::HeadlessEngine;

TEST_F(WeaponModelTest, EveryWeaponHasItsNamedPointsAndReadsAsItsClass) {
  // A failed load gives an empty table, so this has to stop the test before weapons[0] is skipped
  // and weapons[18] is read.
  ASSERT_EQ(Shipped().weapons.size(), 19u);
  // Entry 0 is the empty hands, which have no parts and are checked at the end. The grenade is
  // kept outside the list, so it is added by hand: 18 + 1 = 19 models.
  std::vector<WeaponData> all(Shipped().weapons.begin() + 1, Shipped().weapons.end());
  all.push_back(Shipped().grenade);
  for (const WeaponData& w : all) {
    SceneObject* holder = Make(w.name);
    SceneObject* mesh = BuildWeaponModel(*holder, w);
    ASSERT_EQ(mesh->name(), "weaponMesh");
    const engine::Transform* muzzle = ModelPoint(*mesh, "muzzle");
    ASSERT_NE(muzzle, nullptr) << w.name;
    ASSERT_NE(ModelPoint(*mesh, "shellEjection"), nullptr) << w.name;
    ASSERT_NE(ModelPoint(*mesh, "sights"), nullptr) << w.name;
    const int parts = PartCount(*mesh);
    EXPECT_GE(parts, 8) << w.name;
    EXPECT_LE(parts, 20) << w.name;
    // The grenade has passed the named points and part count by now; only the muzzle direction and
    // the scope are left out for it.
    if (w.weaponClass == WeaponClass::Grenade) continue;
    EXPECT_GT(muzzle->localPosition().z, 0.f) << w.name << ": the muzzle is ahead";
    EXPECT_EQ(PartsNamed(*mesh, "scope"), w.model.scope ? 1 : 0) << w.name;
  }
  SceneObject* mini = BuildWeaponModel(*Make("MiniGun"), Shipped().weapons[18]);
  const engine::Transform* cluster = ModelPoint(*mini, kBarrelCluster);
  ASSERT_NE(cluster, nullptr);
  int barrels = 0;
  // The barrels hang under the cluster node and not directly under the kick node, so PartsNamed()
  // would not find them.
  for (int i = 0; i < cluster->childCount(); ++i) barrels += cluster->GetChild(i)->object().name() == "barrel";
  EXPECT_EQ(barrels, Shipped().weapons[18].model.barrels);
  SceneObject* none = BuildWeaponModel(*Make("Unarm"), Shipped().weapons[0]);
  EXPECT_EQ(PartCount(*none), 0) << "empty hands show nothing";
}

TEST_F(WeaponModelTest, DrawnModelsStandOutOfTheBackground) {
  std::string why;
  // A machine without a display skips the test instead of failing it. The display has to be there
  // before the render system is added, and a second skip covers a display that yields no OpenGL
  // window.
  if (!testing_support::EnsureDisplay(why)) GTEST_SKIP() << "render test skipped: " << why;
  auto& render = engine.AddSystem<engine::RenderSystem>(
      engine,
      engine::RenderOptions{.renderer = engine::RendererKind::OpenGL, .width = 480, .height = 270, .vsync = false});
  if (!render.windowed()) GTEST_SKIP() << "render test skipped: no OpenGL window";
  auto* camera = Make("Camera")->AddComponent<engine::Camera>();
  camera->object().SetTag("MainCamera");
  // The shortest view distance is about 0.15 x 1.1 = 0.165, so the near plane must be closer than
  // that or it would cut into small models.
  camera->nearClipPlane = 0.05f;
  camera->backgroundColor = {0.55f, 0.6f, 0.65f, 1};
  Make("Sun")->AddComponent<engine::Light>()->transform().SetEulerAngles({30, -120, 0});
  const char* keep = std::getenv("OUTPOST_WEAPON_SHOTS");
  testing_support::TempFolder temp;
  const std::filesystem::path folder = keep ? std::filesystem::path(keep) : temp.path();
  std::filesystem::create_directories(folder);
  std::vector<WeaponData> all(Shipped().weapons.begin() + 1, Shipped().weapons.end());
  all.push_back(Shipped().grenade);
  for (const WeaponData& w : all) {
    SceneObject* holder = Make(w.name);
    BuildWeaponModel(*holder, w);
    // Seen from the right side, the whole length in view.
    const float l = std::max(w.model.length, 0.15f);
    // The model's length runs along z, so the camera stands off to the side on x and backs away
    // with the length: a 0.8 long weapon is seen from 0.88.
    camera->transform().SetPosition({l * 1.1f, 0.05f, 0});
    camera->transform().LookAt({0, 0, 0});
    Step();
    const auto path = folder / (std::to_string(w.weaponNumber) + "_" + w.name + ".png");
    EXPECT_TRUE(render.Screenshot(path)) << w.name;
    // More than 7 means at least 8, the same lower bound the part count has in the test above.
    EXPECT_GT(render.stats().meshesDrawn, 7) << w.name;
    // The extra step gives the destroy a frame to take effect; a model left over would show in the
    // next picture and swell its mesh count.
    engine.Destroy(holder);
    Step();
  }
}

} // namespace
