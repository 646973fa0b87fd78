/*
 * Covers device types: the lists of port names, the descriptors that turn an index into a name and
 * back, and the sharing of opened devices. A type scans for names, tells its own listeners and
 * those of its descriptors when the list has changed, and hands out one shared device per name.
 * Most tests use the dummy or the loopback type; the last goes through the real ALSA sequencer and
 * is skipped where there is none.
 */
#include "Engine/SharedTimerThreadManager.h"
#include "LoopbackMidiDeviceType.h"
#include "MIDI/AlsaMidiDeviceType.h"
#include "MIDI/MidiDeviceManager.h"
#include "Parameter/ParameterDescriptor.h"
#include "Undo/ChangeListener.h"
#include "WaitFor.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

using namespace Corvane;
using CorvaneTest::LoopbackMidiDeviceType;

namespace
{
class CountingListener : public ChangeListener
{
public:
    void broadcasterChanged (ChangeBroadcaster&) override { ++count; }
    int count = 0;
};

class CountingDescriptorListener : public ParameterDescriptor::Listener
{
public:
    void parameterDescriptorChanged (ParameterDescriptor&) override { ++count; }
    int count = 0;
};
} // namespace

TEST (MidiDeviceType, TheDummyTypeShowsNoneAndOpensNothing)
{
    SharedTimerThreadManager timers;
    MidiDeviceManager manager;
    auto& type = manager.getCurrentDeviceType();
    EXPECT_EQ (type.getName(), "Dummy");

    // The casts give both elements the one type that a braced list in a range-based for needs.
    for (ParameterDescriptor* descriptor : { static_cast<ParameterDescriptor*> (&type.getInputDescriptor()),
                                             static_cast<ParameterDescriptor*> (&type.getOutputDescriptor()) })
    {
        // Minimum and maximum are both -1, so None is the only value in range.
        EXPECT_EQ (descriptor->getMinInt(), -1);
        EXPECT_EQ (descriptor->getMaxInt(), -1);
        for (const auto index : { -1, 0, 5 })
            EXPECT_EQ (descriptor->convertValueToText (Value::makeInt (index)), index < 0 ? "None" : "");
        EXPECT_EQ (descriptor->convertTextToValue ("Port 1").getInt(), -1);
    }
    EXPECT_STREQ (type.getInputDescriptor().getName(), "Dummy Input");
    EXPECT_STREQ (type.getOutputDescriptor().getName(), "Dummy Output");
    EXPECT_EQ (type.getInputDevice (timers, "Port 1"), nullptr);
    EXPECT_EQ (type.getOutputDevice ("Port 1"), nullptr);
}

TEST (MidiDeviceType, DescriptorsTurnIndicesIntoNamesAndBack)
{
    MidiDeviceManager manager;
    // `true` makes the added type current. The test never rescans by hand, so the names must be in
    // place after this call.
    manager.addDeviceType (std::make_unique<LoopbackMidiDeviceType> (std::vector<std::string> { "A", "B" }), true);
    auto& descriptor = manager.getCurrentDeviceType().getInputDescriptor();

    EXPECT_EQ (descriptor.getMaxInt(), 1);
    EXPECT_EQ (descriptor.convertValueToText (Value::makeInt (1)), "B");
    EXPECT_EQ (descriptor.convertValueToText (Value::makeInt (2)), "") << "past the list is not None";
    // The float 1.0 does not select "B": it is not converted, but counts as index 0.
    EXPECT_EQ (descriptor.convertValueToText (Value::makeFloat (1.0f)), "A") << "a value that is not an int reads as 0";
    EXPECT_EQ (descriptor.convertTextToValue ("B").getInt(), 1);
    // Storage holds the name, not the index, so a saved choice survives a change of order. An
    // integer found in storage is therefore refused and gives None, even when it would be a valid
    // index.
    EXPECT_EQ (descriptor.convertValueToStorage (Value::makeInt (0)).getTextView(), "A");
    EXPECT_EQ (descriptor.convertValueFromStorage (Value::makeText ("B")).getInt(), 1);
    EXPECT_EQ (descriptor.convertValueFromStorage (Value::makeInt (1)).getInt(), -1);
}

TEST (MidiDeviceType, OneNameGivesOneSharedDeviceUntilTheLastReferenceGoes)
{
    SharedTimerThreadManager timers;
    LoopbackMidiDeviceType type ({ "A", "B" });
    type.refreshDeviceLists();

    auto first = type.getInputDevice (timers, "A");
    auto second = type.getInputDevice (timers, "A");
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first, second);
    // Counts openings rather than devices now open: the second request reused the first device, so
    // it stays at one.
    EXPECT_EQ (type.getNumOpened(), 1);
    EXPECT_EQ (type.getInputIndex (first.get()), 0);
    EXPECT_EQ (type.getInputDevice (timers, "C"), nullptr);

    // Both references have to go. The type holds none that keeps the device alive, so the next
    // request opens it anew and the count rises to two.
    first.reset();
    second.reset();
    auto fresh = type.getInputDevice (timers, "A");
    EXPECT_EQ (type.getNumOpened(), 2);

    auto output = type.getOutputDevice ("B");
    EXPECT_EQ (output, type.getOutputDevice ("B"));
    EXPECT_EQ (type.getOutputIndex (output.get()), 1);
}

TEST (MidiDeviceType, RescansNotifyOnlyWhenNamesOrOrderChange)
{
    LoopbackMidiDeviceType type ({ "A", "B" });
    CountingListener listener;
    CountingDescriptorListener descriptorListener;
    type.addChangeListener (&listener);
    type.getOutputDescriptor().addListener (&descriptorListener);

    // The first scan goes from an empty list to two names and counts as a change; the second finds
    // the same list and stays silent. Swapping the names is a change too, because indices shift,
    // which makes two notifications in all.
    EXPECT_TRUE (type.refreshDeviceLists());
    EXPECT_FALSE (type.refreshDeviceLists());
    type.setNames ({ "B", "A" });
    EXPECT_TRUE (type.refreshDeviceLists());
    EXPECT_EQ (listener.count, 2);
    EXPECT_EQ (descriptorListener.count, 2);

    // The listeners are destroyed before `type`, so they are taken off while they still exist.
    type.getOutputDescriptor().removeListener (&descriptorListener);
    type.removeChangeListener (&listener);
}

TEST (MidiDeviceType, AlsaFindsAVirtualPortAndReceivesFromIt)
{
    if (! AlsaMidiDeviceType::isSequencerAvailable())
        GTEST_SKIP() << "no ALSA sequencer on this machine";

    const std::string portName = "Corvane Loop Test";
    // The virtual port has to exist before the scan below, and `port` must stay alive until the
    // end, since destroying it removes the port.
    auto port = juce::MidiOutput::createNewDevice (portName);
    ASSERT_NE (port, nullptr);

    SharedTimerThreadManager timers;
    AlsaMidiDeviceType type;
    type.refreshDeviceLists();
    const auto& names = type.getInputNames();
    ASSERT_NE (std::find (names.begin(), names.end(), portName), names.end());

    auto input = type.getInputDevice (timers, portName);
    ASSERT_NE (input, nullptr);
    class Counter : public MidiInputDevice::Listener
    {
    public:
        Counter() : Listener ("Counter") {}
        void handleIncomingMidiMessage (MidiInputDevice*, const MidiMessage& message) override
        {
            // Other messages are ignored. JUCE numbers channels from 1, so the note sent below on
            // channel 1 arrives with status 0x90.
            if (message.getByte (0) == 0x90)
                ++notes;
        }
        // Atomic because the note can arrive on another thread while the test polls.
        std::atomic<int> notes { 0 };
    } counter;
    input->addListener (&counter);
    // The cast picks the overload that takes a velocity from 0 to 127 rather than a float from 0
    // to 1.
    port->sendMessageNow (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)));
    EXPECT_TRUE (CorvaneTest::waitFor ([&] { return counter.notes.load() > 0; }));
    input->removeListener (&counter);
}
