#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "platform/data/Document.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

// The input is any text: parsed, then every field of every record read as each type the reader
// offers, nested records and keyed lists walked, and the document finished.
namespace {

using engine::data::Kind;
using engine::data::Range;
using engine::data::Record;

// Deeper records are read as values only: a loader's own data is a few levels deep, and the walk
// of this target is not what is tested.
constexpr int kMaxDepth = 32;

void ReadEveryWay(Record r, const std::string& field) {
  bool b = false;
  int i = 0;
  uint32_t u = 0;
  float f = 0;
  double d = 0;
  std::string s;
  glm::vec2 v2{};
  glm::vec3 v3{};
  std::vector<std::string> texts;
  std::vector<int> ints;
  std::vector<float> floats;
  r.Optional(field, b);
  r.Optional(field, i);
  r.Optional(field, i, Range{-10, 10});
  r.Optional(field, u);
  r.Optional(field, f);
  r.Optional(field, f, Range{0, 1});
  r.Optional(field, d);
  r.Optional(field, s);
  r.Optional(field, v2);
  r.Optional(field, v3, Range{-1e6, 1e6});
  r.Optional(field, texts);
  r.Optional(field, ints, Range{0, 100});
  r.Optional(field, floats);
  enum class Side { Left, Right };
  Side side = Side::Left;
  r.Optional(field, side, {{"Left", Side::Left}, {"Right", Side::Right}});
}

void Walk(Record r, int depth) {
  for (const std::string& field : r.Fields()) {
    const Kind kind = r.KindOf(field);
    if (depth < kMaxDepth && kind == Kind::Object) {
      Walk(r.OptionalObject(field), depth + 1);
    } else if (depth < kMaxDepth && kind == Kind::List) {
      r.OptionalList(field, [&](Record item) { Walk(item, depth + 1); });
      r.OptionalList(field, "level", [&](Record item, int) { Walk(item, depth + 1); });
      r.OptionalList(field, "name", [&](Record item, const std::string&) { Walk(item, depth + 1); });
    } else {
      ReadEveryWay(r, field);
    }
    if (field.size() % 7 == 0) r.Problem(field, "a check of the loader's own");
  }
  int absent = 0;
  FuzzCheck(r.Has("missing") || !r.Optional("missing", absent), "an absent field was read");
}

} // namespace

int FuzzDocument(const uint8_t* data, size_t size) {
  FuzzQuiet();
  engine::data::Document doc =
      engine::data::Document::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
  // A readable document may already have problems (a field given twice); an unreadable one has one.
  FuzzCheck(doc.readable() || doc.problems().size() == 1, "an unreadable document without its one problem");
  Walk(doc.Root(), 0);
  CheckNamed(doc.Finish(), "fuzz.json: ");
  return 0;
}
