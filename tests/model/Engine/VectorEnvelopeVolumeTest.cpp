// With a product that has the vector envelope, an instrument track's "Vector EG Volume Control
// Output" scales its voices by the corner volume it selects, while the performance's envelope has
// "Volume Control" on. The voices are the engine's, started in a running root; their gain is the
// one their amplifier computes.
#include "TestAmpTrackRoot.h"

#include "Modulation/ClassicVectorEG/ClassicVectorEG.h"
#include "Voice/SoundingVoiceVector.h"
#include "Voice/VoiceAmp/VoiceAmp.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
struct VectorEnvelopeProduct : TestProduct
{
    bool hasVectorEnvelope() override { return true; }
};

class VectorEnvelopeVolume : public TestAmpTrackRoot<VectorEnvelopeProduct>
{
protected:
    template <typename Parameter>
    void set (Parameter& parameter, std::int32_t value)
    {
        editLocked ([&] { parameter.setValue (Value::makeInt (value), ChangeType::direct); });
    }

    /** The gain the amplifier gives the voice's lane now. */
    float gainOf (Voice& voice)
    {
        return patch->voicePart.amp.laneGain (&voice.getVoiceVector(), patch->ampState (voice), true, {})[static_cast<std::size_t> (voice.getLane())];
    }
};
} // namespace

TEST_F (VectorEnvelopeVolume, TheSelectedCornerVolumeScalesTheTracksVoicesWhileVolumeControlIsOn)
{
    auto& envelope = performance->getVectorEG();
    set (envelope.getVolumeControl(), 1);
    auto* voice = startVoice (60, 100);
    ASSERT_NE (voice, nullptr);
    driver->renderPeriods (4);

    auto& selection = track().getVectorEGVolumeControlOutput();
    ASSERT_EQ (selection.getStoredInt(), InstrumentTrack::vectorOff);
    const auto unscaled = gainOf (*voice);
    ASSERT_GT (unscaled, 0.0f);

    const auto lane = static_cast<std::size_t> (voice->getLane());
    const auto& corners = voice->getVoiceVector().vectorEGCornerVolumes;
    for (auto output : { InstrumentTrack::xPlus, InstrumentTrack::xMinus, InstrumentTrack::yPlus, InstrumentTrack::yMinus })
    {
        SCOPED_TRACE (output);
        set (selection, output);
        const auto corner = corners[static_cast<std::size_t> (output)][lane];
        ASSERT_GT (corner, 0.0f) << "the envelope wrote its corner volumes to the voice";
        ASSERT_LT (corner, 0.99f);
        EXPECT_NEAR (gainOf (*voice), unscaled * corner, 1.0e-5f);
    }

    set (envelope.getVolumeControl(), 0);
    EXPECT_FLOAT_EQ (gainOf (*voice), unscaled) << "\"Volume Control\" off: the selection gives 1";
    play (0x80, 60, 0);
}
} // namespace CorvaneTest
