/*
 * Parses a JSON file and hands out Records that read its fields into typed targets, collecting
 * every fault as a line of text instead of throwing. A Record is a pointer to the shared Doc and
 * the index of a visit, which notes the fields asked for on one object. Reads go through Ask,
 * which does that noting, then a Take overload checks type and range. After all reading, Finish
 * reports the fields that nobody asked for. An empty Record stands for anything absent or wrong,
 * and its reads quietly return false, so one fault does not set off a string of others.
 */
#include "platform/data/Document.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace engine::data {

namespace {

// Ordered, so that fields are listed and reported in the order the file gives them.
using Json = nlohmann::ordered_json;

constexpr std::string_view kTopLevel = "(top level)";

// A value as a problem line quotes it, cut short.
std::string Shown(const Json& v) {
  // The replace handler matters: by default dump throws on invalid UTF-8, and this text is built
  // while reporting another fault.
  std::string s = v.dump(-1, ' ', false, Json::error_handler_t::replace);
  return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

std::string ChildEntry(std::string_view parent, std::string_view field) {
  // "levels" at the top level stays "levels"; "name" inside "levels[3]" becomes "levels[3].name".
  return parent == kTopLevel ? std::string(field) : fmt::format("{}.{}", parent, field);
}

// Letters to change, add or drop to turn `a` into `b`: how a misspelling is matched to its field.
size_t EditDistance(std::string_view a, std::string_view b) {
  // One row of the edit table is kept and overwritten per letter of `a`. Case is ignored, and two
  // swapped letters cost 2, as in "spede" for "speed".
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // Saved before the cell is overwritten, because the next column needs the old value as its
      // diagonal.
      const size_t above = row[j];
      const bool same =
          std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// ---- Reading one value into its target ------------------------------------------------------

// What went wrong with a value: the problem text, and for a list the position of the bad element.
struct Failure {
  std::string problem;
  std::optional<size_t> element;
};
using Outcome = std::optional<Failure>;
Outcome Fail(std::string problem) { return Failure{std::move(problem), std::nullopt}; }

std::string RangeText(double min, double max) { return fmt::format(" from {} to {}", min, max); }

template <typename Int> Outcome TakeWhole(const Json& v, Int& out, std::optional<Range> range) {
  const double typeMin = static_cast<double>(std::numeric_limits<Int>::min());
  const double typeMax = static_cast<double>(std::numeric_limits<Int>::max());
  // The caller's range is narrowed to what the type can hold, so the cast further down cannot
  // overflow even when the caller gives a wider range or none.
  const double min = std::max(range ? range->min : typeMin, typeMin);
  const double max = std::min(range ? range->max : typeMax, typeMax);
  // Tests how the number was written, not its value: 5 is taken, 5.0 is refused.
  if (v.is_number_integer()) {
    const double d = v.get<double>();
    if (d >= min && d <= max) {
      out = static_cast<Int>(v.is_number_unsigned() ? static_cast<int64_t>(v.get<uint64_t>()) : v.get<int64_t>());
      return std::nullopt;
    }
  }
  // A range the type sets is worth saying only to a value that broke it.
  const bool sayRange = range || (v.is_number_integer() && (v.get<double>() < min || v.get<double>() > max));
  return Fail(fmt::format("expected a whole number{}, got {}", sayRange ? RangeText(min, max) : "", Shown(v)));
}

template <typename Real> Outcome TakeReal(const Json& v, Real& out, std::optional<Range> range) {
  // Without a range the type's own limits apply, so 1e39 is refused for a float instead of turning
  // into infinity. Whole numbers are accepted as well.
  const double limit = static_cast<double>(std::numeric_limits<Real>::max());
  const double min = range ? range->min : -limit, max = range ? range->max : limit;
  if (v.is_number() && v.get<double>() >= min && v.get<double>() <= max) {
    out = v.get<Real>();
    return std::nullopt;
  }
  return Fail(fmt::format("expected a number{}, got {}", range ? RangeText(min, max) : "", Shown(v)));
}

Outcome Take(const Json& v, bool& out, std::optional<Range>) {
  if (!v.is_boolean()) return Fail(fmt::format("expected true or false, got {}", Shown(v)));
  out = v.get<bool>();
  return std::nullopt;
}
Outcome Take(const Json& v, int& out, std::optional<Range> range) { return TakeWhole(v, out, range); }
Outcome Take(const Json& v, uint32_t& out, std::optional<Range> range) { return TakeWhole(v, out, range); }
Outcome Take(const Json& v, float& out, std::optional<Range> range) { return TakeReal(v, out, range); }
Outcome Take(const Json& v, double& out, std::optional<Range> range) { return TakeReal(v, out, range); }
Outcome Take(const Json& v, std::string& out, std::optional<Range>) {
  if (!v.is_string()) return Fail(fmt::format("expected a text, got {}", Shown(v)));
  out = v.get<std::string>();
  return std::nullopt;
}

// Each number of a vector in the range, as in lists.
template <int N> Outcome TakeVector(const Json& v, glm::vec<N, float>& out, std::optional<Range> range) {
  // Filled aside and copied out at the end, so a bad second number does not leave the target half
  // changed.
  glm::vec<N, float> value;
  bool ok = v.is_array() && v.size() == N;
  for (int i = 0; ok && i < N; ++i) ok = !TakeReal(v[static_cast<size_t>(i)], value[i], range);
  if (!ok)
    return Fail(fmt::format("expected {}{}, got {}", N == 2 ? "[x, y]" : "[x, y, z]",
                            range ? RangeText(range->min, range->max) : "", Shown(v)));
  out = value;
  return std::nullopt;
}
Outcome Take(const Json& v, glm::vec2& out, std::optional<Range> range) { return TakeVector<2>(v, out, range); }
Outcome Take(const Json& v, glm::vec3& out, std::optional<Range> range) { return TakeVector<3>(v, out, range); }

// Lists are taken whole or not at all.
template <typename T>
Outcome TakeList(const Json& v, std::vector<T>& out, std::optional<Range> range, const char* what) {
  if (!v.is_array()) return Fail(fmt::format("expected a list of {}, got {}", what, Shown(v)));
  // Elements are read into a separate list, and the target is replaced only after the last one
  // passes. On a failure the index goes back with the problem, so that Read can name the element,
  // as in "speeds[2]".
  std::vector<T> values(v.size());
  for (size_t i = 0; i < v.size(); ++i)
    if (Outcome failed = Take(v[i], values[i], range)) return Failure{std::move(failed->problem), i};
  out = std::move(values);
  return std::nullopt;
}
Outcome Take(const Json& v, std::vector<std::string>& out, std::optional<Range> range) {
  return TakeList(v, out, range, "texts");
}
Outcome Take(const Json& v, std::vector<int>& out, std::optional<Range> range) {
  return TakeList(v, out, range, "whole numbers");
}
Outcome Take(const Json& v, std::vector<float>& out, std::optional<Range> range) {
  return TakeList(v, out, range, "numbers");
}

// ---- Duplicate fields -----------------------------------------------------------------------

// The parser keeps one of two fields of the same name without a word: this watches the parse
// and reports the second, naming its object by position ("levels[3]").
class DuplicateFields {
public:
  explicit DuplicateFields(std::vector<std::pair<std::string, std::string>>& found) : found_(found) {}

  // Follows the parser with a stack of open objects and lists. A key event comes before its value,
  // so when a nested object opens, the top frame already holds the field it belongs to. Returning
  // true keeps the parsed value in the result.
  bool operator()(int, Json::parse_event_t event, Json& parsed) {
    using E = Json::parse_event_t;
    switch (event) {
    case E::object_start:
    case E::array_start:
      // ChildName is evaluated before the push, so it still sees the enclosing frame as the top.
      frames_.push_back({event == E::object_start, ChildName(), {}, {}, 0});
      break;
    case E::object_end:
    case E::array_end:
      // The finished container is popped first, so that the count goes to the list around it. In a
      // list of objects, closing the first moves the index from 0 to 1, and the next object is
      // named with [1].
      frames_.pop_back();
      CountElement();
      break;
    case E::key:
      Key(parsed.get<std::string>());
      break;
    case E::value:
      CountElement();
      break;
    }
    return true;
  }

private:
  struct Frame {
    bool object;
    std::string entry;
    std::vector<std::string> keys;
    std::string key; // the field being read
    size_t index;    // the element being read
  };

  std::string ChildName() const {
    if (frames_.empty()) return std::string(kTopLevel);
    const Frame& top = frames_.back();
    return top.object ? ChildEntry(top.entry, top.key) : fmt::format("{}[{}]", top.entry, top.index);
  }
  void Key(std::string key) {
    Frame& top = frames_.back();
    // A repeated key is not added again, but every repeat is reported: a field given three times
    // yields two entries.
    if (std::find(top.keys.begin(), top.keys.end(), key) != top.keys.end())
      found_.emplace_back(top.entry, key);
    else
      top.keys.push_back(key);
    top.key = std::move(key);
  }
  void CountElement() {
    if (!frames_.empty() && !frames_.back().object) ++frames_.back().index;
  }

  std::vector<Frame> frames_;
  // A reference, because the parser receives this object as a callback and discards it; the
  // findings have to outlive it in the caller's list.
  std::vector<std::pair<std::string, std::string>>& found_; // entry, field
};

// "at line 3, column 14: syntax error ..." out of the parser's message.
std::string ParsePosition(const Json::exception& e) {
  const std::string what = e.what();
  // The bracketed id at the front of the message spells it "parse_error", so the search passes
  // over that and stops at the readable part. Messages without the phrase are kept whole.
  const size_t at = what.find("parse error ");
  return at == std::string::npos ? what : what.substr(at + std::string_view("parse error ").size());
}

} // namespace

// ---- The document behind the records --------------------------------------------------------

struct Record::Doc {
  // Node pointers stay valid because the tree is not modified after parsing and the Doc stays at
  // one heap address when its Document is moved. Visits themselves may move as the vector grows,
  // which is why Records refer to them by index.
  struct Visit {
    const Json* node;
    std::string entry;
    std::vector<std::string> asked; // every field a read asked for, there or not
    bool skipped = false;           // a record left out (bad key): its fields are not reported
  };

  std::string name;
  Json root;
  bool readable = false;
  bool rootChecked = false;
  bool finished = false;
  Problems problems;
  std::vector<Visit> visits;

  void Add(std::string_view entry, std::string_view field, std::string_view problem) {
    problems.push_back(fmt::format("{}: {}: {}: {}", name, entry, field, problem));
  }
  size_t VisitOf(const Json& node, std::string entry) {
    // Opening the same object twice gives the same visit, so the fields asked for add up across
    // both readers and each unread field is reported once. The name from the first opening, or the
    // one WalkKeyed has set since, is kept.
    for (size_t i = 0; i < visits.size(); ++i)
      if (visits[i].node == &node) return i;
    visits.push_back({&node, std::move(entry), {}});
    return visits.size() - 1;
  }
  const Json* Ask(size_t visit, std::string_view field) {
    Visit& v = visits[visit];
    // Noted even when the field is absent, since Suggestion picks from the names asked for but not
    // found.
    if (std::find(v.asked.begin(), v.asked.end(), field) == v.asked.end()) v.asked.emplace_back(field);
    auto it = v.node->find(field);
    return it == v.node->end() ? nullptr : &*it;
  }
  void ReportUnread(const Visit& v) {
    for (auto it = v.node->begin(); it != v.node->end(); ++it) {
      if (std::find(v.asked.begin(), v.asked.end(), it.key()) != v.asked.end()) continue;
      Add(v.entry, it.key(), fmt::format("unknown field{}", Suggestion(v, it.key())));
    }
  }
  // The asked-for field, absent from the record, that `key` most likely misspells.
  static std::string Suggestion(const Visit& v, std::string_view key) {
    // Short names allow one edit and longer ones two, as two edits could turn a short name into
    // almost any other. The unknown "sped" has four letters and is one edit from "speed", so it
    // gets the hint. On equal distances the field asked for first wins.
    const size_t limit = key.size() < 5 ? 1 : 2;
    const std::string* best = nullptr;
    size_t bestDistance = limit + 1;
    for (const std::string& known : v.asked) {
      if (v.node->contains(known)) continue;
      const size_t d = EditDistance(key, known);
      if (d < bestDistance) {
        best = &known;
        bestDistance = d;
      }
    }
    return best ? fmt::format(" (did you mean {}?)", *best) : std::string();
  }
};

// ---- Record ---------------------------------------------------------------------------------

const std::string& Record::entry() const {
  static const std::string none;
  return doc_ ? doc_->visits[visit_].entry : none;
}

bool Record::Read(std::string_view field, bool required, Target out, std::optional<Range> range) {
  if (!doc_) return false;
  const Json* v = doc_->Ask(visit_, field);
  if (!v) {
    if (required) Problem(field, "missing");
    return false;
  }
  // Picks the Take overload that fits the target's type. The overloads write only on success, so
  // after a failure or an absent field the target keeps the value it had, which can serve as a
  // default.
  const Outcome failed = std::visit([&](auto* target) { return Take(*v, *target, range); }, out);
  if (!failed) return true;
  const std::string where = failed->element ? fmt::format("{}[{}]", field, *failed->element) : std::string(field);
  Problem(where, failed->problem);
  return false;
}

bool Record::ReadName(std::string_view field, bool required, std::span<const std::string_view> names, size_t& index) {
  if (!doc_) return false;
  const Json* v = doc_->Ask(visit_, field);
  if (!v) {
    if (required) Problem(field, "missing");
    return false;
  }
  // Names must match exactly, including case. `index` is written only on a match.
  if (v->is_string())
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == v->get<std::string>()) {
        index = i;
        return true;
      }
  Problem(field, fmt::format("expected one of {}, got {}", fmt::join(names, ", "), Shown(*v)));
  return false;
}

Record Record::Object(std::string_view field) {
  if (!doc_) return {};
  const Json* v = doc_->Ask(visit_, field);
  if (!v) {
    Problem(field, "missing");
    return {};
  }
  if (!v->is_object()) {
    Problem(field, fmt::format("expected an object, got {}", Shown(*v)));
    return {};
  }
  // The child gets a visit of its own, so its fields are tracked apart from those of this record.
  return Record(doc_, doc_->VisitOf(*v, ChildEntry(entry(), field)));
}

// Absent gives an empty Record without a problem. A field that is present but null still goes to
// Object, which reports it.
Record Record::OptionalObject(std::string_view field) { return Has(field) ? Object(field) : Record(); }

bool Record::Walk(std::string_view field, bool required, const std::function<void(Record)>& each) {
  if (!doc_) return false;
  const Json* list = doc_->Ask(visit_, field);
  if (!list) {
    if (required) Problem(field, "missing");
    return false;
  }
  if (!list->is_array()) {
    Problem(field, fmt::format("expected a list, got {}", Shown(*list)));
    return false;
  }
  // Built as a string of its own before the loop: entry() refers into the visits, and opening
  // elements can reallocate them.
  const std::string listEntry = ChildEntry(entry(), field);
  for (size_t i = 0; i < list->size(); ++i) {
    const Json& item = (*list)[i];
    // An element of the wrong type is reported and passed over, and the rest are still walked. The
    // result therefore says that the list was there, not that each element was good; an empty list
    // also returns true.
    if (!item.is_object()) {
      Problem(fmt::format("{}[{}]", field, i), fmt::format("expected an object, got {}", Shown(item)));
      continue;
    }
    each(Record(doc_, doc_->VisitOf(item, fmt::format("{}[{}]", listEntry, i))));
  }
  return true;
}

bool Record::WalkKeyed(std::string_view field, bool required, std::string_view keyField, bool textKey,
                       const KeyedEach& each) {
  if (!doc_) return false;
  struct Seen {
    std::string key;
    size_t position;
  };
  std::vector<Seen> seen;
  const std::string listEntry = ChildEntry(entry(), field);
  size_t position = 0;
  return Walk(field, required, [&](Record item) {
    const size_t at = position++;
    int number = 0;
    std::string text;
    const bool keyed = textKey ? item.Required(keyField, text) : item.Required(keyField, number);
    // This reference holds only until `each` runs, as reads in there may open further visits and
    // move the vector. It is not used after that call.
    Doc::Visit& visit = doc_->visits[item.visit_];
    if (!keyed) {
      visit.skipped = true;
      return;
    }
    const std::string key = textKey ? text : std::to_string(number);
    // Renames the element from its position to its key, say "levels[0]" to "levels[id=7]", so that
    // later problems point to something easy to find in the file.
    visit.entry = fmt::format("{}[{}={}]", listEntry, keyField, key);
    // Keys are compared as text, numbers included. With ids 1, 2 and 1, `each` runs for the first
    // two, while the third is reported and marked as skipped, so Finish does not list its fields
    // as unknown.
    auto first = std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.key == key; });
    if (first != seen.end()) {
      item.Problem(keyField, fmt::format("{} is given twice ({}[{}] and {}[{}])", Shown((*visit.node)[keyField]), field,
                                         first->position, field, at));
      visit.skipped = true;
      return;
    }
    seen.push_back({key, at});
    each(item, number, text);
  });
}

std::vector<std::string> Record::Fields() const {
  std::vector<std::string> names;
  if (!doc_) return names;
  // Goes to the node directly instead of through Ask, so listing the names does not count as
  // reading them, and Finish still reports those that are never asked for.
  const Json& node = *doc_->visits[visit_].node;
  for (auto it = node.begin(); it != node.end(); ++it) names.push_back(it.key());
  return names;
}

bool Record::Has(std::string_view field) { return KindOf(field) != Kind::Absent; }

Kind Record::KindOf(std::string_view field) {
  // Looking at the kind counts as asking, so a field that was only tested with Has is not reported
  // as unknown.
  const Json* v = doc_ ? doc_->Ask(visit_, field) : nullptr;
  if (!v) return Kind::Absent;
  if (v->is_null()) return Kind::Null;
  if (v->is_boolean()) return Kind::Bool;
  if (v->is_number()) return Kind::Number;
  if (v->is_string()) return Kind::Text;
  if (v->is_array()) return Kind::List;
  return Kind::Object;
}

void Record::Problem(std::string_view field, std::string_view problem) {
  if (!doc_) return;
  // Marks the field as asked for, so that a field with a problem of its own is not reported by
  // Finish a second time as unknown.
  doc_->Ask(visit_, field);
  doc_->Add(entry(), field, problem);
}

// ---- Document -------------------------------------------------------------------------------

Document::Document(std::unique_ptr<Record::Doc> doc) : doc_(std::move(doc)) {}
// The move operations and the destructor are defined here because destroying the unique_ptr needs
// the full definition of Record::Doc. A moved-from Document has no Doc, and its accessors must not
// be called. Records already handed out follow the Doc to the new owner.
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

Document Document::Parse(std::string_view text, std::string name) {
  auto doc = std::make_unique<Record::Doc>();
  doc->name = std::move(name);
  std::vector<std::pair<std::string, std::string>> duplicates;
  try {
    // Repeated fields go to a local list first and become problems only if the parse succeeds; a
    // text that breaks off midway yields the syntax error alone.
    doc->root = Json::parse(text.begin(), text.end(), DuplicateFields(duplicates));
    doc->readable = true;
  } catch (const Json::exception& e) {
    return Unreadable(std::move(doc->name), fmt::format("not valid JSON {}", ParsePosition(e)));
  }
  for (const auto& [entry, field] : duplicates) doc->Add(entry, field, "given twice");
  return Document(std::move(doc));
}

Document Document::Open(const std::filesystem::path& file, std::string name) {
  // A caller's name replaces the path at the front of each problem, so the path is then added in
  // brackets to the reasons for a failed opening.
  const bool named = !name.empty();
  if (!named) name = file.string();
  auto unreadable = [&](std::string_view why) {
    return Unreadable(name, fmt::format("cannot be read: {}{}", why, named ? fmt::format(" ({})", file.string()) : ""));
  };
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return unreadable("no such file");
  // Checked before opening, because on Linux a directory can be opened as a stream and would fail
  // only at the first read, with a less clear reason.
  if (!std::filesystem::is_regular_file(file, ec)) return unreadable("not a file");
  std::ifstream in(file, std::ios::binary);
  if (!in) return unreadable(std::strerror(errno));
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return unreadable(std::strerror(errno));
  return Parse(text, std::move(name));
}

Document Document::Unreadable(std::string name, std::string_view problem) {
  auto doc = std::make_unique<Record::Doc>();
  doc->name = std::move(name);
  // The document stays marked as not readable, so Root gives an empty Record, and callers can go
  // on reading and find this problem in the list.
  doc->problems.push_back(fmt::format("{}: {}", doc->name, problem));
  return Document(std::move(doc));
}

const std::string& Document::name() const { return doc_->name; }
bool Document::readable() const { return doc_->readable; }
const Problems& Document::problems() const { return doc_->problems; }

void Document::Problem(std::string_view problem) {
  doc_->problems.push_back(fmt::format("{}: {}", doc_->name, problem));
}

Record Document::Root() {
  if (!doc_->readable) return {};
  if (!doc_->root.is_object()) {
    // Root may be called several times; the flag keeps the wrong top-level type from being
    // reported on each call.
    if (!doc_->rootChecked) Problem(fmt::format("expected an object at the top level, got {}", Shown(doc_->root)));
    doc_->rootChecked = true;
    return {};
  }
  return Record(doc_.get(), doc_->VisitOf(doc_->root, std::string(kTopLevel)));
}

Problems Document::Finish() {
  // Call this once all reading is over: a field first asked for later has already been reported,
  // and the flag keeps a second call from adding the lines again. An object that nobody opened has
  // no visit, so it appears as one unknown field of its parent and its contents are not listed.
  if (!doc_->finished)
    for (const auto& visit : doc_->visits)
      if (!visit.skipped) doc_->ReportUnread(visit);
  doc_->finished = true;
  return doc_->problems;
}

} // namespace engine::data
