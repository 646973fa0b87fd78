/*
 * Supplies the note-on for engine-driven stealing and decides, from the counters kept in the
 * request, when a stealing run may stop.
 */
#include "Voice/StealRequest.h"

#include "Performance/ProgramPatchBase.h"
#include "Voice/PatchRequest.h"
#include "Voice/VoicePool.h"

namespace Corvane
{
MidiMessage StealRequest::dummyNote() noexcept
{
    const std::uint8_t bytes[] = { 0x90, 0x00, 0x40 };
    return MidiMessage (bytes, 3);
}

bool StealRequest::isSatisfied() const noexcept
{
    if (noteTaken)
        return true;
    if (maxVoices > 0 && stolenCount >= maxVoices)
        return true;
    if (requests == nullptr)
        return cyclesShort <= 0 && vectorsShort <= 0 && buffersShort <= 0;
    if (cyclesShort == 0 && vectorsShort == 0)
        return buffersShort <= 0;

    // Lanes of vectors the patches already pay for take new voices without a new vector.
    auto cycles = cyclesShort;
    auto vectors = vectorsShort;
    for (std::int32_t i = 0; i < requestCount; ++i)
    {
        const auto& request = requests[i];
        // Six records fill one vector of four and leave r = 2. If the patch has two or more free
        // lanes, those two voices need no new vector, so one vector and its cost come off the
        // shortage.
        const auto r = request.recordCount % 4;
        if (r <= 0 || request.patch == nullptr)
            continue;
        if (request.patch->getVectorLists().getFreeLaneFigure() >= r)
        {
            if (cycles != 0)
                cycles -= VoicePool::getVectorCost (*request.patch);
            vectors -= 1;
        }
    }
    return cycles <= 0 && vectors <= 0 && buffersShort <= 0;
}
} // namespace Corvane
