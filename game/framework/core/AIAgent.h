#pragma once

// Marker of everything that raises the AI's events on the events hub
// (guard controllers, cameras, lasers, drones). Listeners tell the kinds
// apart by the exact run-time type (typeid) of the source.
class AIAgent {
public:
    virtual ~AIAgent() = default;

protected:
    AIAgent() = default;
    AIAgent(const AIAgent&) = default;
    AIAgent& operator=(const AIAgent&) = default;
};
