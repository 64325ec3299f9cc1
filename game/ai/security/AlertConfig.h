#pragma once

// One increment of the pending alert level for a kind of security event.
// Its value is level data (no default of its own beyond 0: no effect).
struct AlertConfig {
    float Alert = 0.0f;
};
