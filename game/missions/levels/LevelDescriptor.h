#pragma once

#include "game/framework/localization/LocalizedString.h"

// One entry of the level catalogue: a level of the campaign.
class LevelDescriptor {
public:
    // The level's number; its scenes are "Level_{Index:00}" and
    // "Level_{Index:00}_{sub}".
    int Index = 0;
    LocalizedString Name;
    LocalizedString Description;
};
