// The model kit, headless: models come out at their sizes in metres as named part trees,
// mirrored limbs mirror, the side's colours paint the uniform and band, bad parts are reported
// and still built, and props marked static join the static batches.

#include "ShowcaseModels.h"
#include "store/StoreTestKit.h"
#include "support/HeadlessEngine.h"

#include "platform/render/Camera.h"
#include "platform/render/FirstPersonView.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"

#include <gmock/gmock.h>

#include <algorithm>

#include <span>
#include <vector>

namespace {

using testing_support::HeadlessEngine;

// The box around all the mesh renderers under `root`, in world space. Only that tree is measured,
// so other models standing in the same scene don't count.
engine::Bounds BoundsOf(engine::SceneObject& root) {
  std::vector<engine::MeshRenderer*> parts;
  root.GetComponentsInChildren(parts);
  // The box starts inside out, so the first part sets both corners. A model without renderers
  // keeps it that way and comes out with a negative size, which no size check accepts.
  engine::Bounds box{glm::vec3(1e9f), glm::vec3(-1e9f)};
  for (engine::MeshRenderer* p : parts) {
    const engine::Bounds b = p->worldBounds();
    box.min = glm::min(box.min, b.min), box.max = glm::max(box.max, b.max);
  }
  return box;
}

// The base class is constructed first, so its engine is ready when the render system is added to
// it.
class ModelKit : public HeadlessEngine {
protected:
  engine::RenderSystem& render = engine.AddSystem<engine::RenderSystem>(engine);

  engine::SceneObject* Build(const char* name, std::span<const content::ModelPart> parts,
                             const content::ModelOptions& options = {}) {
    return content::BuildModel(engine.activeScene(), name, parts, options);
  }
  // A missing path fails the test and gives back the model itself, so the caller still has an
  // object to go on with instead of a null.
  engine::SceneObject& Part(engine::SceneObject& model, std::string_view path) {
    engine::Transform* t = model.transform.Find(path);
    EXPECT_TRUE(t) << path;
    return t ? t->object() : model;
  }
};

TEST_F(ModelKit, ModelsComeOutAtTheirSizesInMetres) {
  // A zero leaves an axis out: the guns are checked for length along Z only and the soldier for
  // height, while the crate and barrel are checked on all three axes. The tolerance goes both
  // ways, so the crate may be 0.91 to 0.93 m wide.
  const struct {
    const char* name;
    std::span<const content::ModelPart> parts;
    glm::vec3 size; // metres; 0: not checked
    float tolerance;
  } cases[] = {
      {"pistol", showcase::kPistol, {0, 0, 0.2f}, 0.015f},
      {"rifle", showcase::kAssaultRifle, {0, 0, 0.94f}, 0.02f},
      {"soldier", showcase::kSoldier, {0, 1.8f, 0}, 0.03f},
      {"crate", showcase::kCrate, {0.92f, 0.63f, 0.635f}, 0.01f},
      {"barrel", showcase::kBarrel, {0.6f, 0.895f, 0.6f}, 0.01f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const engine::Bounds b = BoundsOf(*Build(c.name, c.parts));
    const glm::vec3 size = b.max - b.min;
    for (int axis = 0; axis < 3; ++axis) {
      if (c.size[axis] > 0) {
        EXPECT_NEAR(size[axis], c.size[axis], c.tolerance) << "axis " << axis;
      }
    }
  }
}

TEST_F(ModelKit, PartsAreNamedObjectsAndMirroredLimbsMirror) {
  engine::SceneObject* soldier = Build("Soldier", showcase::kSoldier);
  // Turned and moved, the hands no longer mirror each other in world coordinates, so the
  // comparison holds only after both are brought back into the soldier's own space.
  soldier->transform.SetEulerAngles({0, 30, 0});
  soldier->transform.SetPosition({5, 0, 2});
  // A mirrored part is built twice, with R or L added to its name, and the suffix runs down the
  // whole limb.
  engine::SceneObject& right = Part(*soldier, "Pelvis/Torso/UpperArmR/LowerArmR/HandR");
  engine::SceneObject& left = Part(*soldier, "Pelvis/Torso/UpperArmL/LowerArmL/HandL");
  // Across the soldier's own middle, the hands are mirror images.
  const glm::vec3 r = soldier->transform.InverseTransformPoint(right.transform.position());
  const glm::vec3 l = soldier->transform.InverseTransformPoint(left.transform.position());
  // Mirroring is across the plane x = 0: x changes sign, while height and reach stay the same.
  EXPECT_NEAR(r.x, -l.x, 1e-4f);
  EXPECT_NEAR(r.y, l.y, 1e-4f);
  EXPECT_NEAR(r.z, l.z, 1e-4f);
  EXPECT_GT(r.x, 0.02f) << "R is the +X side, the soldier's right";
  EXPECT_GT(r.z, 0.1f) << "the forearms reach forward, where the soldier faces";
  // Sixteen lines of parts, eight of them mirrored.
  std::vector<engine::MeshRenderer*> parts;
  soldier->GetComponentsInChildren(parts);
  // The eight plain lines give one object each and the eight mirrored ones two: 8 + 16 = 24.
  EXPECT_EQ(parts.size(), 24u);
  // Models share their meshes: a second soldier adds no geometry of its own.
  engine::SceneObject* other = Build("Other", showcase::kSoldier);
  EXPECT_EQ(Part(*other, "Pelvis").GetComponent<engine::MeshRenderer>()->mesh,
            Part(*soldier, "Pelvis").GetComponent<engine::MeshRenderer>()->mesh);
}

// The same model built into a skin on a bone draws every vertex where its objects would, in the
// same paint: parents, turns and mirrored parts placed alike.
TEST_F(ModelKit, AModelBuiltIntoASkinLiesWhereItsObjectsWould) {
  // One vertex as it ends up in the world, with the material it is painted in. The two builds may
  // list their vertices in different orders, so the ordering here lets both lists be sorted and
  // then compared index by index.
  struct Drawn {
    glm::vec3 at;
    const engine::Material* material;
    bool operator<(const Drawn& o) const {
      return std::tie(at.x, at.y, at.z, material) < std::tie(o.at.x, o.at.y, o.at.z, o.material);
    }
  };
  // Both builds get the same options; otherwise the materials would differ however well the
  // vertices lay.
  const content::ModelOptions options{.uniform = content::Paint::CamoSand};
  engine::SceneObject* bone = Make("Bone");
  // An offset and a turn about all three axes, so that a bone transform left out or applied in the
  // wrong order moves the vertices.
  bone->transform.SetPositionAndRotation({1, 2, 3}, engine::Transform::Euler({10, 40, -20}));
  std::vector<engine::MeshRenderer*> parts;
  content::BuildModel(*bone, "Soldier", showcase::kSoldier, options)->GetComponentsInChildren(parts);
  std::vector<Drawn> expected, drawn;
  for (engine::MeshRenderer* r : parts)
    for (const engine::Vertex& v : r->mesh->vertices())
      expected.push_back(
          {glm::vec3(r->transform().localToWorldMatrix() * glm::vec4(v.position, 1)), r->sharedMaterial().get()});

  engine::SkinBuilder builder;
  builder.AddBone(bone->transform.localToWorldMatrix()); // the skin on a root at the origin
  // The 0 is the bone added just above. It is also the first in the list given to SetSkin and the
  // palette entry read below, and these have to agree.
  content::AddModelToSkin(builder, 0, "Soldier", showcase::kSoldier, options);
  auto* skin = Make("Skin")->AddComponent<engine::SkinnedMeshRenderer>();
  skin->SetSkin({bone}, builder.bindPoses(), builder.Build());
  // No frame is stepped in this test, so the pose is updated by hand before the palette is read.
  // The bone hasn't moved since AddBone, so the skin is compared in the pose it was bound in.
  skin->UpdatePose();
  for (const engine::SkinnedSubMesh& sub : skin->subMeshes())
    for (const engine::Vertex& v : sub.mesh->vertices())
      drawn.push_back({glm::vec3(skin->palette()[0] * glm::vec4(v.position, 1)), sub.material.get()});

  // This has to stop the test on a mismatch, since the loop below uses one list's size to index
  // both.
  ASSERT_EQ(drawn.size(), expected.size());
  std::sort(expected.begin(), expected.end());
  std::sort(drawn.begin(), drawn.end());
  // Misplaced vertices are counted and checked once, so a wrong transform gives one failure rather
  // than one for each vertex.
  int misplaced = 0;
  for (size_t i = 0; i < drawn.size(); ++i)
    misplaced +=
        glm::distance(drawn[i].at, expected[i].at) < 1e-4f && drawn[i].material == expected[i].material ? 0 : 1;
  EXPECT_EQ(misplaced, 0);
}

TEST_F(ModelKit, TheSidePaintsTheUniformAndTheBand) {
  // No band is given here, so the enemy wears the default one, which the checks below expect to be
  // red.
  engine::SceneObject* enemy = Build("Enemy", showcase::kSoldier, {.uniform = content::Paint::CamoSand});
  engine::SceneObject* ally = Build("Friend", showcase::kSoldier,
                                    {.uniform = content::Paint::CamoBlueGrey, .band = content::Paint::LightBlueBand});
  auto material = [&](engine::SceneObject& model, std::string_view path) {
    return Part(model, path).GetComponent<engine::MeshRenderer>()->sharedMaterial();
  };
  const glm::vec4 red = material(*enemy, "Pelvis/Torso/UpperArmR/ArmBandR")->color;
  const glm::vec4 blue = material(*ally, "Pelvis/Torso/UpperArmR/ArmBandR")->color;
  // The bands are held to bounds rather than exact shades: red is strong in red with little blue,
  // light blue the other way round, with some red allowed.
  EXPECT_GT(red.r, 0.6f);
  EXPECT_LT(red.b, 0.2f);
  EXPECT_GT(blue.b, 0.8f);
  EXPECT_LT(blue.r, 0.6f);
  // This compares the material objects, not their colours, so it also needs PaintMaterial to hand
  // out the same one each time it is asked for a paint.
  EXPECT_EQ(material(*enemy, "Pelvis"), content::PaintMaterial(content::Paint::CamoSand));
  EXPECT_EQ(material(*ally, "Pelvis"), content::PaintMaterial(content::Paint::CamoBlueGrey));
  // The vest is olive on both sides.
  EXPECT_EQ(material(*enemy, "Pelvis/Torso/Vest"), material(*ally, "Pelvis/Torso/Vest"));
}

TEST_F(ModelKit, BadPartsAreReportedAndStillBuilt) {
  using content::ModelPart;
  // Five of the eight lines are wrong, each in its own way. "Early" names a parent that does exist
  // but comes later, and parents must come before their children. The first "Body", "Late" and
  // "Arm" are good, and show that a bad neighbour doesn't get them reported.
  constexpr ModelPart kBroken[] = {
      {.name = "Body", .size = {0.2f, 0.2f, 0.2f}},
      {.name = "Lost", .size = {0.1f, 0.1f, 0.1f}, .parent = "Nowhere"},
      {.name = "Early", .size = {0.1f, 0.1f, 0.1f}, .parent = "Late"},
      {.name = "Late", .size = {0.1f, 0.1f, 0.1f}},
      {.name = "Flat", .size = {0.1f, 0, 0.1f}},
      {.name = "Body", .size = {0.05f, 0.05f, 0.05f}},
      {.name = "Arm", .size = {0.05f, 0.2f, 0.05f}, .at = {0.15f, 0, 0}, .mirrored = true},
      {.name = "Watch", .size = {0.03f, 0.03f, 0.03f}, .parent = "Arm"},
  };
  // The capture has to be in place before the build, which is when the problems are logged.
  store_test::LogCapture log;
  engine::SceneObject* model = Build("Broken", kBroken);
  const std::string text = log.Text();
  for (const char* line : {"model Broken: part Lost: parent: no part named \"Nowhere\" before it",
                           "model Broken: part Early: parent: no part named \"Late\" before it",
                           "model Broken: part Flat: size: 0.1 x 0 x 0.1 m is not positive",
                           "model Broken: part Body: name: another part has this name",
                           "model Broken: part Watch: parent: \"Arm\" is mirrored, so this part must be too"})
    EXPECT_THAT(text, testing::HasSubstr(line));
  // The exact count shows that no fault is reported twice and that the good parts raise nothing.
  EXPECT_EQ(log.Problems(), 5);
  // Nothing goes missing: the lost parts hang from the root, the flat one is an empty node.
  EXPECT_TRUE(model->transform.Find("Lost"));
  EXPECT_TRUE(model->transform.Find("Early"));
  EXPECT_TRUE(model->transform.Find("Flat"));
  // With a height of 0 there is no box to draw, so the node has no renderer.
  EXPECT_FALSE(model->transform.Find("Flat")->object().GetComponent<engine::MeshRenderer>());
  // An unmirrored child of a mirrored part is built once, under the right-hand copy, and keeps its
  // name without a suffix.
  EXPECT_TRUE(model->transform.Find("ArmR/Watch"));
}

TEST_F(ModelKit, StaticPropsJoinTheBatchesAndTheHeldGunGoesOnItsLayer) {
  auto* camera = Make("Camera")->AddComponent<engine::Camera>();
  // The crates stand at x = 5, 6.2, 7.4, 8.6 and 9.8, five metres ahead, so the camera at x = 7
  // looks at about the middle of the row.
  camera->transform().SetPosition({7, 1.5f, 0});
  for (int i = 0; i < 5; ++i)
    Build("Crate", showcase::kCrate, {.isStatic = true})
        ->transform.SetPosition({5 + static_cast<float>(i) * 1.2f, 0, 5});
  Step();
  // Planks, wood and the olive stencil: three materials, one cell.
  EXPECT_EQ(render.stats().staticBatches, 3);
  // Five crates cost three draws: their parts are drawn through the batches and not once more on
  // their own.
  EXPECT_EQ(render.stats().meshesDrawn, 3);

  engine::Camera* hands = engine::AddFirstPersonCamera(*camera);
  // The Build helper puts models at the top of the scene, so the gun is built directly onto the
  // hands' camera, to be carried along with it.
  engine::SceneObject* gun =
      content::BuildModel(hands->object(), "Pistol", showcase::kPistol, {.layer = engine::kFirstPersonLayer});
  gun->transform.SetLocalPosition({0.1f, -0.06f, 0.4f}); // wholly in view
  std::vector<engine::MeshRenderer*> parts;
  gun->GetComponentsInChildren(parts);
  for (engine::MeshRenderer* p : parts) EXPECT_EQ(p->object().layer(), engine::kFirstPersonLayer);
  Step();
  // The gun isn't static, so each of its parts is a draw of its own on top of the three batches.
  // If the main camera drew that layer too, the parts would count twice.
  EXPECT_EQ(render.stats().meshesDrawn, 3 + static_cast<int>(parts.size())) << "drawn once, by the hands' camera";
}

} // namespace
