#pragma once

#include "game/characters/controls/AbstractControl.h"

// An input source with the base behaviour only: it raises nothing.
class MacMultitouch final : public AbstractControl {};
