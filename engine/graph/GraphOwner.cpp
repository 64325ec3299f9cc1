/*
 * Runs one instance of a graph asset for a component, tying the graph's life to the component's
 * callbacks. MakeInstance creates the instance on demand, StartGraph binds its blackboard and
 * starts or resumes it, and Update and Tick both step it through TickInstance. That shared path
 * raises ticking_, which keeps SetGraph from destroying a graph that is still executing.
 */
#include "engine/graph/GraphOwner.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {

const bool kRegistered = [] {
    RegisterType<GraphOwner>("GraphOwner")
        .Base<Behaviour>()
        .Field("Graph", &GraphOwner::graph)
        .Field("StartOnBegin", &GraphOwner::startOnBegin)
        .Field("Repeat", &GraphOwner::repeat);
    return true;
}();

}  // namespace

void GraphOwner::SetGraph(std::shared_ptr<GraphAsset> asset) {
    if (ticking_) {
        Debug::LogErrorFormat("GraphOwner on '{0}': the graph cannot be replaced during its tick",
                              GetGameObject().Name());
        return;
    }
    // The old graph is stopped before it is destroyed. A null asset leaves the owner without an
    // instance.
    StopGraph();
    instance_.reset();
    bound_ = false;
    graph = std::move(asset);
    MakeInstance();
}

// Does nothing when an instance exists, so Awake, StartGraph and SetGraph can all call it; after a
// failed Instantiate the next StartGraph tries again.
void GraphOwner::MakeInstance() {
    if (instance_ || !graph) {
        return;
    }
    instance_ = graph->Instantiate();
    bound_ = false;
}

GraphStartResult GraphOwner::StartGraph() {
    MakeInstance();
    if (!instance_) {
        Debug::LogErrorFormat("GraphOwner on '{0}' has no graph to start", GetGameObject().Name());
        return GraphStartResult::NoGraph;
    }
    // A paused graph still counts as running, so pause is tested inside this branch.
    if (instance_->IsRunning()) {
        if (!instance_->IsPaused()) {
            return GraphStartResult::AlreadyRunning;
        }
        instance_->Start(this);
        return GraphStartResult::Resumed;
    }
    if (!bound_) {
        // Set whatever the outcome of binding, so stopping and restarting the same instance does
        // not bind again.
        bound_ = true;
        (void)instance_->GetBlackboard().BindProperties(GetGameObject());
    }
    instance_->Start(this);
    return GraphStartResult::Started;
}

void GraphOwner::PauseGraph() {
    if (instance_) {
        instance_->Pause();
    }
}

void GraphOwner::StopGraph() {
    if (instance_) {
        instance_->Stop();
    }
}

// Unlike Update, steps a paused graph too, and does not stop a finished one when repeat is off.
Status GraphOwner::Tick() {
    if (!IsActiveAndEnabled() || !instance_ || !instance_->IsRunning()) {
        return Status::Resting;
    }
    return TickInstance();
}

Status GraphOwner::TickInstance() {
    // Cleared however the tick ends (a task may throw to the frame's guard).
    struct Ticking {
        bool& flag;
        explicit Ticking(bool& f) : flag(f) { flag = true; }
        // Runs during exception unwinding as well, so a throwing task cannot leave SetGraph
        // refused for good.
        ~Ticking() { flag = false; }
    } ticking(ticking_);
    return instance_->Tick();
}

Blackboard* GraphOwner::GetBlackboard() const {
    return instance_ ? &instance_->GetBlackboard() : nullptr;
}

void GraphOwner::Awake() {
    MakeInstance();
}

void GraphOwner::Start() {
    if (startOnBegin) {
        (void)StartGraph();
    }
}

void GraphOwner::Update() {
    if (!instance_ || !instance_->IsRunning() || instance_->IsPaused()) {
        return;
    }
    const Status status = TickInstance();
    if (!repeat && IsFinished(status)) {
        // instance_ is still valid after the tick, because SetGraph, which alone resets it,
        // refuses while ticking.
        instance_->Stop();
    }
}

void GraphOwner::OnDestroy() {
    StopGraph();
}

}  // namespace engine
