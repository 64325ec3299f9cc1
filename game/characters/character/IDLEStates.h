#pragma once

namespace Ostrel::Character {

// The idles of the human animator, by the value of its integer "CurrentIdle"
// (-1 plays none).
enum class IDLEStates : int {
    Default = 0,
    IdleLong = 1,
    Clean = 2,
    Looks = 3,
    Talk = 4,
    Cought1 = 5,
    Cought2 = 6,
    Cought3 = 7,
    BlowHead = 8,
};

}  // namespace Ostrel::Character
