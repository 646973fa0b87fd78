/*
 * Splits an index into a bank letter by division and a place by remainder: 17 gives "B2".
 */
#include "common/Modulation/SlotName.h"

namespace Corvane::Common
{
std::string getSlotName (int index)
{
    return static_cast<char> ('A' + index / 16) + std::to_string (index % 16 + 1);
}
} // namespace Corvane::Common
