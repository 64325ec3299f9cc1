/*
 * Reports the state of seams to the log: a debug summary over a list, an error for a refused
 * filler, and a warning when a guarded call finds nothing to call.
 */
#include "game/framework/core/Seam.h"

#include <cstddef>

#include "engine/core/Debug.h"

void SeamBase::LogUnfilled(std::span<const SeamBase* const> seams) {
    std::size_t unfilled = 0;
    for (const SeamBase* seam : seams) {
        if (seam == nullptr || seam->Filled()) {
            continue;
        }
        ++unfilled;
        engine::Debug::LogDebugFormat("Seam {0} is unfilled: {1}", seam->Name(),
                                      seam->WhenUnfilled());
    }
    // The total is the size of the span, so null entries count in it though never as unfilled.
    engine::Debug::LogDebugFormat("Seams: {0} of {1} unfilled", unfilled, seams.size());
}

void SeamBase::RefuseFill(const char* why) const {
    engine::Debug::LogErrorFormat("Seam {0}: filling refused, {1}", name_, why);
}

void SeamBase::NoteUnfilled() const {
    if (notice_ != SeamNotice::WarnOnce || warned_) {
        return;
    }
    warned_ = true;
    engine::Debug::LogWarningFormat("Seam {0} is unfilled: {1}", name_, whenUnfilled_);
}
