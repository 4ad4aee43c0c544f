#pragma once
// EnvironmentLight: on the sun of a place; when the place becomes active it sets the scene's sky,
// hemisphere ambient and fog and turns its own light to the place's sun.

#include "platform/core/Component.h"
#include "platform/render/Sky.h"

namespace content {

class EnvironmentLight final : public engine::Component {
public:
  engine::Atmosphere atmosphere;

  void OnActivate() override;
};

} // namespace content
