#include "platform/kit/CorpseRemover.h"

#include "platform/core/Engine.h"

#include <vector>

namespace engine {

namespace {
// The carried items below `t`, not looking inside one (its own parts go with it).
void CollectCarried(const Transform& t, std::vector<SceneObject*>& out) {
  for (int i = 0; i < t.childCount(); ++i) {
    SceneObject& child = t.GetChild(i)->object();
    if (child.CompareTag(CorpseRemover::kCarriedTag))
      out.push_back(&child);
    else
      CollectCarried(child.transform, out);
  }
}
} // namespace

void CorpseRemover::OnActivate() { enabledAt_ = engine().time().time; }

void CorpseRemover::OnFrame() {
  // Read each frame: the dying body sets the stay time just after enabling this.
  if (engine().time().time - enabledAt_ >= bodyStayTime) Remove();
}

void CorpseRemover::Remove() {
  std::vector<SceneObject*> carried;
  CollectCarried(transform(), carried);
  for (SceneObject* item : carried) item->transform.SetParent(nullptr, true);
  SetEnabled(false);
  engine().Destroy(&object());
}

} // namespace engine
