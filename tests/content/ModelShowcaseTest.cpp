// The kit's models drawn as a player sees them: each under the desert sky on sand, in a real
// window (Xvfb and Mesa's software OpenGL). With OUTPOST_SHOTS_DIR set the pictures are drawn at
// 1280x720 and kept there to be looked at.

#include "ShowcaseModels.h"
#include "render/WindowTest.h"

#include "platform/render/Camera.h"
#include "platform/render/FirstPersonView.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralTexture.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Sky.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using testing_support::HeadlessEngine;
using testing_support::Png;
using testing_support::ReadPng;

// Small for the checks; large when the pictures are kept for people to look at.
glm::ivec2 ShotSize() { return std::getenv("OUTPOST_SHOTS_DIR") ? glm::ivec2(1280, 720) : glm::ivec2(640, 360); }

// The weights add up to 1, so black gives 0 and white gives 1, and green counts for most of the
// brightness.
float Luminance(const glm::vec3& c) { return glm::dot(c, glm::vec3(0.299f, 0.587f, 0.114f)); }

// Pixels of a screen rect (x, y from the top, width, height).
struct Region {
  // Width is in z and height in w, the order ScreenRect returns them in.
  glm::ivec4 rect;
  float changed = 0; // share of pixels unlike the empty stage
  float spread = 0;  // standard deviation of their luminance
};

// A desert stage shared by the tests below. SetUp opens the window and lays out camera, sun and
// sand; a test adds models and aims the camera, by Frame or by hand; Shoot then compares a picture
// with the models against one without them. Shoot measures inside `target`, so a test that doesn't
// call Frame has to set that box itself.
class ModelShowcase : public HeadlessEngine {
protected:
  void SetUp() override {
    std::string why;
    // The display must be there before the render system tries to open its window. GTEST_SKIP
    // returns from SetUp and the test body is not run, so the pointers left null are not used.
    if (!testing_support::EnsureDisplay(why)) GTEST_SKIP() << "showcase skipped: " << why;
    render = &engine.AddSystem<engine::RenderSystem>(
        engine, engine::RenderOptions{
                    .renderer = engine::RendererKind::OpenGL, .width = shot.x, .height = shot.y, .vsync = false});
    if (!render->windowed()) GTEST_SKIP() << "showcase skipped: no OpenGL window could be opened";
    camera = Make("Camera")->AddComponent<engine::Camera>();
    camera->object().SetTag("MainCamera");
    camera->fieldOfView = 40;
    // Small models are seen from very near. The pistol's bounding radius is about 0.13 m, so Frame
    // puts the camera some 0.13 / sin 20° / 1.3 = 0.29 m from it, and the near plane has to lie
    // well inside that.
    camera->nearClipPlane = 0.05f;
    camera->clearFlags = engine::CameraClear::Skybox;
    sun = Make("Sun")->AddComponent<engine::Light>();
    engine::ApplyAtmosphere(*render, *sun, *engine::FindAtmosphere("desert"));
    auto* ground = Make("Ground");
    ground->transform.SetLocalScale({100, 1, 100}); // a kilometre, so the fog meets the horizon
    auto* r =
        ground->AddComponent<engine::MeshRenderer>(engine::Mesh::Primitive(engine::PrimitiveType::Plane),
                                                   engine::MakeTexturedMaterial(*engine::FindTextureRecipe("sand")));
    r->castShadows = false; // flat ground shades nothing but itself
    r->SetStatic(true);
    if (const char* dir = std::getenv("OUTPOST_SHOTS_DIR"))
      shots = dir;
    else
      shots = folder.path();
  }

  // Points the camera at the models' box from `yaw` round and `pitch` above, filling the view.
  void Frame(const std::vector<engine::SceneObject*>& roots, float yaw, float pitch, float fill = 0.8f) {
    // The box starts inside out, so the first part's bounds replace both corners. The roots need
    // at least one renderer between them, or it stays inside out.
    engine::Bounds box{glm::vec3(1e9f), glm::vec3(-1e9f)};
    for (engine::SceneObject* root : roots) {
      std::vector<engine::MeshRenderer*> parts;
      root->GetComponentsInChildren(parts);
      for (engine::MeshRenderer* p : parts) {
        // These are world bounds, so a model has to be in its final place before Frame is called.
        const engine::Bounds b = p->worldBounds();
        box.min = glm::min(box.min, b.min), box.max = glm::max(box.max, b.max);
      }
    }
    // The box is treated as a sphere, whose size on screen is the same from any yaw and pitch.
    const float radius = glm::length(box.extents());
    // At radius / sin(half the field of view) the sphere just touches the edges of the view;
    // dividing by `fill` moves nearer or farther. With radius 1, a 40 degree view and fill 0.8
    // that is 1 / 0.342 / 0.8 = 3.65. A fill above 1 lets the sphere spill past the edges, which
    // suits long thin models that leave most of it empty.
    const float distance = radius / std::sin(glm::radians(camera->fieldOfView * 0.5f)) / fill;
    const glm::quat turn = engine::Transform::Euler({pitch, yaw, 0});
    camera->transform().SetRotation(turn);
    // The camera backs away from the centre along its own forward axis, +Z, so the model sits
    // mid-picture whatever the angles.
    camera->transform().SetPosition(box.center() - turn * glm::vec3(0, 0, distance));
    target = box;
  }

  // Draws the stage, then again without `roots`, and measures where the models' box falls.
  Region Shoot(const std::string& name, const std::vector<engine::SceneObject*>& roots) {
    const auto path = shots / ("showcase-" + name + ".png");
    EXPECT_TRUE(render->Screenshot(path));
    const Png with = ReadPng(path);
    // Only the given roots are hidden. Whatever else is in the scene appears in both pictures and
    // so doesn't count as changed.
    for (engine::SceneObject* root : roots) root->SetActive(false);
    // The empty picture goes to the temporary folder even when shots are kept elsewhere, and the
    // next Shoot overwrites it.
    const auto emptyPath = folder.path() / "empty.png";
    EXPECT_TRUE(render->Screenshot(emptyPath));
    const Png without = ReadPng(emptyPath);
    // The roots come back on, so a caller that wants the stage clear for its next picture must
    // hide them itself.
    for (engine::SceneObject* root : roots) root->SetActive(true);
    Region region{ScreenRect(target)};
    // If either picture can't be read, both shares stay 0 and the callers' lower limits fail
    // instead of the loop reading missing pixels.
    if (!with.data || !without.data) return region;
    int changed = 0, count = 0;
    double sum = 0, sum2 = 0;
    for (int y = region.rect.y; y < region.rect.y + region.rect.w; ++y)
      for (int x = region.rect.x; x < region.rect.x + region.rect.z; ++x) {
        const glm::vec3 a = with.Rgb(x, y), b = without.Rgb(x, y);
        // The limit is a distance in RGB, which forgives slight differences between the two
        // pictures. A grey shift of 0.03 in each channel is 0.052 long and is ignored; one of 0.04
        // is 0.069 and counts.
        if (glm::length(a - b) > 0.06f) ++changed;
        // Luminance is gathered over the whole rect, background pixels included, not just over the
        // changed ones.
        const double l = Luminance(a);
        sum += l, sum2 += l * l, ++count;
      }
    // A rect of no width or height gives a count of 0, and the shares are then 0 rather than a
    // division by zero.
    region.changed = count ? static_cast<float>(changed) / static_cast<float>(count) : 0;
    const double mean = count ? sum / count : 0;
    // Variance is the mean of the squares less the square of the mean. Half the pixels at 0.3 and
    // half at 0.5 give 0.17 - 0.16 = 0.01, a spread of 0.1. On a flat picture rounding can take
    // the difference just below zero, where the root would be NaN, hence the max.
    region.spread = count ? static_cast<float>(std::sqrt(std::max(0.0, sum2 / count - mean * mean))) : 0;
    return region;
  }

  // The screen rect (from the top) of a world box.
  glm::ivec4 ScreenRect(const engine::Bounds& b) const {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 8; ++i) {
      // The three low bits of i choose max or min on x, y and z, so 0 to 7 visits the eight
      // corners. For example 5, binary 101, takes max x, min y and max z.
      const glm::vec3 corner((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
      const glm::vec2 s(camera->WorldToScreenPoint(corner));
      lo = glm::min(lo, s), hi = glm::max(hi, s);
    }
    // Clamping to the last pixel keeps Shoot's reads inside the picture when the box reaches past
    // its edge.
    lo = glm::clamp(lo, glm::vec2(0), glm::vec2(shot - 1)), hi = glm::clamp(hi, glm::vec2(0), glm::vec2(shot - 1));
    // Screen points count y up from the bottom while the picture's rows count down from the top,
    // so the highest point becomes the first row: in a picture 360 high, hi.y = 300 gives row 359
    // - 300 = 59.
    return {static_cast<int>(lo.x), shot.y - 1 - static_cast<int>(hi.y), static_cast<int>(hi.x - lo.x),
            static_cast<int>(hi.y - lo.y)};
  }

  const glm::ivec2 shot = ShotSize();
  testing_support::TempFolder folder;
  std::filesystem::path shots;
  engine::RenderSystem* render = nullptr;
  engine::Camera* camera = nullptr;
  engine::Light* sun = nullptr;
  // World box that Shoot measures in, left by the latest Frame or set by the test.
  engine::Bounds target;
};

// A model fills its part of the picture, and it is lit and textured, not one flat colour.
void ExpectReadable(const Region& r) {
  // The area is in pixels and the limit is the same at both picture sizes; at 640x360 it is under
  // one percent of the picture.
  EXPECT_GT(r.rect.z * r.rect.w, 2000) << "the model is on screen";
  EXPECT_GT(r.changed, 0.15f) << "the model covers its box";
  EXPECT_GT(r.spread, 0.04f) << "the model shows light, shade and texture";
}

// A soldier holding the rifle at low ready, across the front of the vest.
engine::SceneObject* ArmedSoldier(engine::Scene& scene, const char* name, const content::ModelOptions& side) {
  engine::SceneObject* soldier = content::BuildModel(scene, name, showcase::kSoldier, side);
  // The path follows the part names and parents in kSoldier and is used unchecked, so renaming
  // Pelvis or Torso there means changing it here.
  engine::SceneObject& torso = soldier->transform.Find("Pelvis/Torso")->object();
  // The rifle is built as a child of the torso, so it moves, turns and hides with the soldier, and
  // the position and angles below are relative to the torso.
  engine::SceneObject* rifle = content::BuildModel(torso, "Rifle", showcase::kAssaultRifle);
  rifle->transform.SetLocalPosition({0.04f, -0.14f, 0.3f});
  rifle->transform.SetLocalEulerAngles({25, -40, 0});
  return soldier;
}

// Sandbags laid in running bond, three courses high.
std::vector<content::ModelPart> SandbagWall(std::vector<std::string>& names, int length, int courses) {
  // Odd courses have one bag fewer and are shifted by half a bag, so each joint is covered. A
  // length of 6 and 3 courses make 6 + 5 + 6 = 17 bags. The caller supplies `names` and must keep
  // it as long as it uses the parts.
  std::vector<content::ModelPart> parts;
  for (int row = 0; row < courses; ++row)
    for (int i = 0; i < length - (row % 2); ++i) {
      names.push_back("Bag" + std::to_string(parts.size()));
      // Bags are 0.56 m apart and centred on x = 0. With length 6 the first bag of row 0 lies at
      // -2.5 * 0.56 = -1.4 and that of row 1 at -2.0 * 0.56 = -1.12.
      const float x = (static_cast<float>(i) - static_cast<float>(length - 1) * 0.5f + (row % 2) * 0.5f) * 0.56f;
      // The 90 degree turn lays the capsule's 0.58 m length along X and makes its 0.15 m side the
      // height, so the first course, centred at 0.075, rests on the ground. Spacings of 0.56 and
      // 0.13 press neighbours 2 cm into each other and leave no gaps. The small yaw, -4 to 4
      // degrees, comes from i and row, so the wall looks uneven yet is the same on every run.
      parts.push_back({.shape = content::ModelShape::Capsule,
                       .size = {0.15f, 0.58f, 0.32f},
                       .at = {x, 0.075f + static_cast<float>(row) * 0.13f, 0},
                       .turn = {0, static_cast<float>((i * 7 + row * 3) % 9) - 4.f, 90},
                       .paint = content::Paint::Sand});
    }
  // Names are handed out after the last push_back, because a growing vector moves its strings and
  // would leave a part that merely views its name pointing at the old place.
  for (size_t i = 0; i < parts.size(); ++i) parts[i].name = names[i];
  return parts;
}

TEST_F(ModelShowcase, EachModelReadsOnTheSand) {
  using content::ModelOptions;
  const struct {
    const char* name;
    std::span<const content::ModelPart> parts;
    ModelOptions options;
    // The guns hang a metre up, clear of the sand, while things that stand have height 0. Yaw 155
    // looks back towards -Z and so sees a soldier's face; yaw -30 looks towards +Z and sees the
    // side of the crate with the brace and stencil.
    float height, yaw, pitch, fill;
  } cases[] = {
      {"pistol", showcase::kPistol, {}, 1.0f, 70, 12, 1.3f},
      {"assault-rifle", showcase::kAssaultRifle, {}, 1.0f, 70, 12, 1.4f},
      {"crate", showcase::kCrate, {.isStatic = true}, 0, -30, 20, 0.8f},
      {"barrel", showcase::kBarrel, {.isStatic = true}, 0, -30, 20, 0.8f},
      {"soldier-enemy", showcase::kSoldier, {.uniform = content::Paint::CamoSand}, 0, 155, 8, 0.8f},
      {"soldier-friend",
       showcase::kSoldier,
       {.uniform = content::Paint::CamoBlueGrey, .band = content::Paint::LightBlueBand},
       0,
       155,
       8,
       0.8f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::SceneObject* model = content::BuildModel(engine.activeScene(), c.name, c.parts, c.options);
    // Placed before Frame, which works from world bounds.
    model->transform.SetPosition({0, c.height, 0});
    Frame({model}, c.yaw, c.pitch, c.fill);
    ExpectReadable(Shoot(c.name, {model}));
    // Shoot has switched the model on again; left on, it would stand in the next model's pictures.
    model->SetActive(false);
  }
}

TEST_F(ModelShowcase, SidesReadApartAndTheWallStandsInBond) {
  engine::SceneObject* enemy = ArmedSoldier(engine.activeScene(), "Enemy", {.uniform = content::Paint::CamoSand});
  engine::SceneObject* friendly = ArmedSoldier(
      engine.activeScene(), "Friend", {.uniform = content::Paint::CamoBlueGrey, .band = content::Paint::LightBlueBand});
  enemy->transform.SetPosition({-0.6f, 0, 0});
  friendly->transform.SetPosition({0.6f, 0, 0});
  // Both soldiers go into one box, and yaw 160 looks at them from the front.
  Frame({enemy, friendly}, 160, 6);
  ExpectReadable(Shoot("soldiers", {enemy, friendly}));
  enemy->SetActive(false), friendly->SetActive(false);

  std::vector<std::string> names;
  const auto bags = SandbagWall(names, 6, 3);
  engine::SceneObject* wall = content::BuildModel(engine.activeScene(), "SandbagWall", bags, {.isStatic = true});
  Frame({wall}, -25, 18);
  ExpectReadable(Shoot("sandbag-wall", {wall}));
}

TEST_F(ModelShowcase, ACampReadsAsAPlace) {
  auto& scene = engine.activeScene();
  // Takes a world position and a yaw, and returns the object so that building, placing and listing
  // a prop is one expression.
  auto place = [&](engine::SceneObject* o, glm::vec3 at, float yaw) {
    o->transform.SetPosition(at);
    o->transform.SetEulerAngles({0, yaw, 0});
    return o;
  };
  std::vector<engine::SceneObject*> props;
  std::vector<std::string> names;
  const auto bags = SandbagWall(names, 7, 3);
  props.push_back(place(content::BuildModel(scene, "Wall", bags, {.isStatic = true}), {0, 0, 6}, 0));
  props.push_back(place(content::BuildModel(scene, "Crate", showcase::kCrate, {.isStatic = true}), {-3.2f, 0, 8}, 20));
  props.push_back(
      place(content::BuildModel(scene, "Crate2", showcase::kCrate, {.isStatic = true}), {-3.4f, 0, 9.1f}, -8));
  props.push_back(place(content::BuildModel(scene, "Barrel", showcase::kBarrel, {.isStatic = true}), {3, 0, 8.5f}, 0));
  props.push_back(
      place(content::BuildModel(scene, "Barrel2", showcase::kBarrel, {.isStatic = true}), {3.7f, 0, 9}, 40));
  props.push_back(place(ArmedSoldier(scene, "Guard", {.uniform = content::Paint::CamoSand}), {1.2f, 0, 8}, 200));
  props.push_back(place(ArmedSoldier(scene, "Guard2", {.uniform = content::Paint::CamoOlive}), {-1.5f, 0, 12}, 160));
  auto* brick = engine::CreatePrimitive(engine, engine::PrimitiveType::Box, glm::vec4(1), "BrickWall");
  brick->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(
      engine::MakeTexturedMaterial(*engine::FindTextureRecipe("brick")));
  brick->transform.SetLocalScale({8, 3, 0.3f});
  // A box has its origin at its centre, so a wall 3 m high stands on the ground when placed at y =
  // 1.5.
  props.push_back(place(brick, {1, 1.5f, 16}, 8));
  camera->fieldOfView = 65;
  camera->transform().SetPosition({0, 1.6f, 0});
  camera->transform().SetEulerAngles({6, 0, 0});
  // The camera stands at eye height instead of being framed, so the box to measure is given by
  // hand, round the area the props fill.
  target = {{-6, 0, 5}, {6, 3, 16}};
  const Region whole = Shoot("camp", props);
  // The limit is lower than in ExpectReadable because much of this box is open ground between the
  // props.
  EXPECT_GT(whole.changed, 0.1f);
  EXPECT_GT(whole.spread, 0.05f);
}

// Boxes of the house textures, one shared material per texture so static ones merge.
class Builder {
public:
  explicit Builder(engine::Engine& engine) : engine_(engine) {}
  // `size` scales a unit mesh and `at` is its centre, not its foot. `texture` must name a known
  // recipe, since the lookup is dereferenced directly; it also names the object.
  engine::SceneObject* Slab(const char* texture, glm::vec3 size, glm::vec3 at, glm::vec3 turn = glm::vec3(0),
                            engine::MeshPtr mesh = engine::Mesh::Primitive(engine::PrimitiveType::Box)) {
    // The map entry is taken by reference: the first use of a texture finds it null and fills it,
    // and later slabs share that material.
    engine::MaterialPtr& m = materials_[texture];
    if (!m) m = engine::MakeTexturedMaterial(*engine::FindTextureRecipe(texture));
    auto* o = engine_.CreateObject(texture);
    o->transform.SetLocalScale(size);
    o->transform.SetEulerAngles(turn);
    o->transform.SetPosition(at);
    o->AddComponent<engine::MeshRenderer>(std::move(mesh), m)->SetStatic(true);
    return o;
  }
  // A house of `wall` with a gable roof of `roof`, its door facing -Z.
  void House(const char* wall, const char* roof, glm::vec3 at, glm::vec2 footprint, float height) {
    Slab(wall, {footprint.x, height, footprint.y}, at + glm::vec3(0, height / 2, 0));
    // The eaves reach 0.3 m past the walls and the ridge rises 0.3 of the width. For a house 7 m
    // wide half is 3.8 and rise 2.1, which gives a slope 4.34 m long at 28.9 degrees.
    const float half = footprint.x / 2 + 0.3f, rise = footprint.x * 0.3f;
    const float slope = std::sqrt(half * half + rise * rise), angle = glm::degrees(std::atan2(rise, half));
    // Each half of the roof is centred midway between eave and ridge and tilted down to its own
    // side, so the two meet over the middle of the house.
    for (float side : {-1.f, 1.f})
      Slab(roof, {slope, 0.12f, footprint.y + 0.6f}, at + glm::vec3(side * half / 2, height + rise / 2, 0),
           {0, 0, -side * angle});
    // The gables: two unit wedges back to back, rising to the ridge.
    static const engine::MeshPtr kWedge = engine::Mesh::Wedge(glm::vec3(1));
    // The quarter turn puts the wedge's Z across the house, pointing at the ridge, which is why
    // its X size is the house's depth and its Z size half the width.
    for (float side : {-1.f, 1.f})
      Slab(wall, {footprint.y, rise, footprint.x / 2}, at + glm::vec3(side * footprint.x / 4, height + rise / 2, 0),
           {0, -side * 90, 0}, kWedge);
    // The door is 0.08 m thick and centred 0.02 m in front of the wall, so 0.06 m stands proud and
    // no face coincides with the wall's.
    Slab("planks", {1, 2.1f, 0.08f}, at + glm::vec3(0, 1.05f, -footprint.y / 2 - 0.02f));
    for (float side : {-1.f, 1.f})
      Slab("rubber", {0.9f, 1.0f, 0.06f}, at + glm::vec3(side * footprint.x / 3.2f, 1.6f, -footprint.y / 2 - 0.02f));
  }

private:
  engine::Engine& engine_;
  std::map<std::string, engine::MaterialPtr> materials_;
};

TEST_F(ModelShowcase, ThreePlacesUnderTheirOwnSkies) {
  // Fetched while the ground is still the one mesh in the scene; once a place is built the search
  // could find something else.
  auto& ground = *engine.FindObjectOfType<engine::MeshRenderer>();
  camera->fieldOfView = 65;
  camera->transform().SetPosition({-1.5f, 1.6f, -2});
  camera->transform().SetEulerAngles({4, 8, 0});
  target = {{-10, 0, 4}, {10, 6, 40}};
  const struct {
    const char* name;
    const char* ground;
    // The lambdas capture nothing, so they convert to plain function pointers; what they need
    // comes in as arguments.
    void (*build)(Builder&, engine::Scene&);
  } places[] = {
      {"desert", "sand",
       [](Builder& b, engine::Scene& scene) {
         for (float x : {-3.f, 3.f})
           for (float z : {8.f, 14.f}) b.Slab("wood", {0.12f, 2.6f, 0.12f}, {x, 1.3f, z});
         b.Slab("camo-net", {7, 0.05f, 7}, {0, 2.6f, 11}, {3, 0, 2});
         b.Slab("canvas", {3.4f, 2.2f, 4.5f}, {-6.5f, 1.1f, 20}, {0, 15, 0});
         b.Slab("corrugated", {5, 2.6f, 4}, {7, 1.3f, 24}, {0, -10, 0});
         b.Slab("brick", {10, 2.4f, 0.3f}, {0, 1.2f, 30});
         std::vector<std::string> names;
         const auto bags = SandbagWall(names, 7, 3);
         content::BuildModel(scene, "Wall", bags, {.isStatic = true})->transform.SetPosition({0.5f, 0, 6});
         content::BuildModel(scene, "Crate", showcase::kCrate, {.isStatic = true})->transform.SetPosition({-2, 0, 10});
         content::BuildModel(scene, "Barrel", showcase::kBarrel, {.isStatic = true})
             ->transform.SetPosition({2.5f, 0, 12});
         ArmedSoldier(scene, "Guard", {.uniform = content::Paint::CamoSand})
             ->transform.SetPositionAndRotation({1, 0, 11}, engine::Transform::Euler({0, 200, 0}));
       }},
      {"village", "grass",
       [](Builder& b, engine::Scene&) {
         // The road is 0.02 m thick and centred at 0.01, which raises its top just above the
         // ground so the two surfaces don't fight for the same depth.
         b.Slab("road", {8, 0.02f, 80}, {0, 0.01f, 30});
         b.House("plaster", "roof-tiles", {-9, 0, 12}, {7, 6}, 3);
         b.House("plaster", "roof-tiles", {9, 0, 20}, {6, 7}, 3);
         b.House("brick", "roof-tiles", {-9, 0, 26}, {6, 6}, 5.5f);
         b.Slab("block", {8, 1.6f, 0.3f}, {-9, 0.8f, 5});
         b.Slab("plaster", {0.3f, 2.0f, 8}, {5, 1, 10});
       }},
      {"industrial", "concrete",
       [](Builder& b, engine::Scene& scene) {
         b.Slab("road", {8, 0.02f, 80}, {0, 0.01f, 30});
         b.Slab("corrugated", {10, 6, 14}, {-11, 3, 20});
         b.Slab("rust", {10.4f, 0.3f, 14.4f}, {-11, 6.1f, 20});
         b.Slab("corrugated", {8, 5, 10}, {11, 2.5f, 26}, {0, 90, 0});
         b.Slab("block", {0.3f, 2.5f, 14}, {5.5f, 1.25f, 10});
         b.Slab("concrete", {2, 2, 2}, {3, 1, 8});
         for (float z : {12.f, 13.f})
           content::BuildModel(scene, "Barrel", showcase::kBarrel, {.isStatic = true})
               ->transform.SetPosition({-4.5f, 0, z});
       }},
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.name);
    // A place's name is also its atmosphere's name and its picture's, so a new place needs an
    // atmosphere called the same.
    engine::ApplyAtmosphere(*render, *sun, *engine::FindAtmosphere(place.name));
    ground.SetSharedMaterial(engine::MakeTexturedMaterial(*engine::FindTextureRecipe(place.ground)));
    Builder builder(engine);
    engine::Scene& scene = engine.activeScene();
    // The builders don't report what they make. New roots are found as those past the old count,
    // so nothing else may add or remove roots between here and the loop below.
    const size_t before = scene.roots().size();
    place.build(builder, scene);
    std::vector<engine::SceneObject*> built;
    for (size_t i = before; i < scene.roots().size(); ++i) built.push_back(scene.roots()[i].get());
    const Region r = Shoot(place.name, built);
    EXPECT_GT(r.changed, 0.05f);
    EXPECT_GT(r.spread, 0.05f);
    for (engine::SceneObject* o : built) engine.Destroy(o);
    // A frame runs after the destruction and before the next place, whose root count and pictures
    // must be free of these objects.
    Step();
  }
}

TEST_F(ModelShowcase, TheHeldRifleStaysWholeAgainstAWall) {
  camera->fieldOfView = 65;
  camera->transform().SetPosition({0, 1.6f, 0});
  engine::Camera* hands = engine::AddFirstPersonCamera(*camera);
  auto* wall = engine::CreatePrimitive(engine, engine::PrimitiveType::Box, glm::vec4(1), "Wall");
  wall->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(
      engine::MakeTexturedMaterial(*engine::FindTextureRecipe("block")));
  wall->transform.SetLocalScale({6, 4, 0.3f});
  wall->transform.SetPosition({0, 1.6f, 0.5f}); // its face 35 cm ahead: the muzzle would be inside it
  engine::SceneObject* rifle = content::BuildModel(hands->object(), "Rifle", showcase::kAssaultRifle,
                                                   {.layer = engine::kFirstPersonLayer, .castShadows = false});
  // The rifle's muzzle ends about 0.57 m ahead of its origin, so at z = 0.32 it reaches about 0.89
  // m, well past the wall's face at 0.35.
  rifle->transform.SetLocalPosition({0.16f, -0.17f, 0.32f});
  rifle->transform.SetLocalEulerAngles({-2, -4, 0});
  target = {{0.1f, 1.35f, 0.05f}, {0.25f, 1.5f, 0.9f}};
  // Only the rifle is hidden for the second picture. Wherever the wall covered it the two pictures
  // would match, and `changed` would drop.
  const Region held = Shoot("first-person", {rifle});
  EXPECT_GT(held.changed, 0.3f) << "the rifle is drawn over the wall it reaches into";
}

} // namespace
