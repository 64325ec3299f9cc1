#pragma once

#include "game/framework/localization/LocalizedString.h"

// The text keys the game's code uses itself. Note the singular
// "Notification/" of Item beside the plural "Notifications/" of the others:
// the string tables carry it that way.
struct LocalizationPool {
    LocalizationPool() = delete;

    static inline const LocalizedString ObjectiveComplete{"General/ObjectiveComplete"};
    static inline const LocalizedString ObjectiveCanceled{"General/ObjectiveCanceled"};
    static inline const LocalizedString ObjectiveFailed{"General/ObjectiveFailed"};
    static inline const LocalizedString BodyFound{"General/BodyWasFound"};
    static inline const LocalizedString MissionComplete{"General/MissionComplete"};
    static inline const LocalizedString LowAmmo{"Notifications/LowAmmo"};
    static inline const LocalizedString Item{"Notification/Item"};
    static inline const LocalizedString Checkpoint{"Notifications/Checkpoint"};
};
