/*
 * Exercises the mixer channels of a performance: their children and defaults, storage through
 * protobuf messages, MIDI filtering, and the gain and EQ they write for the engine. Most tests
 * build a PerformanceTree and work on its first output channel. Storage tests write one
 * performance and read the message into a second, or hand-build a message to reach cases that
 * writing would not produce. Engine tests call prepareEngine on an OutputChannelRecord, then
 * feedMidiMessage and processTick, and finish with releaseEngine. Volumes are stored in tenths of
 * a decibel, so -60 is -6 dB.
 */
#include "MixerTestProduct.h"

#include "Catalogue/Performance/SynthLimits.h"
#include "Engine/SharedTimerThreadManager.h"
#include "Engine/SystemCost.h"
#include "MIDI/MidiMessage.h"
#include "Mixer/AudioBusChannelList.h"
#include "Mixer/AudioInputChannel.h"
#include "Mixer/AudioOutputChannel.h"
#include "Mixer/EffectSlotManager.h"
#include "Mixer/MixerServices.h"
#include "Mixer/OutputChannelChain.h"
#include "Mixer/OutputChannelRecord.h"
#include "Modulation/Modulation.h"
#include "Performance/ChannelValuesPrototype.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace CorvaneTest
{
namespace
{
// Lists the names in child order, so comparisons against it check the order and the number of
// children as well as their names.
std::vector<std::string> childNames (Object& object)
{
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < object.getNumChildren(); ++i)
        names.emplace_back (object.getChild (i)->getName());
    return names;
}

// Builds a three-byte control change. The channel counts from 0 and must stay within 0 to 15,
// because it is merged into the low half of the status byte: controlChange (3, 7, 20) gives B3 07
// 14.
MidiMessage controlChange (std::int32_t channel, std::int32_t controller, std::int32_t value)
{
    const std::uint8_t bytes[] = { static_cast<std::uint8_t> (0xB0 | channel), static_cast<std::uint8_t> (controller),
                                   static_cast<std::uint8_t> (value) };
    return MidiMessage (bytes, 3);
}

// Relies on the list holding at least one channel, since the pointer is dereferenced unchecked.
AudioOutputChannel& mainOutput (Performance& performance)
{
    return *performance.getAudioOutputs().getChannel (0);
}

// A performance written and read back into a second one of the same product.
struct TwoPerformances : PerformanceTree
{
    // Goes through a message in memory, so a value reaches the copy only if writing stores it and
    // reading restores it.
    void copy()
    {
        ZubiProtocolMessage::Performance message;
        performance.writeToMessage (message);
        copyOf.readFromMessage (message);
    }

    void read (const ZubiProtocolMessage::Performance& message) { copyOf.readFromMessage (message); }

    // Built on the product of the base class, which exists by then because bases are constructed
    // before members.
    Performance copyOf { "Copy", product };
};

// Overrides nothing, so the ledger works with the behaviour of the base class.
struct NoPeers : SystemCost::Peers
{
};

// The engine shares an output channel's racks draw on.
struct EngineShares
{
    // The services hold plain pointers to the members of this object, so it has to outlive a
    // channel that was prepared with them.
    EngineShares()
    {
        services.ledger = &ledger;
        services.tickCounter = &ticks;
        services.effectSlots = &pool;
        services.timers = &timers;
    }

    // Comes before the ledger, whose constructor takes it; members are built in the order of their
    // declaration.
    NoPeers peers;
    SystemCost ledger { 4000000, 2, peers };
    std::atomic<std::int32_t> ticks { 100 };
    EffectSlotManager pool { 1 };
    SharedTimerThreadManager timers;
    MixerServices services;
};
} // namespace

TEST (AudioBusChannel, APerformanceHasOneOutputChannelWithItsSixChildrenAndNoInputChannel)
{
    PerformanceTree tree;
    auto& performance = tree.performance;

    EXPECT_EQ (performance.getAudioInputs().getNumChildren(), 0);
    ASSERT_EQ (childNames (performance.getAudioOutputs()), std::vector<std::string> { "Main" });
    // The list offers no way to add a channel by hand, so its single channel is not something an
    // edit can multiply.
    EXPECT_FALSE (performance.getAudioOutputs().canCreateChild());

    auto& channel = mainOutput (performance);
    EXPECT_STREQ (channel.getTypeName(), "AudioOutputChannel");
    EXPECT_EQ (childNames (channel),
               (std::vector<std::string> { "Use Global MIDI Channel", "MIDI Channel", "Mixer MIDI Control",
                                           "Pre-Fader Effects", "Volume", "Post-Fader Effects" }));
    EXPECT_EQ (channel.getUseGlobalMidiChannel().getStoredInt(), 1);
    EXPECT_EQ (channel.getMidiChannel().getStoredInt(), 0);
    EXPECT_EQ (channel.getVolume().getStoredInt(), 0);
    // A stored 0 is unity gain, not silence.
    EXPECT_EQ (channel.getVolume().getValueAsString (true), "0.0 dB");
    EXPECT_EQ (childNames (channel.getMixerMidiControl()),
               (std::vector<std::string> { "Enable CC#7", "Enable CC#11" }));
    EXPECT_FALSE (channel.getMixerMidiControl().isCC7Enabled());
    EXPECT_EQ (childNames (channel.getPreFaderEffects()), (std::vector<std::string> { "Insert Effects", "EQ" }));
    EXPECT_EQ (childNames (channel.getPostFaderEffects()), std::vector<std::string> { "Insert Effects" });
    EXPECT_STREQ (channel.getPreFaderEffects().getTypeName(), "TrackEffectRack");
    EXPECT_EQ (channel.getPreFaderEffects().getEffects().getContainerKind(), 3);
    EXPECT_FALSE (channel.getPreFaderEffects().getEffects().isOwnedByTrack());
    EXPECT_EQ (channel.getProduct(), &tree.product);
    EXPECT_EQ (channel.getControllerState1().getPerformance(), &performance);
    // Path steps are child names joined by a bar and start below the performance, whose own name
    // is left out.
    EXPECT_EQ (performance.getObjectByPath ("Audio Outputs|Main|Volume"), &channel.getVolume());
}

TEST (AudioBusChannel, AnOutputChannelSurvivesAWriteAndReadWithThePerformance)
{
    TwoPerformances tree;
    auto& channel = mainOutput (tree.performance);
    // The edits that follow move values away from their defaults, since a field lost on the way
    // would otherwise read back as the same value and go unnoticed.
    channel.getUseGlobalMidiChannel().setValue (Value::makeInt (0), 2);
    channel.getMidiChannel().setValue (Value::makeInt (5), 2);
    channel.getVolume().setValue (Value::makeInt (-120), 2);
    channel.getMixerMidiControl().getChild (0)->setValue (Value::makeInt (1), 2);
    channel.getPreFaderEffects().getEQ().getEnable().setValue (Value::makeInt (1), 2);
    channel.getPreFaderEffects().getEQ().getTrim().setValue (Value::makeInt (-60), 2);
    // Makes sure the trim was accepted as given, so a mismatch after the copy points at the
    // storage and not at this edit.
    ASSERT_EQ (channel.getPreFaderEffects().getEQ().getTrim().getStoredInt(), -60);
    channel.getPreFaderEffects().getEffects().setNumChildren (2);
    channel.getPostFaderEffects().getEffects().setNumChildren (1);
    channel.getPostFaderEffects().getEffects().getEffect (0)->getNameParameter().setValue (Value::makeText ("Tail"), 2);

    tree.copy();

    auto& copy = mainOutput (tree.copyOf);
    EXPECT_EQ (copy.getUseGlobalMidiChannel().getStoredInt(), 0);
    EXPECT_EQ (copy.getMidiChannel().getStoredInt(), 5);
    EXPECT_EQ (copy.getVolume().getStoredInt(), -120);
    EXPECT_TRUE (copy.getMixerMidiControl().isCC7Enabled());
    EXPECT_FALSE (copy.getMixerMidiControl().isCC11Enabled());
    EXPECT_EQ (copy.getPreFaderEffects().getEQ().getEnable().getStoredInt(), 1);
    EXPECT_EQ (copy.getPreFaderEffects().getEQ().getTrim().getStoredInt(), -60);
    EXPECT_EQ (copy.getPreFaderEffects().getEffects().getNumChildren(), 2);
    ASSERT_EQ (copy.getPostFaderEffects().getEffects().getNumChildren(), 1);
    EXPECT_EQ (copy.getPostFaderEffects().getEffects().getEffect (0)->getNameParameter().getValue().getTextView(),
               "Tail");
    // Two effects before the fader and one after it; the performance counts both racks together.
    EXPECT_EQ (tree.copyOf.countInsertEffects(), 3);
}

TEST (AudioBusChannel, AStoredOutputIsReadIntoTheChannelOfItsBusByNameOrAliasInAnyCase)
{
    // An empty name counts as the main bus, as does the alias. "Main Out" does not, so a name has
    // to match as a whole and not just by its beginning.
    const std::pair<const char*, bool> cases[] = { { "Main", true },   { "MAIN", true }, { "master", true },
                                                   { "Master", true }, { "", true },     { "Main Out", false },
                                                   { "Aux", false } };

    for (const auto& [name, matches] : cases)
    {
        TwoPerformances tree;
        auto& copy = mainOutput (tree.copyOf);
        // Gives the target a volume and an effect that the message does not carry, so the reset is
        // visible whether or not the entry matches.
        copy.getVolume().setValue (Value::makeInt (-300), 2);
        copy.getPreFaderEffects().getEffects().setNumChildren (1);

        ZubiProtocolMessage::Performance message;
        auto& entry = *message.add_audio_output_channel();
        entry.set_target_port_name (name);
        // The message holds decibels as a float while the parameter holds tenths, so -6.0 is read
        // as -60.
        entry.mutable_volume_db()->set_value (-6.0f);
        tree.read (message);

        // Every channel is reset first, so one that no entry names reads its defaults.
        EXPECT_EQ (copy.getVolume().getStoredInt(), matches ? -60 : 0) << '"' << name << '"';
        EXPECT_EQ (copy.getPreFaderEffects().getEffects().getNumChildren(), 0) << '"' << name << '"';
    }
}

TEST (AudioBusChannel, UseGlobalMidiChannelReadsAsOnWhenTheStoredOutputLacksIt)
{
    TwoPerformances tree;
    auto& copy = mainOutput (tree.copyOf);

    ZubiProtocolMessage::Performance message;
    auto& entry = *message.add_audio_output_channel();
    entry.set_target_port_name ("Main");
    entry.set_midi_channel (3);
    // The switch is stored as a message of its own, which keeps an explicit false apart from an
    // absent field; a plain bool would lose that difference.
    entry.mutable_use_global_midi_channel()->set_value (false);
    tree.read (message);
    EXPECT_EQ (copy.getUseGlobalMidiChannel().getStoredInt(), 0);
    EXPECT_EQ (copy.getMidiChannel().getStoredInt(), 3);

    // The entry still belongs to the message, so clearing it here changes what the second read
    // sees. The channel held 0 before that read, so the 1 comes from the rule for a missing field.
    entry.clear_use_global_midi_channel();
    tree.read (message);
    EXPECT_EQ (copy.getUseGlobalMidiChannel().getStoredInt(), 1);
    EXPECT_EQ (copy.getMidiChannel().getStoredInt(), 3);
}

// Builds the list by hand from two buses, because the test performance has no inputs. Unlike an
// output channel, an input channel has its global switch off after a read, even if no entry names
// it.
TEST (AudioBusChannel, InputChannelsListenOnTheirOwnChannelAfterARead)
{
    PerformanceTree tree;
    Mixer::AudioBusList inputs;
    inputs.add (std::make_unique<AudioBus> ("In 1", "Input 1"));
    inputs.add (std::make_unique<AudioBus> ("In 2", "Input 2"));
    AudioBusChannelList<AudioInputChannel> list ("Audio Inputs");
    list.build (tree.performance, &inputs);
    ASSERT_EQ (childNames (list), (std::vector<std::string> { "In 1", "In 2" }));
    EXPECT_STREQ (list.getChannel (0)->getTypeName(), "AudioInputChannel");
    EXPECT_EQ (childNames (*list.getChannel (0)),
               (std::vector<std::string> { "Use Global MIDI Channel", "MIDI Channel" }));
    // On before the read, which makes the 0 expected further down an effect of reading.
    EXPECT_EQ (list.getChannel (0)->getUseGlobalMidiChannel().getStoredInt(), 1);

    list.getChannel (1)->getMidiChannel().setValue (Value::makeInt (9), 2);
    google::protobuf::RepeatedPtrField<ZubiProtocolMessage::AudioInputChannel> entries;
    list.writeToMessages (entries);
    ASSERT_EQ (entries.size(), 2);
    EXPECT_EQ (entries[1].target_port_name(), "In 2");
    EXPECT_EQ (entries[1].midi_channel(), 9);

    // Only "in 2" is stored; the first channel keeps its reset values.
    entries.DeleteSubrange (0, 1);
    // After the deletion the former second entry is at index 0. Its lower-case name still finds
    // the bus "In 2", so matching goes by name, not by position.
    entries[0].set_target_port_name ("in 2");
    // Overwrites the 9 so that it can come back only from the stored entry.
    list.getChannel (1)->getMidiChannel().setValue (Value::makeInt (0), 2);
    list.readFromMessages (entries);
    for (std::int32_t i = 0; i < 2; ++i)
        EXPECT_EQ (list.getChannel (i)->getUseGlobalMidiChannel().getStoredInt(), 0) << i;
    EXPECT_EQ (list.getChannel (0)->getMidiChannel().getStoredInt(), 0);
    EXPECT_EQ (list.getChannel (1)->getMidiChannel().getStoredInt(), 9);
}

TEST (AudioBusChannel, AStoredRackIsResizedToItsEntriesBeforeTheyAreRead)
{
    PerformanceTree tree;
    auto& rack = mainOutput (tree.performance).getPreFaderEffects();

    ZubiProtocolMessage::TrackEffectRack message;
    for (const auto* name : { "A", "B", "C" })
        message.add_effect()->set_name (name);
    // The rack starts empty and the message has three entries. Without the resize there would be
    // no effects to take the names, and "C" at index 2 shows that the order is kept.
    rack.readFromMessage (message);
    ASSERT_EQ (rack.getEffects().getNumChildren(), 3);
    EXPECT_EQ (rack.getEffects().getEffect (2)->getNameParameter().getValue().getTextView(), "C");

    ZubiProtocolMessage::TrackEffectRack written;
    rack.writeToMessage (written);
    EXPECT_EQ (written.effect_size(), 3);
    EXPECT_TRUE (written.has_eq());

    // A message without entries empties the rack; effects from the earlier read do not stay
    // behind.
    rack.readFromMessage (ZubiProtocolMessage::TrackEffectRack());
    EXPECT_EQ (rack.getEffects().getNumChildren(), 0);

    ZubiProtocolMessage::TrackEffectRack post;
    mainOutput (tree.performance).getPostFaderEffects().writeToMessage (post);
    // The rack after the fader has no EQ, and its message leaves the field out instead of storing
    // a default.
    EXPECT_FALSE (post.has_eq());
}

TEST (AudioBusChannel, OutputRacksCountAgainstThePerformancesEffectLimit)
{
    // The limits are shared by the whole process, so they are put back at the end. The checks in
    // between use EXPECT, which carries on after a failure and so still reaches that line.
    SynthLimits::Configuration limits;
    limits.maxNumPerformanceEffects = 3;
    SynthLimits::setConfiguration (limits);
    {
        PerformanceTree tree;
        auto& channel = mainOutput (tree.performance);
        channel.getPreFaderEffects().getEffects().setNumChildren (2);
        EXPECT_EQ (tree.performance.countInsertEffects(), 2);
        // Of the three effects allowed, the rack before the fader uses two. A request for two more
        // is therefore cut to one, and setNumChildren below quietly creates one instead of
        // refusing.
        EXPECT_EQ (channel.getPostFaderEffects().getEffects().getNumCreatableChildren (2), 1);
        channel.getPostFaderEffects().getEffects().setNumChildren (2);
        EXPECT_EQ (channel.getPostFaderEffects().getEffects().getNumChildren(), 1);
    }
    SynthLimits::setConfiguration ({});
}

TEST (AudioBusChannel, TheRecallResetLeavesNothingOfTheEditsBehind)
{
    PerformanceTree tree;
    auto& channel = mainOutput (tree.performance);
    // Each value set here differs from its default, since an edit that equals the default could
    // not show whether the reset touched it.
    channel.getUseGlobalMidiChannel().setValue (Value::makeInt (0), 2);
    channel.getMidiChannel().setValue (Value::makeInt (7), 2);
    channel.getVolume().setValue (Value::makeInt (-200), 2);
    channel.getMixerMidiControl().getChild (1)->setValue (Value::makeInt (1), 2);
    channel.getPreFaderEffects().getEQ().getEnable().setValue (Value::makeInt (1), 2);
    channel.getPreFaderEffects().getEffects().setNumChildren (1);
    channel.getPostFaderEffects().getEffects().setNumChildren (1);

    channel.resetForRecall();

    EXPECT_EQ (channel.getUseGlobalMidiChannel().getStoredInt(), 1);
    EXPECT_EQ (channel.getMidiChannel().getStoredInt(), 0);
    EXPECT_EQ (channel.getVolume().getStoredInt(), 0);
    EXPECT_FALSE (channel.getMixerMidiControl().isCC11Enabled());
    EXPECT_EQ (channel.getPreFaderEffects().getEQ().getEnable().getStoredInt(), 0);
    EXPECT_EQ (channel.getPreFaderEffects().getEffects().getNumChildren(), 0);
    EXPECT_EQ (channel.getPostFaderEffects().getEffects().getNumChildren(), 0);
}

TEST (AudioBusChannel, MessagesReachAChannelByTheirSourceAndChannel)
{
    PerformanceTree tree;
    auto& channel = mainOutput (tree.performance);
    const auto onChannel3 = controlChange (3, 7, 1);
    const auto onChannel0 = controlChange (0, 7, 1);
    const std::uint8_t clock[] = { 0xF8 };
    const MidiMessage system (clock, 1);

    // Global channel 0 (the preference's default).
    struct Case
    {
        bool useGlobal;
        std::int32_t midiChannel;
        std::int32_t sourceKind;
        // A reference, so the messages in the table must outlive it; they are locals of the test,
        // declared before the table.
        const MidiMessage& message;
        bool receives;
    };
    // From source 1 the message must be on the channel in use: with the global switch on that is 0
    // and the channel's own 5 is ignored, with it off it is the own 3. A clock byte has no channel
    // and is turned away. Source 0 gets through on channel 3 although the global channel is 0.
    // Source 2 gets through with the own channel at 0 but not at 3, even though the message is on
    // 3.
    const Case cases[] = {
        { true, 5, 1, onChannel0, true },   { true, 5, 1, onChannel3, false },  { false, 3, 1, onChannel3, true },
        { false, 3, 1, onChannel0, false }, { false, 3, 1, system, false },     { true, 0, 0, onChannel3, true },
        { false, 0, 2, onChannel3, true },  { false, 3, 2, onChannel3, false },
    };

    for (const auto& c : cases)
    {
        channel.getUseGlobalMidiChannel().setValue (Value::makeInt (c.useGlobal ? 1 : 0), 2);
        channel.getMidiChannel().setValue (Value::makeInt (c.midiChannel), 2);
        EXPECT_EQ (channel.receives (c.sourceKind, c.message), c.receives)
            << c.useGlobal << ' ' << c.midiChannel << " source " << c.sourceKind << " status "
            << int (c.message.getByte (0));
    }

    // The list hands a message only to the channels that receive it.
    channel.getUseGlobalMidiChannel().setValue (Value::makeInt (0), 2);
    channel.getMidiChannel().setValue (Value::makeInt (3), 2);
    // Channel 4 does not match the 3 set above, so the controller still has the value of the
    // prototype. The same controller sent on channel 3 is then stored as 20.
    tree.performance.getAudioOutputs().dispatchMidiMessage (1, controlChange (4, 7, 20));
    EXPECT_EQ (channel.getControllerState0().controllers[7].value,
               ChannelValuesPrototype::getInstance()->controllers[7].value);
    tree.performance.getAudioOutputs().dispatchMidiMessage (1, controlChange (3, 7, 20));
    EXPECT_EQ (channel.getControllerState0().controllers[7].value, 20);

    // The reset returns to the values of the prototype, not to zero.
    tree.performance.resetControllers();
    EXPECT_EQ (channel.getControllerState0().controllers[7].value,
               ChannelValuesPrototype::getInstance()->controllers[7].value);
}

TEST (AudioBusChannel, ReceivedVolumeAndExpressionControllersScaleTheOutputGain)
{
    EngineShares shares; // outlives the tree: its meters stop on the shared timer thread
    PerformanceTree tree;
    auto& channel = mainOutput (tree.performance);
    auto& control = channel.getMixerMidiControl();
    channel.getVolume().setValue (Value::makeInt (-60), 2); // -6 dB
    // Tenths of a decibel become a linear gain by 10^(v / 200), so -60 gives about 0.501.
    const auto volumeGain = std::pow (10.0f, -60.0f / 200.0f);

    OutputChannelRecord record;
    OutputChannelChain state;
    channel.prepareEngine (record, 0, shares.services);

    struct Case
    {
        bool cc7On, cc11On;
        std::int32_t cc7, cc11;
        float factor;
    };
    // A controller value of 64 gives exactly a quarter, where (64 / 127) squared would be about
    // 0.254; the tolerance is tight enough to tell them apart. With both switches on the factors
    // multiply, 0.25 * 0.25 = 0.0625. A controller whose switch is off has no effect, even at 0.
    const Case cases[] = {
        { true, false, 64, 127, 0.25f }, { true, false, 127, 0, 1.0f },   { false, false, 0, 0, 1.0f },
        { false, true, 0, 64, 0.25f },   { true, true, 64, 64, 0.0625f }, { true, false, 0, 127, 0.0f },
    };

    for (const auto& c : cases)
    {
        control.getChild (0)->setValue (Value::makeInt (c.cc7On ? 1 : 0), 2);
        control.getChild (1)->setValue (Value::makeInt (c.cc11On ? 1 : 0), 2);
        channel.feedMidiMessage (controlChange (0, 7, c.cc7));
        channel.feedMidiMessage (controlChange (0, 11, c.cc11));
        // The same record and state serve all cases, so the gain has to follow the switches and
        // controllers anew on each tick.
        channel.processTick (record, state);
        EXPECT_NEAR (record.gain, volumeGain * c.factor, 1e-6f) << c.cc7On << c.cc11On << ' ' << c.cc7 << ' ' << c.cc11;
    }

    channel.releaseEngine (record);
}

TEST (AudioBusChannel, ARoutingOnVolumeFollowsTheReceivedControllerFromTheNextTick)
{
    EngineShares shares; // outlives the tree: its meters stop on the shared timer thread
    PerformanceTree tree;
    auto& channel = mainOutput (tree.performance);
    auto& volume = channel.getVolume();
    volume.setValue (Value::makeInt (-60), 2);
    // Creates the routing that getRouting (0) fetches next. The cast to a reference throws if that
    // child is of another type, so the test stops there.
    volume.createChildren (0, 1, ChangeType::direct);
    auto& routing = dynamic_cast<Modulation&> (*volume.getRouting (0));
    routing.getSourceSelector().setValue (Value::makeInt (6), ChangeType::direct); // unipolar CC 2, 0 until received
    routing.getIntensityParameter().setValue (routing.getIntensityParameter().getParameterDescriptor()->getMaxValue(), ChangeType::direct);

    OutputChannelRecord record;
    OutputChannelChain state;
    channel.prepareEngine (record, 0, shares.services);
    channel.processTick (record, state);
    // With the controller at 0 even a routing at full intensity adds nothing, which makes this
    // gain the yardstick for the steps below.
    const auto resting = record.gain;
    EXPECT_NEAR (resting, std::pow (10.0f, -60.0f / 200.0f), 1e-6f) << "no breath: the stored -6 dB";

    channel.feedMidiMessage (controlChange (0, 2, 127));
    channel.processTick (record, state);
    EXPECT_GT (record.gain, resting * 1.5f) << "full breath raises the volume";

    channel.feedMidiMessage (controlChange (0, 2, 0));
    channel.processTick (record, state);
    // Back at the resting gain, so the modulation is applied to the stored volume on each tick and
    // does not build up in it.
    EXPECT_NEAR (record.gain, resting, 1e-6f);
    channel.releaseEngine (record);
}

TEST (AudioBusChannel, PreparingAndReleasingTheEngineRecord)
{
    EngineShares shares; // outlives the tree: its meters stop on the shared timer thread
    PerformanceTree tree;
    auto& channel = mainOutput (tree.performance);
    auto& eq = channel.getPreFaderEffects().getEQ();
    eq.getEnable().setValue (Value::makeInt (1), 2);
    channel.feedMidiMessage (controlChange (0, 7, 5));
    channel.latchControllerState();

    // Fills the record with values that differ from the cleared state, so that each reset in
    // prepareEngine can be seen.
    OutputChannelRecord record;
    record.chain.eqPosition = 1;
    record.chain.eq.enabled = 1;
    record.chain.eq.trim = 0.5f;
    record.chain.insertSlots[2] = 4;
    record.gain = 0.7f;
    record.postFaderSlots[0] = 3;

    channel.prepareEngine (record, 1, shares.services);

    EXPECT_EQ (record.chain.eqPosition, 1); // kept
    // The EQ is cleared to neutral: disabled, with linear gains of 1, although the EQ parameter is
    // on. The parameter reaches the record with the first tick.
    EXPECT_EQ (record.chain.eq.enabled, 0);
    EXPECT_EQ (record.chain.eq.trim, 1.0f);
    EXPECT_EQ (record.chain.eq.peaking[0], 1.0f);
    // 255 marks a slot without an effect. Zero would not do, as it could be taken for a slot
    // number.
    EXPECT_EQ (record.chain.insertSlots[2], 255);
    // The gain stays at 0 until a tick has computed it, so a prepared channel is silent at first.
    EXPECT_EQ (record.gain, 0.0f);
    EXPECT_EQ (record.postFaderSlots[0], 255);
    const auto prototypeVolume = ChannelValuesPrototype::getInstance()->controllers[7].value;
    // CC 7 was fed as 5 and latched before the preparation, yet both controller states hold the
    // prototype's volume afterwards.
    EXPECT_EQ (channel.getControllerState0().controllers[7].value, prototypeVolume);
    EXPECT_EQ (channel.getControllerState1().controllers[7].value, prototypeVolume);
    // Both racks take the index passed to prepareEngine and keep it until releaseEngine sets it
    // back to -1.
    EXPECT_EQ (channel.getPreFaderEffects().getEffects().getChainIndex(), 1);
    EXPECT_EQ (channel.getPostFaderEffects().getEffects().getChainIndex(), 1);
    // The enabled EQ holds its fixed cost from the preparation on; the release must give it back,
    // which the last check confirms.
    EXPECT_EQ (eq.getHeldFixedCost(), ThreeBandEQ::fixedMixerCost);

    // A tick writes the EQ and the gain; effects that are not there stay empty.
    OutputChannelChain state;
    ++shares.ticks;
    channel.processTick (record, state);
    EXPECT_NE (record.chain.eq.enabled, 0);
    // The stored volume is 0 dB and neither controller switch is on, so the gain is exactly 10^0 =
    // 1.
    EXPECT_EQ (record.gain, 1.0f);
    EXPECT_EQ (record.chain.insertSlots[0], 255);

    // Plants slot numbers by hand, since the racks have no effects of their own, to show that the
    // release clears the slots on both sides of the fader.
    record.chain.insertSlots[0] = 2;
    record.postFaderSlots[1] = 2;
    channel.releaseEngine (record);
    EXPECT_EQ (record.chain.insertSlots[0], 255);
    EXPECT_EQ (record.postFaderSlots[1], 255);
    EXPECT_EQ (channel.getPreFaderEffects().getEffects().getChainIndex(), -1);
    EXPECT_EQ (eq.getHeldFixedCost(), 0);
}
} // namespace CorvaneTest
