/*
 * Names a slot by bank letter and one-based number: index 0 gives A1.
 */
#include "Database/SoundListSlot.h"

namespace Corvane
{
std::string SoundListSlot::getName (int index)
{
    if (index < 0 || index >= count)
        return {};
    return static_cast<char> ('A' + index / slotsPerBank) + std::to_string (index % slotsPerBank + 1);
}
} // namespace Corvane
