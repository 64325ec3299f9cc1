#pragma once

#include <any>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// The optional argument of a message sent by name. Empty when none is sent.
using MessageArg = std::any;

enum class SendMessageOptions {
    RequireReceiver,     // no component answering the name is an error in the log
    DontRequireReceiver  // nobody answering is fine
};

// Logs that a message arrived with an argument its handler cannot take.
void ReportBadArgument(std::string_view messageName);

// The table of message names a component type answers. Declared once per
// type as a static, looked up by Dispatch from the type's ReceiveMessage:
//
//   bool Guard::ReceiveMessage(std::string_view name, const MessageArg& arg) {
//       static const MessageTable<Guard> table{{"OnDeathEvent", &Guard::OnDeath}};
//       return table.Dispatch(*this, name, arg) || Base::ReceiveMessage(name, arg);
//   }
//
// A handler takes no argument or one argument of a fixed type; an argument
// of another type is logged as an error naming the message and not delivered.
template <class T>
class MessageTable {
public:
    using Handler = std::function<void(T&, const MessageArg&)>;

    struct Entry {
        std::string name;
        Handler handler;

        Entry(std::string n, void (T::*method)())
            : name(std::move(n)),
              handler([method](T& self, const MessageArg&) { (self.*method)(); }) {}

        template <class A>
        Entry(std::string n, void (T::*method)(A))
            : name(std::move(n)), handler(MakeTyped<std::remove_cvref_t<A>>(name, method)) {}

    private:
        template <class Arg, class Method>
        static Handler MakeTyped(const std::string& messageName, Method method) {
            return [method, messageName](T& self, const MessageArg& arg) {
                if (const Arg* value = std::any_cast<Arg>(&arg)) {
                    (self.*method)(*value);
                } else {
                    ReportBadArgument(messageName);
                }
            };
        }
    };

    MessageTable(std::initializer_list<Entry> entries) : entries_(entries) {}

    // True when the name is in the table (the handler ran or its argument
    // was rejected with an error).
    bool Dispatch(T& self, std::string_view name, const MessageArg& arg) const {
        for (const Entry& entry : entries_) {
            if (entry.name == name) {
                entry.handler(self, arg);
                return true;
            }
        }
        return false;
    }

private:
    std::vector<Entry> entries_;
};

}  // namespace engine
