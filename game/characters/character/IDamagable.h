#pragma once

namespace engine {
class GameObject;
}

namespace Ostrel {

// What a shot or a blast can damage: characters, the guards' touch sensors,
// breakable vases. Found as a component on the hit object.
class IDamagable {
public:
    virtual ~IDamagable() = default;

    // The damaged thing is the level's local player.
    [[nodiscard]] virtual bool IsLocalPlayer() const = 0;
    // Whether damage from an enemy's weapon is meant for it.
    [[nodiscard]] virtual bool EnemyDamage() const = 0;
    // A hit of `damage` points by `attacker` (null: no attacker).
    virtual void OnDamage(engine::GameObject* attacker, float damage) = 0;
};

}  // namespace Ostrel
