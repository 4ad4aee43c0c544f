#pragma once
// The components that receive one per-frame moment, in creation order. Added during a pass:
// wait for the next pass. Removed during a pass: skipped.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

class MomentList {
public:
  void Add(Component* c);
  void Remove(Component* c);
  std::size_t size() const { return live_; }

  template <typename Fn> void ForEach(Fn&& fn) {
    Merge();
    ++passes_;
    for (std::size_t i = 0, n = entries_.size(); i < n; ++i)
      if (Component* c = entries_[i].component) fn(*c);
    --passes_;
  }

private:
  struct Entry {
    uint64_t serial;
    Component* component; // null once removed
  };
  void Merge();

  std::vector<Entry> entries_, pending_, merged_;
  std::size_t holes_ = 0, live_ = 0;
  int passes_ = 0;
};

} // namespace engine
