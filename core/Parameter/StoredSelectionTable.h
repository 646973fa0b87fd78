#pragma once

#include <span>

namespace Corvane
{
/** A fixed table between the positions of a selection list and the enum numbers stored for them.
    Stored sound objects keep a selection as a schema enum number (or a oneof case), which need
    not equal the position the user picks it at. */
struct StoredSelectionTable
{
    /** The number stored for each list position, position 0 first. */
    std::span<const int> storedNumbers;

    /** The position that a stored number outside the table reads as. */
    int defaultPosition = 0;

    /** The number stored for a list position; a position outside the list stores the number of
        position 0. */
    int storedNumberFor (int position) const;

    /** The list position of a stored number: its first occurrence in the table, or the default
        position when the table does not hold it. */
    int positionFor (int storedNumber) const;

    /** The number of list positions. */
    int size() const { return static_cast<int> (storedNumbers.size()); }
};
} // namespace Corvane
