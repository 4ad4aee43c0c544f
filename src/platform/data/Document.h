#pragma once
// Data files: a JSON document read field by field into the game's own structs.
//
// A loader opens a Document, reads its records (JSON objects) through Record, and ends with
// Finish. Every problem is one line, "file: entry: field: problem", where the entry names the
// record by its place and, in keyed lists, by its key:
//   levels/mode3.json: levels[level=12]: bomb: missing (mode 3 needs one)
//   levels/mode1.json: levels[level=4]: timeLimt: unknown field (did you mean timeLimit?)
//   ads.json: not valid JSON at line 3, column 14: syntax error while parsing object key ...
// Finish reports every field that no read asked for (so a misspelt field is never ignored and a
// loader never lists its fields twice) and hands back the value only when the document had no
// problem at all: a loader never builds half a thing. Reads never throw; a bad value leaves
// `out` as it was, so a lenient caller may keep its defaults and only log the problems.
//
//   engine::data::Document doc = engine::OpenAsset("levels/mode1.json");
//   engine::data::Record root = doc.Root();
//   LevelTable table;
//   root.Required("mode", table.mode, engine::data::Range{1, 3});
//   root.List("levels", "level", [&](engine::data::Record level, int number) {
//     LevelRecord& r = table.levels.emplace_back();
//     r.level = number;
//     level.Required("timeLimit", r.timeLimit, engine::data::Range{1, 3600});
//   });
//   return doc.Finish(std::move(table)); // engine::data::Result<LevelTable>
//
// Records are cheap handles into their document: keep the Document alive while they are used.

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace engine::data {

using Problems = std::vector<std::string>;

// The inclusive range a number (or each number of a list) must lie in.
struct Range {
  double min, max;
};

// The names an enum's values have in the data.
template <typename E> using Names = std::span<const std::pair<std::string_view, E>>;

// What a loader hands back: the value, present only when its documents had no problem, and the
// problems, one line each.
template <typename T> struct Result {
  std::optional<T> value;
  Problems problems;

  explicit operator bool() const { return value.has_value(); }
  T& operator*() { return *value; }
  const T& operator*() const { return *value; }
  T* operator->() { return &*value; }
  const T* operator->() const { return &*value; }
};

// Moves a good result's value into `out`, or adds its problems to `problems`: for a load that
// needs several files and reports the problems of all of them.
template <typename T> bool Collect(Result<T> result, T& out, Problems& problems) {
  if (result) {
    out = std::move(*result.value);
    return true;
  }
  problems.insert(problems.end(), result.problems.begin(), result.problems.end());
  return false;
}

// The kind of value a field holds, for fields that take more than one kind.
enum class Kind { Absent, Null, Bool, Number, Text, List, Object };

class Record {
public:
  // The field types Required and Optional read. Numbers must be whole for the integer types.
  using Target = std::variant<bool*, int*, uint32_t*, float*, double*, std::string*, glm::vec2*, glm::vec3*,
                              std::vector<std::string>*, std::vector<int>*, std::vector<float>*>;

  Record() = default; // reads nothing: what a missing or mistyped object gives

  // A record that can be read (a missing or mistyped object was reported once and reads nothing).
  explicit operator bool() const { return doc_ != nullptr; }
  // How problems name this record: "(top level)", "missionFlow", "levels[level=12]", "a.b[3]".
  const std::string& entry() const;

  // ---- Fields -----------------------------------------------------------------------------
  // Required reports a missing field; Optional leaves `out` alone when the field is absent.
  // Both return true when they set `out`.
  template <typename T> bool Required(std::string_view field, T& out) { return Read(field, true, &out, {}); }
  template <typename T> bool Optional(std::string_view field, T& out) { return Read(field, false, &out, {}); }
  template <typename T> bool Required(std::string_view field, T& out, Range range) {
    return Read(field, true, &out, range);
  }
  template <typename T> bool Optional(std::string_view field, T& out, Range range) {
    return Read(field, false, &out, range);
  }
  // Enums by name: { {"High", AdsPriceType::High}, ... }.
  template <typename E, size_t N>
  bool Required(std::string_view field, E& out, const std::pair<std::string_view, E> (&names)[N]) {
    return ReadEnum(field, true, out, Names<E>(names));
  }
  template <typename E, size_t N>
  bool Optional(std::string_view field, E& out, const std::pair<std::string_view, E> (&names)[N]) {
    return ReadEnum(field, false, out, Names<E>(names));
  }
  template <typename E> bool Required(std::string_view field, E& out, Names<E> names) {
    return ReadEnum(field, true, out, names);
  }
  template <typename E> bool Optional(std::string_view field, E& out, Names<E> names) {
    return ReadEnum(field, false, out, names);
  }

  // ---- Nested records ---------------------------------------------------------------------
  // The object under `field`; a missing (Object only) or mistyped one is reported and reads nothing.
  Record Object(std::string_view field);
  Record OptionalObject(std::string_view field);

  // Each object of the list `field`, in order, named by position: "slots[2]". Returns false
  // when the list is absent or not a list (List reports both, OptionalList only the second).
  template <typename Fn> bool List(std::string_view field, Fn&& each) { return Walk(field, true, each); }
  template <typename Fn> bool OptionalList(std::string_view field, Fn&& each) { return Walk(field, false, each); }
  // Records keyed by `keyField`, a whole number or a text as `each` takes it:
  //   List("levels", "level", [&](Record level, int number) { ... });
  //   List("weapons", "name", [&](Record weapon, const std::string& name) { ... });
  // Each is named by its key, "levels[level=12]"; a record without a good key, or with a key
  // an earlier record has, is reported and skipped.
  template <typename Fn> bool List(std::string_view field, std::string_view keyField, Fn&& each) {
    return WalkKeyed(field, true, keyField, each);
  }
  template <typename Fn> bool OptionalList(std::string_view field, std::string_view keyField, Fn&& each) {
    return WalkKeyed(field, false, keyField, each);
  }

  // ---- Looking before reading -------------------------------------------------------------
  // The field names in document order (for records that are maps: name -> value). Read each one,
  // or report it with Problem, or it counts as unknown.
  std::vector<std::string> Fields() const;
  bool Has(std::string_view field);
  Kind KindOf(std::string_view field);
  // A field of a file that several loaders share, read by another one: it counts as known here.
  void Skip(std::string_view field) { KindOf(field); }

  // Reports "file: entry: field: problem" for a check of the loader's own (a name that refers to
  // nothing, a rule between fields); the field counts as known.
  void Problem(std::string_view field, std::string_view problem);

private:
  friend class Document;
  struct Doc;
  Record(Doc* doc, size_t visit) : doc_(doc), visit_(visit) {}

  bool Read(std::string_view field, bool required, Target out, std::optional<Range> range);
  bool ReadName(std::string_view field, bool required, std::span<const std::string_view> names, size_t& index);
  template <typename E> bool ReadEnum(std::string_view field, bool required, E& out, Names<E> names) {
    std::vector<std::string_view> words;
    for (const auto& name : names) words.push_back(name.first);
    size_t index = 0;
    if (!ReadName(field, required, words, index)) return false;
    out = names[index].second;
    return true;
  }

  using KeyedEach = std::function<void(Record, int, const std::string&)>;
  bool Walk(std::string_view field, bool required, const std::function<void(Record)>& each);
  bool WalkKeyed(std::string_view field, bool required, std::string_view keyField, bool textKey, const KeyedEach& each);
  template <typename Fn> bool WalkKeyed(std::string_view field, bool required, std::string_view keyField, Fn& each) {
    if constexpr (std::is_invocable_v<Fn&, Record, int>)
      return WalkKeyed(field, required, keyField, false,
                       [&](Record item, int number, const std::string&) { each(item, number); });
    else
      return WalkKeyed(field, required, keyField, true,
                       [&](Record item, int, const std::string& text) { each(item, text); });
  }

  Doc* doc_ = nullptr;
  size_t visit_ = 0;
};

class Document {
public:
  // Reads and parses `file`; `name` (default: the path) starts every problem line. A file that
  // cannot be read or parsed is one problem, with the parse position, and reads nothing.
  static Document Open(const std::filesystem::path& file, std::string name = {});
  // The same for text in memory (tests, and data that does not come from a file).
  static Document Parse(std::string_view text, std::string name);
  // A document that reads nothing and has the one problem "name: problem".
  static Document Unreadable(std::string name, std::string_view problem);

  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;
  ~Document();

  const std::string& name() const;
  // Read and parsed; otherwise the one problem says why.
  bool readable() const;
  // The top-level object, named "(top level)".
  Record Root();
  // A problem of the file as a whole: "name: problem".
  void Problem(std::string_view problem);
  const Problems& problems() const;

  // Reports the fields no read asked for, then hands over every problem.
  Problems Finish();
  template <typename T> Result<T> Finish(T value) {
    Result<T> result;
    result.problems = Finish();
    if (result.problems.empty()) result.value = std::move(value);
    return result;
  }

private:
  explicit Document(std::unique_ptr<Record::Doc> doc);
  std::unique_ptr<Record::Doc> doc_;
};

} // namespace engine::data
