#pragma once

// Small components that record what the world calls on them, shared by the
// engine's tests.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine::test {

// Every lifecycle call of every Recorder, in call order, as "label:Hook".
inline std::vector<std::string>& CallLog() {
    static std::vector<std::string> log;
    return log;
}

class Recorder : public Behaviour {
public:
    explicit Recorder(std::string label = "r", int order = 0)
        : label_(std::move(label)), order_(order) {}

    int ExecutionOrder() const override { return order_; }
    const std::string& Label() const { return label_; }

    int updates = 0;
    int lateUpdates = 0;
    int fixedUpdates = 0;

protected:
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override {
        ++updates;
        Record("Update");
    }
    void LateUpdate() override {
        ++lateUpdates;
        Record("LateUpdate");
    }
    void FixedUpdate() override {
        ++fixedUpdates;
        Record("FixedUpdate");
    }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

    void Record(const char* hook) { CallLog().push_back(label_ + ":" + hook); }

private:
    std::string label_;
    int order_;
};

}  // namespace engine::test
