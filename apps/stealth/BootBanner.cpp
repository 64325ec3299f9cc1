/*
 * Registers BootBanner under the name "Stealth.BootBanner" during static initialisation, and logs
 * its message with the object's name when it starts.
 */
#include "apps/stealth/BootBanner.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"

namespace stealth {

namespace {
const bool kRegistered = [] {
    engine::RegisterType<BootBanner>("Stealth.BootBanner").Field("message", &BootBanner::message);
    return true;
}();
}  // namespace

void BootBanner::Start() {
    engine::Debug::LogFormat("{0} (object '{1}')", message, Name());
}

}  // namespace stealth
