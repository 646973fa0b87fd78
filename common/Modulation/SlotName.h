#pragma once

#include <string>

namespace Corvane::Common
{
/** The name of place index (from 0) in banks of 16: the bank's letter from 'A' and the number
    1 to 16, as in "A1", "A16", "B1". */
std::string getSlotName (int index);
} // namespace Corvane::Common
