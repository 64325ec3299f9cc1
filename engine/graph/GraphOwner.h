#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/graph/Graph.h"
#include "engine/graph/GraphAsset.h"

namespace engine {

enum class GraphStartResult : std::uint8_t {
    Started,
    Resumed,  // it was paused
    AlreadyRunning,
    NoGraph,  // no asset, or its instance could not be made (logged)
};

// A component that runs its own instance of a graph asset on its object:
// the owner is the graph's agent, and tasks typed on a component find that
// component on the owner's object.
//
// Life: the instance is made when the asset is set (or at Awake for an
// authored asset). StartGraph binds the blackboard's variables to the
// object's components (once per instance) and starts the graph. While the
// graph runs and is not paused the owner ticks it once per frame in Update;
// Tick steps it once at any time while it is started, paused or not. With
// "Repeat" off, a per-frame tick that ends the graph (Success, Failure or
// Error) stops it. A disabled owner does nothing: neither the per-frame
// tick nor Tick. Destroying the owner stops the graph.
//
// Authored fields: "Graph" (the asset's resource path), "StartOnBegin"
// (start in the owner's first frame), "Repeat".
class GraphOwner : public Behaviour {
public:
    // The authored asset; change it through SetGraph, which remakes the
    // instance (an assignment alone does not).
    std::shared_ptr<GraphAsset> graph;
    bool startOnBegin = true;
    bool repeat = true;

    // Replaces the asset: a running graph is stopped and a new instance made.
    // Refused (with an error) from inside the owner's own tick, which still
    // runs in the instance.
    void SetGraph(std::shared_ptr<GraphAsset> asset);

    [[nodiscard]] GraphStartResult StartGraph();
    void PauseGraph();
    void StopGraph();
    // One step now; Resting, and nothing done, when the owner is disabled
    // (or its object inactive) or the graph is not started.
    Status Tick();

    // The owner's first frame (its Start) has run.
    [[nodiscard]] bool HasBegun() const { return HasStarted(); }
    [[nodiscard]] bool IsRunning() const { return instance_ && instance_->IsRunning(); }
    [[nodiscard]] bool IsPaused() const { return instance_ && instance_->IsPaused(); }
    // This owner's instance; null without an asset.
    [[nodiscard]] Graph* GraphInstance() const { return instance_.get(); }
    // The instance's blackboard; null without an instance.
    [[nodiscard]] Blackboard* GetBlackboard() const;

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::Update; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void MakeInstance();

    Status TickInstance();

    std::unique_ptr<Graph> instance_;
    bool bound_ = false;
    bool ticking_ = false;
};

}  // namespace engine
