/*
 * Keeps a run's voice list and its count of assigned but unstarted voices: reserve() adds one,
 * attach() or an early detach() takes it off.
 */
#include "Modulation/VectorEGPool/PerformanceVectorEG.h"

#include <algorithm>

namespace Corvane
{
PerformanceVectorEG::PerformanceVectorEG (std::int32_t maxVoices) { voices.reserve (static_cast<std::size_t> (std::max (maxVoices, 1))); }

void PerformanceVectorEG::reserve (VectorEGVoice& voice)
{
    voice.run = this;
    ++pendingVoices;
}

void PerformanceVectorEG::attach (VectorEGVoice& voice)
{
    --pendingVoices;
    // A voice beyond the reserved room is left out of the list.
    if (voices.size() < voices.capacity())
        voices.push_back (&voice);
}

void PerformanceVectorEG::detach (VectorEGVoice& voice)
{
    if (const auto found = std::find (voices.begin(), voices.end(), &voice); found != voices.end())
        voices.erase (found);
    // States below 3 count as not started.
    if (voice.state < 3)
        --pendingVoices;
}
} // namespace Corvane
