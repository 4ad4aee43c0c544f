#include "platform/kit/Explosion.h"

#include "platform/core/Engine.h"
#include "platform/kit/DamageReceivers.h"
#include "platform/kit/ImpactEffects.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include <algorithm>
#include <vector>

namespace engine {

Hooks<const glm::vec3&, float>& ExplosionShake() {
  static Hooks<const glm::vec3&, float> hooks;
  return hooks;
}

float FalloffDamage(const ExplosionSpec& blast, float distance) {
  if (blast.radius <= 0) return 0;
  return blast.damage * std::clamp(1.f - distance / blast.radius, 0.f, 1.f);
}

namespace {

// The receiver a collider belongs to: on its object or the nearest parent that has one.
ExplosionReceiver* ReceiverOf(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent())
    for (auto& c : o->components())
      if (auto* r = dynamic_cast<ExplosionReceiver*>(c.get()); r && c->enabled()) return r;
  return nullptr;
}

} // namespace

int Explode(Engine& engine, const glm::vec3& position, const ExplosionSpec& blast, Transform& source,
            ImpactEffects* effects) {
  // Blasts are rare and may set off others from inside a receiver: their lists are their own.
  std::vector<Collider*> found;
  std::vector<ExplosionReceiver*> reached;
  std::vector<Rigidbody*> pushed;
  if (const PhysicsWorld* physics = engine.GetSystem<PhysicsWorld>())
    physics->OverlapSphere(position, blast.radius, found, kAllLayers, QueryTriggers::Ignore);
  struct Hit {
    ExplosionReceiver* receiver;
    float damage;
  };
  std::vector<Hit> hits;
  for (Collider* c : found) {
    SceneObject& o = c->object();
    if (Rigidbody* rb = c->attachedRigidbody();
        rb && !rb->isKinematic() && std::find(pushed.begin(), pushed.end(), rb) == pushed.end())
      pushed.push_back(rb);
    if (!(LayerBit(o.layer()) & kExplosionDamageLayers)) continue;
    ExplosionReceiver* r = ReceiverOf(o);
    if (!r || std::find(reached.begin(), reached.end(), r) != reached.end()) continue;
    reached.push_back(r);
    // A big collider can reach into the sphere from a centre beyond it: that takes nothing.
    const float damage = FalloffDamage(blast, glm::distance(position, o.transform.position()));
    if (damage > 0) hits.push_back({r, damage});
  }
  for (Rigidbody* rb : pushed)
    rb->AddExplosionForce(blast.force, position, blast.radius, blast.upwards, ForceMode::Impulse);
  // Damage last: a receiver may deactivate or set off more, and the pushes are already given.
  for (const Hit& h : hits) h.receiver->ApplyExplosionDamage(h.damage, position, source);
  if (!effects) effects = engine.FindObjectOfType<ImpactEffects>();
  if (effects) effects->Explosion(position);
  ExplosionShake().Fire(position, 1.f);
  return static_cast<int>(hits.size());
}

} // namespace engine
