#include "engine/core/Component.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() {
    // Normally the world took the component out of its lists before it went;
    // this only guards against an object freed outside the world's teardown.
    if ((inPhases_ || startQueued_ || enabledActive_) && owner_ != nullptr) {
        enabledActive_ = false;
        owner_->GetWorld().ForgetComponent(*this);
    }
}

Transform& Component::GetTransform() const {
    return owner_->GetTransform();
}

const std::string& Component::Name() const {
    return owner_->Name();
}

const std::string& Component::Tag() const {
    return owner_->Tag();
}

bool Component::CompareTag(std::string_view tag) const {
    return owner_->CompareTag(tag);
}

void Component::SendMessage(std::string_view name, const MessageArg& arg,
                            SendMessageOptions options) const {
    owner_->SendMessage(name, arg, options);
}

bool Component::ReceiveMessage(std::string_view, const MessageArg&) {
    return false;
}

void ReportBadArgument(std::string_view messageName) {
    Debug::LogErrorFormat("Message {0} was sent with an argument of the wrong type", messageName);
}

}  // namespace engine
