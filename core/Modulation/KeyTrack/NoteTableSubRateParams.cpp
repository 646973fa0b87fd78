/*
 * Carries a lane's last looked-up note along when its base rows are copied.
 */
#include "Modulation/KeyTrack/NoteTableSubRateParams.h"

namespace Corvane
{
void NoteTableSubRateParams::copyLane (std::int32_t destinationLane, std::int32_t sourceLane, const ModulatorBaseSubRateParams& source) noexcept
{
    ModulatorBaseSubRateParams::copyLane (destinationLane, sourceLane, source);
    // A source block of another type leaves the note unchanged.
    if (const auto* other = dynamic_cast<const NoteTableSubRateParams*> (&source))
        lastNotes[static_cast<std::size_t> (destinationLane & 3)] = other->lastNotes[static_cast<std::size_t> (sourceLane & 3)];
}
} // namespace Corvane
