/*
 * Registers the scripted source under the type name its test prefab uses, and turns the events of
 * a source into text lines that tests compare or count. The registration runs during static
 * initialisation, before a test loads the prefab.
 */
#include "tests/game/characters/controls/ControlsTestSupport.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Format.h"

namespace controls_test {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<ScriptedControl>("ControlsTest.ScriptedControl").Base<AbstractControl>();
    return true;
}();

}  // namespace

ActionLog::ActionLog(AbstractControl& source) {
    // The handlers hold this log's address, so it has to stay in place while the source raises
    // events.
    source.DirectionInput.Add(
        [this](engine::Vector2 d) { lines_.push_back(engine::Format("Dir({0},{1})", d.x, d.y)); });
    const auto record = [this](const char* name) {
        return [this, name] { lines_.emplace_back(name); };
    };
    source.WeaponToggle.Add(record("WeaponToggle"));
    source.InteractStart.Add(record("InteractStart"));
    source.InteractEnd.Add(record("InteractEnd"));
    source.GamePause.Add(record("GamePause"));
    source.Fire.Add(record("Fire"));
    source.Hit.Add(record("Hit"));
    source.BattleStart.Add(record("BattleStart"));
}

int ActionLog::Count(const std::string& line) const {
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

}  // namespace controls_test
