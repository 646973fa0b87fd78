/*
 * Translates between list positions and stored numbers by searching or indexing one table.
 */
#include "Parameter/StoredSelectionTable.h"

namespace Corvane
{
int StoredSelectionTable::storedNumberFor (int position) const
{
    // Tested first, because front() below needs at least one entry.
    if (storedNumbers.empty())
        return 0;
    if (position < 0 || position >= size())
        return storedNumbers.front();
    return storedNumbers[static_cast<size_t> (position)];
}

int StoredSelectionTable::positionFor (int storedNumber) const
{
    for (int i = 0; i < size(); ++i)
        if (storedNumbers[static_cast<size_t> (i)] == storedNumber)
            return i;
    return defaultPosition;
}
} // namespace Corvane
