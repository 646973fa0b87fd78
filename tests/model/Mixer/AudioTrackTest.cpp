// Audio and aux tracks: the audio track's input selector and input fields, stored and written,
// the input routing they give the mixer slot, and when the sound may be let go.
#include "MixerTestProduct.h"
#include "SoundingFixture.h"

#include "Mixer/AudioTrack.h"
#include "Mixer/AuxTrack.h"
#include "Mixer/SoundingAudioTrackData.h"
#include "Modulation/DynamicModulator.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
using Identifier = ZubiProtocolMessage::MixerSignalIdentifier;

// Reads the text through the selector's current value, so a check sees the selection after any
// re-indexing and not just the number that was set.
std::string textOf (MixerSignalSelector& selector) { return selector.getTextForValue (selector.getValue()); }
} // namespace

TEST (AudioTrack, TheInputSelectorOffersNoneThePerformancesBusesThenMainOut)
{
    PerformanceTree tree;
    tree.performance.getBuses().createChildren (0, 2, 2);
    AudioTrack track (&tree.product, &tree.performance);
    auto& input = *track.getInputSelector();
    // One entry for none, two for the buses made above and one for the main output give 4, so the
    // values run from 0 to 3 and the main output is last.
    EXPECT_EQ (input.getTotal(), 4);
    EXPECT_EQ (input.getDisplayNameForValue (0), "None");
    EXPECT_EQ (input.getDisplayNameForValue (3), "Main Out");
    EXPECT_EQ (input.getRoutingAddress().kind, 0);

    // A stored output named "Main" selects "Main Out", which stays selected as buses come.
    Identifier stored;
    stored.set_type (Identifier::SIGNAL_TYPE_OUTPUT);
    stored.set_name ("Main");
    input.setFromIdentifier (stored);
    EXPECT_EQ (textOf (input), "Main Out");
    EXPECT_EQ (input.getRoutingAddress().kind, 4);
    // A third bus makes five entries and moves "Main Out" from 3 to 4. The stored number has to
    // move with it, since 3 would now name a bus.
    tree.performance.getBuses().createChildren (0, 1, 2);
    EXPECT_EQ (textOf (input), "Main Out");
    EXPECT_EQ (input.getStoredInt(), 4);

    // No input bus is named so: nothing.
    stored.set_type (Identifier::SIGNAL_TYPE_INPUT);
    // The stored name is still "Main" and only the type has changed. A failed lookup does not keep
    // the earlier selection: the selector drops from "Main Out" to "None".
    input.setFromIdentifier (stored);
    EXPECT_EQ (textOf (input), "None");
}

TEST (AudioTrack, StoredInputFieldsReadAndWriteBack)
{
    PerformanceTree tree;
    AudioTrack track (&tree.product, &tree.performance);

    // Values outside 0 to 2 read as 0 and are not clamped to the nearest end: 5 gives "Original",
    // not "R". One track reads the rows in turn, so the 5 arrives while 1 is selected, and a read
    // that merely ignored it would leave "L" and fail.
    const struct
    {
        std::int32_t stored, expected;
        const char* text;
    } channelSelects[] = { { 2, 2, "R" }, { 1, 1, "L" }, { 5, 0, "Original" }, { -1, 0, "Original" } };
    for (const auto& c : channelSelects)
    {
        ZubiProtocolMessage::AudioTrack message;
        message.mutable_audio_input_channel_select()->set_value (c.stored);
        message.mutable_monitor_audio_input()->set_value (true);
        track.readFromMessage (message);
        EXPECT_EQ (track.getChannelSelect().getStoredInt(), c.expected) << c.stored;
        EXPECT_EQ (track.getChannelSelect().getTextForValue (track.getChannelSelect().getValue()), c.text) << c.stored;
        EXPECT_TRUE (track.isMonitoringInput());
    }

    // An absent field reads its default; what is written reads back the same.
    track.readFromMessage (ZubiProtocolMessage::AudioTrack::default_instance());
    EXPECT_FALSE (track.isMonitoringInput());
    EXPECT_EQ (track.getChannelSelect().getStoredInt(), 0);
    EXPECT_EQ (textOf (*track.getInputSelector()), "None");

    track.getChannelSelect().setValue (Value::makeInt (1), 2);
    track.getMonitor().setValue (Value::makeInt (1), 2);
    // This performance has no buses, so the list is just "None" and "Main Out", and 1 picks the
    // latter. That is why the written source has the output type.
    track.getInputSelector()->setValue (Value::makeInt (1), 2);
    track.getMixerMidiControl().getChild (0)->setValue (Value::makeInt (1), 2);
    track.getOutput().getPan().setValue (Value::makeInt (-40), 2);
    ZubiProtocolMessage::AudioTrack written;
    track.writeToMessage (written);
    EXPECT_EQ (written.audio_input_channel_select().value(), 1);
    EXPECT_EQ (written.audio_input_source().type(), Identifier::SIGNAL_TYPE_OUTPUT);

    // A second, fresh track does the reading, so the values checked on it can only have come from
    // the message.
    AudioTrack copy (&tree.product, &tree.performance);
    copy.readFromMessage (written);
    EXPECT_EQ (copy.getChannelSelect().getStoredInt(), 1);
    EXPECT_TRUE (copy.isMonitoringInput());
    EXPECT_EQ (textOf (*copy.getInputSelector()), "Main Out");
    EXPECT_TRUE (copy.getMixerMidiControl().isCC7Enabled());
    EXPECT_EQ (copy.getOutput().getPan().getStoredInt(), -40);

    // The aux track has none of the input fields.
    AuxTrack aux (&tree.product, &tree.performance);
    // Code that holds either kind of track has to test this pointer before using it.
    EXPECT_EQ (aux.getInputSelector(), nullptr);
    EXPECT_FALSE (aux.isMonitoringInput());
    ZubiProtocolMessage::AuxTrack auxMessage;
    // The MIDI control settings are common to both track kinds, so an aux track still writes them.
    aux.getMixerMidiControl().getChild (0)->setValue (Value::makeInt (1), 2);
    aux.writeToMessage (auxMessage);
    EXPECT_TRUE (auxMessage.mixer_midi_control().has_enable_cc7());
}

namespace
{
// An audio track with its sound already installed and ticked once, next to one input bus. The
// shares are a base class, so they are built before the track and outlive it.
struct SoundingAudioTrack : SoundingShares
{
    SoundingAudioTrack() : SoundingShares (18)
    {
        tree.performance.getBuses().createChildren (0, 1, 2);
        sound = track.createSoundingData (services, 0, true);
        // current() goes through the track's current sounding data, so it can be used only after
        // this call.
        track.installSoundingData (sound, false);
        current().tick();
    }
    ~SoundingAudioTrack()
    {
        // The sound is given up while the track, the tree and the shares are all still alive. The
        // local list ends with this body, before any member is destroyed.
        Track::SoundingDataList released;
        track.releaseSoundingData (released);
    }

    // Dereferences without a check, so it is valid only between installing and releasing. The cast
    // relies on an audio track creating this type of sounding data.
    SoundingAudioTrackData& current() { return *static_cast<SoundingAudioTrackData*> (track.getCurrentSoundingData()); }
    // Indexes the request table by mixer slot, so the slot must not be negative. The routing test
    // asserts that before its first use.
    MixerChannelRequest& record() { return table.requests[current().getMixerSlot()]; }

    PerformanceTree tree;
    AudioTrack track { &tree.product, &tree.performance };
    std::unique_ptr<SoundingTrackData> sound;
};
} // namespace

TEST (AudioTrack, TheInputRoutingPassesTheSelectionWhileMonitoringInTheActivePerformance)
{
    SoundingAudioTrack sounding;
    auto& track = sounding.track;
    ASSERT_GE (sounding.current().getMixerSlot(), 0);
    track.getMonitor().setValue (Value::makeInt (1), 2);
    // The input passes only when the monitor is on, a source is selected and the performance is
    // active. The test sets up two of these first, so the zero gain below comes from "None".
    sounding.tree.performance.getMachine().activate();

    track.processEffects();
    EXPECT_EQ (sounding.record().inputGain, 0.0f) << "monitoring \"None\"";

    auto& input = *track.getInputSelector();
    input.setValue (Value::makeInt (input.encode (2, 0, 0)), 2);
    track.getChannelSelect().setValue (Value::makeInt (2), 2);
    // processEffects runs after each change and before the record is read. Here gain goes from 0
    // to 1, and the channel select's 2 arrives as the input mode.
    track.processEffects();
    EXPECT_EQ (sounding.record().inputGain, 1.0f);
    EXPECT_EQ (sounding.record().inputSource.kind, 3);
    EXPECT_EQ (sounding.record().inputMode, 2);

    // Monitor off: silent, the source kept.
    track.getMonitor().setValue (Value::makeInt (0), 2);
    track.processEffects();
    EXPECT_EQ (sounding.record().inputGain, 0.0f);
    EXPECT_EQ (sounding.record().inputSource.kind, 3);

    // A performance that is no longer the active one passes nothing either.
    track.getMonitor().setValue (Value::makeInt (1), 2);
    sounding.tree.performance.getMachine().deactivate();
    track.processEffects();
    EXPECT_EQ (sounding.record().inputGain, 0.0f);
}

TEST (AudioTrack, TheSoundIsReleasableOnceNoNoteAndNoPedalHoldsIt)
{
    SoundingAudioTrack sounding;
    auto& values = sounding.current().getModulationChannelValues();
    EXPECT_TRUE (sounding.current().isReleasable());

    // The steps share one state, so each hold is undone by the next row; a note left held would
    // keep the later rows from being releasable. The two pedals switch at different values: the
    // damper holds at 80 and lets go at 79, the sostenuto holds at 64 and lets go at 63.
    const struct
    {
        std::uint8_t status, data1, data2;
        bool releasable;
    } steps[] = {
        { 0x90, 60, 100, false }, // a note
        { 0x80, 60, 0, true },
        { 0xB0, 64, 80, false },  // damper down
        { 0xB0, 64, 79, true },
        { 0xB0, 66, 64, false },  // sostenuto
        { 0xB0, 66, 63, true },
    };
    for (const auto& step : steps)
    {
        values.processMidiBytes (0, step.status, step.data1, step.data2);
        EXPECT_EQ (sounding.current().isReleasable(), step.releasable) << int (step.status) << " " << int (step.data1) << " " << int (step.data2);
    }
}

TEST (AudioTrack, ItsChannelDataNamesTheTrackSoARefusedModulatorCostSwitchesTheTrackOff)
{
    SoundingShares shares (18);
    PerformanceTree tree;
    AudioTrack track (&tree.product, &tree.performance);
    EXPECT_EQ (track.getChannelValues().getOwningTrack(), &track);

    track.getModulators().createChildren (0, 1, ChangeType::direct);
    track.getModulators().getHolder (0)->getTypeParameter().setValue (Value::makeInt (DynamicModulator::numberGeneratorType), ChangeType::direct);
    bool exceeded = false;
    // Leaves 500 units below the limit, too few for the number generator's cost, so installing the
    // sound is what runs into the refusal.
    const auto filled = shares.ledger.getFixedSynthesisLimit() - 500;
    shares.ledger.reserveFixedSynthesisCost (filled, true, exceeded);
    shares.ledger.commitFixedSynthesisCost (filled);

    // The modulators run on the sound's channel values: those lead back to the track.
    auto sound = track.createSoundingData (shares.services, 0, true);
    auto& audioSound = static_cast<SoundingAudioTrackData&> (*sound);
    EXPECT_EQ (audioSound.getModulationChannelValues().getOwningTrack(), &track);
    EXPECT_EQ (audioSound.getVoiceChannelValues().getOwningTrack(), &track);
    // The track must be on beforehand, otherwise the check for off below would prove nothing.
    ASSERT_TRUE (track.isEnabled());
    track.installSoundingData (sound, false);
    // Runs the queued edits on the test's own thread before the switch is read.
    tree.product.getEditTransactionFifo().processAll();
    EXPECT_FALSE (track.isEnabled()) << "the track, not the holder, goes off";
    EXPECT_TRUE (track.getModulators().getHolder (0)->getEnableParameter().getStoredValue());

    Track::SoundingDataList released;
    track.releaseSoundingData (released);
    // Gives back exactly the amount committed above, so the ledger balances again.
    shares.ledger.releaseCommittedFixedSynthesisCost (filled);
}
} // namespace CorvaneTest
