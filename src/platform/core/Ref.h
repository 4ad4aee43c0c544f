#pragma once
// Ref<T>: a weak handle to a component or scene object that reads empty once its target is
// destroyed. Keep these, never raw pointers, across frames. Test a handle (or use Get()) where its
// target may be gone: `->` and `*` on an empty handle stop the program with one log line, in every
// build type, rather than run on through a dangling pointer.

#include "platform/core/ObjectDB.h"

#include <type_traits>
#include <typeinfo>

namespace engine {

namespace detail {
// One critical log line naming the handle's type, then abort.
[[noreturn]] void EmptyRefUsed(const std::type_info& type);
} // namespace detail

template <typename T> class Ref {
public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target), id_(target ? target->Id() : ObjectId{}) {}
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : ptr_(other.Get()), id_(other.Get() ? other.Id() : ObjectId{}) {}

  // The target, or nullptr once it has been destroyed.
  T* Get() const { return ObjectDB::IsAlive(id_) ? ptr_ : nullptr; }
  // The target, which must be there.
  T* operator->() const { return Target(); }
  T& operator*() const { return *Target(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  ObjectId Id() const { return id_; }
  void Reset() { *this = Ref(); }

private:
  T* Target() const {
    if (T* target = Get()) return target;
    detail::EmptyRefUsed(typeid(T));
  }

  T* ptr_ = nullptr;
  ObjectId id_;
};

} // namespace engine
