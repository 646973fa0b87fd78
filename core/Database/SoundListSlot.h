#pragma once

#include <string>

namespace Corvane
{
/** The slots of a set list: 64 of them, named A1 to A16, B1 to B16, C1 to C16 and D1 to D16. */
class SoundListSlot
{
public:
    /** The number of slots every set list has. */
    static constexpr int count = 64;

    /** The slots per bank letter. */
    static constexpr int slotsPerBank = 16;

    /** The name of slot `index` (0 to 63): its bank letter and its number within the bank;
        empty for an index outside the set list. */
    static std::string getName (int index);
};
} // namespace Corvane
