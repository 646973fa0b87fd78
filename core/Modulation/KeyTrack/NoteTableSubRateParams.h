#pragma once

#include "Modulation/ModulatorBaseSubRateParams.h"

namespace Corvane
{
/** The block of a note table: the note each lane was last evaluated for. */
class NoteTableSubRateParams : public ModulatorBaseSubRateParams
{
public:
    /** Copies the base rows and `lastNotes` of one lane. */
    void copyLane (std::int32_t destinationLane, std::int32_t sourceLane, const ModulatorBaseSubRateParams& source) noexcept override;

    /** The note of each lane at its last evaluation. */
    IntLanes lastNotes {};
};
} // namespace Corvane
