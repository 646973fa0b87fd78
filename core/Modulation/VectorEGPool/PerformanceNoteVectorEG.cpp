/*
 * Starts a note's run with its first voice and gives it back after its last.
 */
#include "Modulation/VectorEGPool/PerformanceNoteVectorEG.h"

#include "Modulation/VectorEGPool/VectorEGPool.h"

namespace Corvane
{
PerformanceNoteVectorEG::PerformanceNoteVectorEG (VectorEGPool& owner, std::int32_t index, std::int32_t maxVoices)
    : PerformanceVectorEG (maxVoices), poolIndex (index), pool (owner)
{
}

void PerformanceNoteVectorEG::attach (VectorEGVoice& voice)
{
    PerformanceVectorEG::attach (voice);
    // Must precede voiceAttached(), which copies outputs from the block this resets.
    if (voices.size() == 1)
        pool.startNoteRun (*this);
    pool.voiceAttached (*this, voice);
}

void PerformanceNoteVectorEG::detach (VectorEGVoice& voice)
{
    PerformanceVectorEG::detach (voice);
    // A reserved voice still needs the run.
    if (voices.empty() && pendingVoices == 0)
        pool.returnToPool (*this);
}
} // namespace Corvane
