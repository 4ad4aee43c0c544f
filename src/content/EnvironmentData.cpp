/*
 * Reads a place from two JSON documents and checks it while reading. The shared document comes
 * first: its materials give a name index that the props need, and both indexes then resolve the
 * names used by the place's primitives, placements and buildings. Readers do not stop at a mistake
 * but note it as a problem on the record and go on, so one load can report many. LoadEnvironment
 * gathers the problems of both documents and hands out the data only when there are none, which is
 * why code using the result can index without checking.
 */
#include "content/EnvironmentData.h"

#include "platform/data/Assets.h"
#include "platform/render/ProceduralTexture.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

namespace content {

namespace {
using engine::data::Document;
using engine::data::Range;
using engine::data::Record;
using engine::data::Result;

constexpr Range kColour{0, 1};
constexpr Range kLayer{0, 31};
// Also bounds roll and the sun's azimuth; all are degrees, up to a full turn either way.
constexpr Range kYaw{-360, 360};
// The lower bound keeps sizes positive, so no primitive is scaled to nothing or mirrored.
constexpr Range kExtent{0.01, 1000};
constexpr Range kCoordinate{-10000, 10000};

constexpr std::pair<std::string_view, EnvironmentShape> kShapes[] = {
    {"box", EnvironmentShape::Box}, {"cylinder", EnvironmentShape::Cylinder}, {"wedge", EnvironmentShape::Wedge}};
constexpr std::pair<std::string_view, WallSide> kSides[] = {
    {"north", WallSide::North}, {"south", WallSide::South}, {"east", WallSide::East}, {"west", WallSide::West}};
constexpr std::pair<std::string_view, RoofStyle> kRoofs[] = {{"flat", RoofStyle::Flat}, {"gable", RoofStyle::Gable}};
constexpr std::pair<std::string_view, SpawnTeam> kTeams[] = {
    {"player", SpawnTeam::Player}, {"friends", SpawnTeam::Friends}, {"enemies", SpawnTeam::Enemies}};
// The value is WallOpening::door, so "window" is stored as false.
constexpr std::pair<std::string_view, bool> kOpenings[] = {{"door", true}, {"window", false}};

using NameIndex = std::map<std::string, int, std::less<>>;

// Reads the name in `field` and finds it among `known`; a name that refers to nothing is reported.
bool ReadReference(Record r, std::string_view field, const NameIndex& known, std::string_view what, int& out) {
  std::string name;
  if (!r.Required(field, name)) return false;
  const auto found = known.find(name);
  if (found == known.end()) {
    r.Problem(field, fmt::format("no {} named \"{}\"", what, name));
    return false;
  }
  out = found->second;
  return true;
}

bool ReadColour(Record r, std::string_view field, glm::vec4& out) {
  // Starts from the colour already in `out`, so an absent field leaves the caller's default; a
  // colour that is read gets an alpha of 1.
  glm::vec3 rgb(out);
  if (!r.Optional(field, rgb, kColour)) return false;
  out = glm::vec4(rgb, 1);
  return true;
}

void ReadPrimitive(Record r, const NameIndex& materials, int defaultLayer, EnvironmentPrimitive& p) {
  // Must come before the optional layer is read, since that read only replaces the value when the
  // field is there.
  p.layer = defaultLayer;
  r.Optional("shape", p.shape, kShapes);
  r.Required("pos", p.pos, kCoordinate);
  r.Required("size", p.size, kExtent);
  r.Optional("yaw", p.yaw, kYaw);
  r.Optional("roll", p.roll, kYaw);
  r.Optional("layer", p.layer, kLayer);
  r.Optional("tag", p.tag);
  r.Optional("solid", p.solid);
  ReadReference(r, "material", materials, "material", p.material);
  // Needs both the layer and the tag read first: a primitive on the water layer without a tag
  // becomes "Water", while a tag of its own is kept.
  if (p.layer == kWaterLayer && p.tag.empty()) p.tag = "Water";
}

NameIndex ReadMaterials(Record root, std::vector<EnvironmentMaterial>& out) {
  NameIndex index;
  root.List("materials", "name", [&](Record r, const std::string& name) {
    EnvironmentMaterial& m = out.emplace_back();
    m.name = name;
    glm::vec4 colour(1);
    ReadColour(r, "colour", colour);
    m.colour = glm::vec3(colour);
    // An unknown recipe has to be caught here, with the known names listed for whoever edits the
    // file, because the builder would quietly draw the plain colour.
    if (r.Optional("texture", m.texture) && !engine::FindTextureRecipe(m.texture)) {
      std::string names;
      for (std::string_view known : engine::TextureRecipeNames())
        names += fmt::format("{}{}", names.empty() ? "" : ", ", known);
      r.Problem("texture", fmt::format("no texture named \"{}\" (one of {})", m.texture, names));
    }
    // The entry was appended above, so its index is size - 1: the first material gets 0. A
    // repeated name would keep its first index, as emplace does not overwrite.
    index.emplace(name, static_cast<int>(out.size()) - 1);
  });
  return index;
}

NameIndex ReadProps(Record root, const NameIndex& materials, std::vector<PropDefinition>& out) {
  NameIndex index;
  root.List("props", "name", [&](Record r, const std::string& name) {
    PropDefinition& prop = out.emplace_back();
    prop.name = name;
    // Read before the parts, because it is the default layer handed to each of them.
    r.Optional("layer", prop.layer, kLayer);
    r.List("parts", [&](Record part) { ReadPrimitive(part, materials, prop.layer, prop.parts.emplace_back()); });
    index.emplace(name, static_cast<int>(out.size()) - 1);
  });
  return index;
}

void ReadAtmosphere(Record r, engine::Atmosphere& a) {
  // A place without an atmosphere keeps the defaults; the same goes for each block missing below.
  if (!r) return;
  if (Record sky = r.OptionalObject("sky")) {
    ReadColour(sky, "zenith", a.sky.zenith);
    ReadColour(sky, "horizon", a.sky.horizon);
    ReadColour(sky, "ground", a.sky.ground);
    sky.Optional("clouds", a.sky.clouds, kColour);
  }
  if (Record sun = r.OptionalObject("sun")) {
    ReadColour(sun, "colour", a.sunLight);
    // The sun's disc in the sky takes the colour of its light, including the default when the
    // block gives no colour.
    a.sky.sunColor = a.sunLight;
    sun.Optional("intensity", a.sunIntensity, Range{0, 8});
    sun.Optional("elevation", a.sunElevation, Range{1, 90});
    sun.Optional("azimuth", a.sunAzimuth, kYaw);
  }
  if (Record ambient = r.OptionalObject("ambient")) {
    ReadColour(ambient, "sky", a.ambientSky);
    ReadColour(ambient, "ground", a.ambientGround);
  }
  if (Record fog = r.OptionalObject("fog")) {
    fog.Optional("start", a.fogStart, Range{0, 10000});
    fog.Optional("end", a.fogEnd, Range{1, 10000});
    // Compares the values now in force, so a block that sets only the start is checked against the
    // default end.
    if (a.fogEnd <= a.fogStart) fog.Problem("end", fmt::format("{} is not beyond start ({})", a.fogEnd, a.fogStart));
  }
}

// The openings of one wall and storey, sorted along it, must fit inside it and apart.
void CheckOpenings(Record r, const EnvironmentBuilding& b) {
  for (WallSide side : {WallSide::North, WallSide::South, WallSide::East, WallSide::West}) {
    // The same lengths as the builder's WallOf, and they must stay equal to it: east and west
    // walls lose a thickness at each end.
    const float length = side == WallSide::North || side == WallSide::South ? b.size.x : b.size.y - 2 * kWallThickness;
    for (int storey = 0; storey < b.storeys; ++storey) {
      std::vector<float> centres;
      for (const WallOpening& o : b.openings)
        if (o.side == side && o.storey == storey) centres.push_back(o.at);
      std::sort(centres.begin(), centres.end());
      // Doors and windows are both 1 m wide, so the door's half width serves for both; giving
      // windows another width would need a half per opening.
      const float half = kDoorSize.x / 2;
      for (size_t i = 0; i < centres.size(); ++i) {
        // Keeps at least a wall's thickness at either end. On a 6 m north wall the limit is 3 -
        // 0.25 = 2.75, so a centre may lie up to 2.25 m from the middle.
        if (std::abs(centres[i]) + half > length / 2 - kWallThickness)
          r.Problem("openings", fmt::format("an opening at {} m leaves the {} m wall", centres[i], length));
        // Neighbouring centres must be 1.2 m apart, which leaves at least 0.2 m of wall between
        // two openings. Sorting makes it enough to compare each with the one before.
        if (i > 0 && centres[i] - centres[i - 1] < 2 * half + 0.2f)
          r.Problem("openings", fmt::format("openings at {} and {} m overlap", centres[i - 1], centres[i]));
      }
    }
  }
}

void ReadBuilding(Record r, const NameIndex& materials, EnvironmentBuilding& b) {
  r.Optional("name", b.name);
  r.Required("pos", b.pos, kCoordinate);
  // The minimum of 3 m leaves room for an opening even in the shorter side walls: 2.5 m long, they
  // allow centres up to 0.5 m from the middle.
  r.Required("size", b.size, Range{3, 200});
  r.Optional("yaw", b.yaw, kYaw);
  r.Optional("storeys", b.storeys, Range{1, 6});
  ReadReference(r, "wall", materials, "material", b.wall);
  ReadReference(r, "roof", materials, "material", b.roof);
  r.Optional("roofStyle", b.roofStyle, kRoofs);
  r.OptionalList("openings", [&](Record o) {
    WallOpening& opening = b.openings.emplace_back();
    o.Required("kind", opening.door, kOpenings);
    o.Required("side", opening.side, kSides);
    o.Optional("at", opening.at, kCoordinate);
    o.Optional("storey", opening.storey, Range{0, 5});
    // Storeys count from 0, so a two-storey building accepts 0 and 1. The building's storeys must
    // therefore be read before its openings.
    if (opening.storey >= b.storeys)
      o.Problem("storey", fmt::format("{} is not below the building's {} storeys", opening.storey, b.storeys));
  });
  // Comes last because it needs the final size, storeys and openings together.
  CheckOpenings(r, b);
}

void ReadPoint(Record r, EnvironmentPoint& p) {
  r.Required("pos", p.pos, kCoordinate);
  r.Optional("yaw", p.yaw, kYaw);
}

void ReadPlace(Record root, const NameIndex& materials, const NameIndex& props, EnvironmentData& env) {
  ReadAtmosphere(root.OptionalObject("atmosphere"), env.atmosphere);
  if (Record area = root.Object("playArea")) {
    area.Required("min", env.playMin, kCoordinate);
    area.Required("max", env.playMax, kCoordinate);
    // These are ground coordinates: y of the vector is the world's Z. Equal bounds are refused
    // too, as they would leave no area.
    if (env.playMax.x <= env.playMin.x || env.playMax.y <= env.playMin.y)
      area.Problem("max", "is not beyond min on both axes");
  }
  // Loose primitives default to the static world layer, while parts of a prop default to the layer
  // of their prop.
  root.OptionalList("primitives",
                    [&](Record r) { ReadPrimitive(r, materials, kStaticWorldLayer, env.primitives.emplace_back()); });
  root.OptionalList("props", [&](Record r) {
    PropPlacement& p = env.placements.emplace_back();
    ReadReference(r, "prop", props, "prop", p.prop);
    r.Required("pos", p.pos, kCoordinate);
    r.Optional("yaw", p.yaw, kYaw);
  });
  root.OptionalList("buildings", [&](Record r) { ReadBuilding(r, materials, env.buildings.emplace_back()); });
  root.List("spawns", [&](Record r) {
    EnvironmentSpawn& s = env.spawns.emplace_back();
    r.Required("team", s.team, kTeams);
    r.Required("pos", s.pos, kCoordinate);
    r.Optional("yaw", s.yaw, kYaw);
  });
  root.OptionalList("anchors", "name", [&](Record r, const std::string& name) {
    EnvironmentPoint& p = env.anchors.emplace_back();
    p.name = name;
    ReadPoint(r, p);
  });
  root.OptionalList("paths", "name", [&](Record r, const std::string& name) {
    EnvironmentPath& path = env.paths.emplace_back();
    path.name = name;
    r.List("points", [&](Record point) { point.Required("pos", path.points.emplace_back(), kCoordinate); });
    // A single point gives no stretch to walk, so it is reported like an empty list.
    if (path.points.size() < 2) r.Problem("points", "a path needs at least two points");
  });
  root.OptionalList("views", [&](Record r) {
    EnvironmentView& v = env.views.emplace_back();
    r.Required("pos", v.pos, kCoordinate);
    r.Required("look", v.look, kCoordinate);
  });
}

// The name becomes part of a file path, so separators and dots are left out and the length is
// capped at 64. The ranges are spelled out so that the locale plays no part.
bool PlainWord(std::string_view name) {
  return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}
} // namespace

Result<EnvironmentData> LoadEnvironment(Document& common, Document& place) {
  EnvironmentData env;
  Record commonRoot = common.Root();
  // Materials before props before the place: each step looks names up in the indexes made by the
  // earlier ones.
  const NameIndex materials = ReadMaterials(commonRoot, env.materials);
  const NameIndex props = ReadProps(commonRoot, materials, env.props);
  Record root = place.Root();
  root.Required("name", env.name);
  ReadPlace(root, materials, props, env);

  Result<EnvironmentData> result;
  // Both documents are finished before judging, so problems in the shared file and in the place
  // are reported together, the shared ones first.
  result.problems = common.Finish();
  const engine::data::Problems own = place.Finish();
  result.problems.insert(result.problems.end(), own.begin(), own.end());
  // A result has either problems or a value, never a half-read place.
  if (result.problems.empty()) result.value = std::move(env);
  return result;
}

Result<EnvironmentData> LoadEnvironment(std::string_view name) {
  if (!PlainWord(name)) {
    Result<EnvironmentData> refused;
    refused.problems.push_back(fmt::format("environment \"{}\": not a plain name (letters, digits, - and _)", name));
    return refused;
  }
  Document common = engine::OpenAsset("environments/common.json");
  Document place = engine::OpenAsset(fmt::format("environments/{}.json", name));
  return LoadEnvironment(common, place);
}

} // namespace content
