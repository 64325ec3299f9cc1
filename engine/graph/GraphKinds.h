#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/graph/Connection.h"
#include "engine/graph/Graph.h"
#include "engine/graph/Node.h"
#include "engine/graph/Task.h"
#include "engine/graph/TaskParameter.h"

namespace engine {

enum class KindCategory : std::uint8_t { Graph, Node, Connection, Task };

// A task parameter of a kind, reached from the task.
struct ParameterInfo {
    std::string name;
    std::function<ParameterBase&(Task&)> access;
};

// One registered kind of graph, node, connection or task: its name (what
// files say), how to make one (absent for abstract kinds) and, for tasks,
// its parameters. Its plain fields live in the type's reflection
// description (TypeRegistry), under the same name.
struct KindInfo {
    std::string name;
    KindCategory category = KindCategory::Node;
    std::type_index type = typeid(void);
    std::type_index base = typeid(void);
    std::function<std::unique_ptr<Graph>()> makeGraph;
    std::function<std::unique_ptr<Node>()> makeNode;
    std::function<std::unique_ptr<Connection>()> makeConnection;
    std::function<std::unique_ptr<Task>()> makeTask;
    std::vector<ParameterInfo> parameters;
};

// The kinds of the run. Made objects carry their kind's name.
class GraphKinds {
public:
    static KindInfo& Add(std::string name, KindCategory category, std::type_index type);

    [[nodiscard]] static const KindInfo* Find(std::string_view name);
    [[nodiscard]] static const KindInfo* Find(std::type_index type);
    // The registered name of an object's type, or "" when unregistered.
    [[nodiscard]] static std::string NameOf(std::type_index type);

    // A new object of a concrete kind of that category; null when the name
    // is unknown, of another category or abstract.
    [[nodiscard]] static std::unique_ptr<Graph> MakeGraph(std::string_view name);
    [[nodiscard]] static std::unique_ptr<Node> MakeNode(std::string_view name);
    [[nodiscard]] static std::unique_ptr<Connection> MakeConnection(std::string_view name);
    [[nodiscard]] static std::unique_ptr<Task> MakeTask(std::string_view name);

    // Whether the kind `name` is `baseName` or derives from it.
    [[nodiscard]] static bool IsKindOf(std::string_view name, std::string_view baseName);

    // The task's parameter of that name, searching its kind and then the
    // kinds it derives from; null when none.
    [[nodiscard]] static ParameterBase* FindParameter(Task& task, std::string_view name);
    // Every parameter of the task, its kind's bases first.
    static void ForEachParameter(Task& task,
                                 const std::function<void(const std::string&, ParameterBase&)>& fn);
};

// Registration of a kind, beside its type:
//
//   const bool registered = [] {
//       RegisterKind<AIActionPatrol>("AIActionPatrol")
//           .Base<ActionTask>()
//           .Parameter("Route", &AIActionPatrol::Route)
//           .Field("nap", &AIActionPatrol::nap);
//       return true;
//   }();
//
// The category follows from the type's base (Graph, Node, Connection or
// Task). Fields go to the reflection description; parameters are
// TaskParameter or AnyParameter members of tasks. Base<B>() must name a
// registered kind: fields and parameters are looked up along the chain of
// registered bases, which ends at the first unregistered one.
template <class T>
class KindBuilder {
public:
    KindBuilder(KindInfo& info, TypeBuilder<T> type) : info_(info), type_(type) {}

    template <class B>
    KindBuilder& Base() {
        type_.template Base<B>();
        info_.base = typeid(B);
        return *this;
    }
    template <class M>
    KindBuilder& Field(std::string name, M T::*member, std::uint32_t flags = kAuthored) {
        type_.Field(std::move(name), member, flags);
        return *this;
    }
    template <class P>
    KindBuilder& Parameter(std::string name, P T::*member) {
        static_assert(std::is_base_of_v<engine::Task, T>, "only tasks have parameters");
        static_assert(std::is_base_of_v<ParameterBase, P>, "Parameter needs a TaskParameter");
        info_.parameters.push_back(
            ParameterInfo{std::move(name), [member](engine::Task& task) -> ParameterBase& {
                              return static_cast<T&>(task).*member;
                          }});
        return *this;
    }

private:
    KindInfo& info_;
    TypeBuilder<T> type_;
};

template <class T>
KindBuilder<T> RegisterKind(std::string name) {
    constexpr bool kConcrete = std::is_default_constructible_v<T> && !std::is_abstract_v<T>;
    KindCategory category;
    if constexpr (std::is_base_of_v<Graph, T>) {
        category = KindCategory::Graph;
    } else if constexpr (std::is_base_of_v<Node, T>) {
        category = KindCategory::Node;
    } else if constexpr (std::is_base_of_v<Connection, T>) {
        category = KindCategory::Connection;
    } else {
        static_assert(std::is_base_of_v<Task, T>, "a kind is a graph, node, connection or task");
        category = KindCategory::Task;
    }
    KindInfo& info = GraphKinds::Add(name, category, typeid(T));
    if constexpr (kConcrete) {
        if constexpr (std::is_base_of_v<Graph, T>) {
            info.makeGraph = [] { return std::make_unique<T>(); };
        } else if constexpr (std::is_base_of_v<Node, T>) {
            info.makeNode = [] { return std::make_unique<T>(); };
        } else if constexpr (std::is_base_of_v<Connection, T>) {
            info.makeConnection = [] { return std::make_unique<T>(); };
        } else {
            info.makeTask = [] { return std::make_unique<T>(); };
        }
    }
    return KindBuilder<T>(info, RegisterType<T>(std::move(name)));
}

}  // namespace engine
