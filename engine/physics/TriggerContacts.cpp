#include "engine/physics/TriggerContacts.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace engine {

namespace {

// The throwing component may have destroyed its own object.
std::string NameOf(const Ref<Collider>& collider) {
    const Collider* c = collider.Get();
    return c ? c->Name() : std::string("(destroyed)");
}

}  // namespace

void TriggerContacts::Step(const std::vector<Pair>& found) {
    // References first: a report may destroy a collider of a later pair.
    std::vector<std::pair<Key, Entry>> current;
    current.reserve(found.size());
    for (const Pair& p : found) {
        current.emplace_back(Key(p.first->GetInstanceID(), p.second->GetInstanceID()),
                             Entry{Ref<Collider>(p.first), Ref<Collider>(p.second)});
    }
    std::vector<Key> keys;
    keys.reserve(current.size());
    for (const auto& c : current) {
        keys.push_back(c.first);
    }

    ExitWhere([&](const Key& key) { return !std::binary_search(keys.begin(), keys.end(), key); });

    for (const auto& [key, entry] : current) {
        // An earlier report of this step may have switched either one off
        // (its exit has then been reported) or destroyed it.
        Collider* a = entry.a.Get();
        Collider* b = entry.b.Get();
        if (a == nullptr || b == nullptr || !a->IsActiveAndEnabled() || !b->IsActiveAndEnabled()) {
            continue;
        }
        const bool isNew = pairs_.emplace(key, entry).second;
        Report(entry, isNew ? Kind::Enter : Kind::Stay);
    }
}

void TriggerContacts::Forget(const Collider& collider) {
    const int id = collider.GetInstanceID();
    ExitWhere([id](const Key& key) { return key.first == id || key.second == id; });
}

void TriggerContacts::ExitWhere(const std::function<bool(const Key&)>& leaves) {
    // Out of the map before any report, so that a report sees the pairs as they now are.
    std::vector<Entry> exits;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (leaves(it->first)) {
            exits.push_back(it->second);
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    for (const Entry& e : exits) {
        Report(e, Kind::Exit);
    }
}

void TriggerContacts::Report(const Entry& entry, Kind kind) {
    if (Collider* a = entry.a.Get()) {
        if (Collider* b = entry.b.Get()) {
            ReportTo(*a, *b, kind);
        }
    }
    if (Collider* b = entry.b.Get()) {
        if (Collider* a = entry.a.Get()) {
            ReportTo(*b, *a, kind);
        }
    }
}

void TriggerContacts::ReportTo(Collider& self, Collider& other, Kind kind) {
    const Ref<Collider> selfRef(self);
    // The list may change under the reports (a component adding or removing
    // another), so walk a copy of references.
    std::vector<Ref<Component>> targets;
    for (const auto& c : self.GetGameObject().Components()) {
        targets.emplace_back(c.get());
    }
    const Ref<Collider> otherRef(other);
    const char* hook = kind == Kind::Enter  ? "OnTriggerEnter"
                       : kind == Kind::Stay ? "OnTriggerStay"
                                            : "OnTriggerExit";
    for (const Ref<Component>& ref : targets) {
        Component* c = ref.Get();
        Collider* o = otherRef.Get();
        if (c == nullptr || o == nullptr || c->IsDestroying()) {
            continue;
        }
        try {
            switch (kind) {
                case Kind::Enter:
                    c->OnTriggerEnter(*o);
                    break;
                case Kind::Stay:
                    c->OnTriggerStay(*o);
                    break;
                case Kind::Exit:
                    c->OnTriggerExit(*o);
                    break;
            }
        } catch (const std::exception& e) {
            Debug::LogErrorFormat("{0} of a component on '{1}' threw: {2}", hook, NameOf(selfRef),
                                  e.what());
        } catch (...) {
            Debug::LogErrorFormat("{0} of a component on '{1}' threw an unknown exception", hook,
                                  NameOf(selfRef));
        }
    }
}

}  // namespace engine
