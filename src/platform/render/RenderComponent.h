#pragma once
// RenderComponent<T>: a component the render system draws while it is active and enabled.
// Types that override OnActivate or OnDeactivate call these first.

#include "platform/core/Component.h"
#include "platform/render/RenderSystem.h"

namespace engine {

template <typename Derived> class RenderComponent : public Component {
public:
  void OnActivate() override {
    if (auto* r = RenderSystem::Of(engine())) r->Register(static_cast<Derived&>(*this));
  }
  void OnDeactivate() override {
    if (auto* r = RenderSystem::Of(engine())) r->Unregister(static_cast<Derived&>(*this));
  }
};

} // namespace engine
