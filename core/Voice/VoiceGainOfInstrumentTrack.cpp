/*
 * Looks up one stored corner volume per lane for a voice vector, and falls back to unity gain as
 * soon as a link from product to track to performance is absent or switched off.
 */
#include "Voice/VoiceGainOfInstrumentTrack.h"

#include "Mixer/InstrumentTrack.h"
#include "Modulation/ClassicVectorEG/ClassicVectorEG.h"
#include "Performance/Performance.h"
#include "Performance/ProductBase.h"
#include "Voice/SoundingVoiceVector.h"

namespace Corvane
{
Float4 VoiceGainOfInstrumentTrack::getGains (const SoundingVoiceVector* voices)
{
    constexpr Float4 unit { 1.0f, 1.0f, 1.0f, 1.0f };
    auto* product = ProductBase::getInstance();
    if (voices == nullptr || product == nullptr || ! product->hasVectorEnvelope())
        return unit;
    auto* track = dynamic_cast<InstrumentTrack*> (voices->getOwningTrack());
    auto* performance = voices->getPerformance();
    if (track == nullptr || performance == nullptr || performance->getVectorEG().getVolumeControl().getStoredInt() == 0)
        return unit;
    const auto selected = track->getVectorEGVolumeControlOutput().getStoredInt();
    // The range test comes before the cast below, because a negative selection would turn into a
    // huge std::size_t index.
    if (selected < InstrumentTrack::xPlus || selected > InstrumentTrack::yMinus)
        return unit;
    return voices->vectorEGCornerVolumes[static_cast<std::size_t> (selected)];
}
} // namespace Corvane
