// With a product that has the vector envelope, an instrument track's "Vector EG Volume Control
// Output" scales its voices by the corner volume it selects, while the performance's envelope has
// "Volume Control" on. The voices are the engine's, started in a running root; their gain is the
// one their amplifier computes.
#include "RunningRoot.h"
#include "TestAmpVoiceModel.h"

#include "Engine/HvtManager.h"
#include "MIDI/MidiMessageContext.h"
#include "Modulation/ClassicVectorEG/ClassicVectorEG.h"
#include "Performance/Program.h"
#include "Performance/ProgramContainer.h"
#include "Voice/SoundingVoiceVector.h"
#include "Voice/TimbreVoiceAllocator.h"
#include "Voice/Voice.h"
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

class VectorEnvelopeVolume : public ::testing::Test, protected RunningRoot<VectorEnvelopeProduct>
{
protected:
    void SetUp() override
    {
        const auto model = TestAmpVoiceModel::registerOnce();
        start();
        Lock lock (context->getObjectTreeLock());
        performance->getTracks().createChildren (0, 1, ChangeType::direct);
        slot().getTypeParameter().setValue (Value::makeInt (DynamicTrack::instrument), ChangeType::direct);
        auto& patches = track().getProgramContainer().getProgram().getPatches();
        if (patches.getNumChildren() == 0)
            patches.createChildren (0, 1, ChangeType::direct);
        patches.getSlot (0)->getTypeParameter().setValue (Value::makeInt (model), ChangeType::direct);
        patch = dynamic_cast<TestAmpPatch*> (patches.getSlot (0)->getPatch());
        ASSERT_NE (patch, nullptr);
    }

    template <typename Parameter>
    void set (Parameter& parameter, std::int32_t value)
    {
        editLocked ([&] { parameter.setValue (Value::makeInt (value), ChangeType::direct); });
    }

    /** A message of the instrument's own input, as the engine forwards it to the performance. */
    void play (std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
    {
        const std::uint8_t bytes[] = { status, data1, data2 };
        context->getHvtManager().forwardMidiEvent (MidiMessageContext {}, MidiMessage (bytes, 3), 0);
    }

    /** The gain the amplifier gives the voice's lane now. */
    float gainOf (Voice& voice)
    {
        return patch->voicePart.amp.laneGain (&voice.getVoiceVector(), patch->ampState (voice), true, {})[static_cast<std::size_t> (voice.getLane())];
    }

    TestAmpPatch* patch = nullptr;
};
} // namespace

TEST_F (VectorEnvelopeVolume, TheSelectedCornerVolumeScalesTheTracksVoicesWhileVolumeControlIsOn)
{
    auto& envelope = performance->getVectorEG();
    set (envelope.getVolumeControl(), 1);
    selectDefaultPerformance();
    ASSERT_TRUE (renderUntil ([this] {
        auto* data = sound();
        return data != nullptr && data->getVoiceAllocator() != nullptr && data->getVoiceAllocator()->isActive();
    }));
    play (0x90, 60, 100);
    Voice* voice = nullptr;
    ASSERT_TRUE (renderUntil ([&] {
        voice = sound()->getVoiceAllocator()->findSoundingVoice (*patch, true);
        return voice != nullptr && voice->getState() == Voice::sounding;
    }));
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
