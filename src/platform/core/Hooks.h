#pragma once
// Hooks<Args...>: the callbacks a scene wires to a component, fired in the order they were added.
// Added during a Fire: wait for the next one. Removed during a Fire: skipped. A hook tied to an
// owner is dropped once that owner is destroyed.

#include "platform/core/ObjectDB.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

using HookId = uint32_t;

template <typename... Args> class Hooks {
public:
  HookId Add(std::function<void(Args...)> fn) { return Push(std::move(fn), {}, false); }
  // Tied to `owner` (anything with an Id(), such as a component): dropped when it is destroyed.
  template <typename Owner> HookId Add(const Owner& owner, std::function<void(Args...)> fn) {
    return Push(std::move(fn), owner.Id(), true);
  }
  void Remove(HookId id) {
    for (auto& e : entries_)
      if (e.id == id) e.fn = nullptr;
  }
  void Clear() {
    for (auto& e : entries_) e.fn = nullptr;
  }
  bool empty() const { return count() == 0; }
  size_t count() const {
    size_t n = 0;
    for (auto& e : entries_) n += Live(e) ? 1 : 0;
    return n;
  }

  void Fire(Args... args) {
    const size_t n = entries_.size();
    ++firing_;
    for (size_t i = 0; i < n; ++i)
      if (Live(entries_[i])) entries_[i].fn(args...);
    if (--firing_ == 0) Prune();
  }

private:
  struct Entry {
    HookId id;
    std::function<void(Args...)> fn;
    ObjectId owner;
    bool owned;
  };
  static bool Live(const Entry& e) { return e.fn && (!e.owned || ObjectDB::IsAlive(e.owner)); }
  HookId Push(std::function<void(Args...)> fn, ObjectId owner, bool owned) {
    if (firing_ == 0) Prune();
    entries_.push_back({++lastId_, std::move(fn), owner, owned});
    return lastId_;
  }
  void Prune() {
    std::erase_if(entries_, [](const Entry& e) { return !Live(e); });
  }

  std::vector<Entry> entries_;
  HookId lastId_ = 0;
  int firing_ = 0;
};

} // namespace engine
