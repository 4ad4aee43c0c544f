#pragma once
// Ref<T>: a weak handle to a component or scene object that reads empty once its target is
// destroyed. Keep these, never raw pointers, across frames.

#include "platform/core/ObjectDB.h"

#include <type_traits>

namespace engine {

template <typename T> class Ref {
public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target), id_(target ? target->Id() : ObjectId{}) {}
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : ptr_(other.Get()), id_(other.Get() ? other.Id() : ObjectId{}) {}

  // The target, or nullptr once it has been destroyed.
  T* Get() const { return ObjectDB::IsAlive(id_) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  ObjectId Id() const { return id_; }
  void Reset() { *this = Ref(); }

private:
  T* ptr_ = nullptr;
  ObjectId id_;
};

} // namespace engine
