#include "platform/ui/Canvas.h"

#include "platform/core/Component.h"
#include "platform/ui/UiSystem.h"

namespace engine {

void Canvas::OnActivate() {
  if (auto* ui = UiSystem::Of(engine())) ui->AddCanvas(*this);
}

void Canvas::OnDeactivate() {
  if (auto* ui = UiSystem::Of(engine())) ui->RemoveCanvas(*this);
}

} // namespace engine
