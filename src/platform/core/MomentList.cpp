/*
 * Keeps components sorted by serial while letting them come and go during a pass. Add only queues;
 * Merge, run as a pass starts, folds the queue in. Remove nulls the slot but leaves its serial, so
 * the order that the binary search relies on still holds.
 */
#include "platform/core/MomentList.h"

#include "platform/core/Component.h"

#include <algorithm>

namespace engine {

namespace {
bool BySerial(const auto& a, const auto& b) { return a.serial < b.serial; }
} // namespace

void MomentList::Add(Component* c) {
  pending_.push_back({c->serial_, c});
  ++live_;
}

void MomentList::Remove(Component* c) {
  for (auto& p : pending_)
    if (p.component == c) {
      p.component = nullptr;
      --live_;
      return;
    }
  auto it = std::lower_bound(entries_.begin(), entries_.end(), Entry{c->serial_, nullptr}, BySerial<Entry, Entry>);
  if (it != entries_.end() && it->component == c) {
    it->component = nullptr;
    ++holes_;
    --live_;
  }
}

void MomentList::Merge() {
  if (passes_ > 0) return; // never reshuffle under a running pass
  if (holes_) {
    std::erase_if(entries_, [](const Entry& e) { return e.component == nullptr; });
    holes_ = 0;
  }
  std::erase_if(pending_, [](const Entry& e) { return e.component == nullptr; });
  if (pending_.empty()) return;
  std::sort(pending_.begin(), pending_.end(), BySerial<Entry, Entry>);
  // With entries 1, 5 and pending 7, appending keeps the order; pending 3 needs the full merge to
  // give 1, 3, 5.
  if (entries_.empty() || entries_.back().serial < pending_.front().serial) {
    entries_.insert(entries_.end(), pending_.begin(), pending_.end()); // the usual case: new ones
  } else {
    merged_.clear();
    std::merge(entries_.begin(), entries_.end(), pending_.begin(), pending_.end(), std::back_inserter(merged_),
               BySerial<Entry, Entry>);
    entries_.swap(merged_);
  }
  pending_.clear();
}

} // namespace engine
