/*
 * Exercises the input and output selectors, whose integer value is an index into the device list
 * of a device type, with -1 for None. Choosing a name looks up the index and obtains the device
 * from the type, and a rescan of the type makes the selectors find their device again by name. A
 * loopback type stands in for real ports: what is sent to an output arrives at the input of the
 * same name, which lets one test route a message through two ports.
 */
#include "Engine/SharedTimerThreadManager.h"
#include "LoopbackMidiDeviceType.h"
#include "MIDI/MidiDeviceManager.h"
#include "MIDI/MidiInputSelector.h"
#include "MIDI/MidiOutputSelector.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace Corvane;
using CorvaneTest::LoopbackMidiDeviceType;

namespace
{
// Forwards what it hears to an output selector and counts it. It keeps only a reference, so the
// selector must outlive it.
class Thru : public MidiInputDevice::Listener
{
public:
    explicit Thru (MidiOutputSelector& out) : Listener ("Thru"), output (out) {}
    void handleIncomingMidiMessage (MidiInputDevice*, const MidiMessage& message) override
    {
        ++count;
        output.sendMessage (message);
    }
    std::atomic<int> count { 0 };

private:
    MidiOutputSelector& output;
};

class MidiDeviceSelectorTest : public ::testing::Test
{
protected:
    MidiDeviceSelectorTest()
    {
        // Without this first scan the type's lists would not yet offer the names that the tests
        // select.
        type.refreshDeviceLists();
    }

    SharedTimerThreadManager timers;
    LoopbackMidiDeviceType type { { "A", "B", "C" } };
};
} // namespace

TEST_F (MidiDeviceSelectorTest, SelectingByNameOpensOneSharedDeviceAndNoneClosesIt)
{
    MidiInputSelector first ("Input", type, timers);
    MidiInputSelector second ("Input 2", type, timers);
    EXPECT_EQ (first.getValue().getInt(), -1);
    EXPECT_EQ (first.getSelectedDevice(), nullptr);

    first.setValueFromText ("B", ChangeType::direct);
    second.setValueFromText ("B", ChangeType::direct);
    ASSERT_NE (first.getSelectedDevice(), nullptr);
    EXPECT_EQ (first.getSelectedDevice(), second.getSelectedDevice());
    EXPECT_EQ (type.getNumOpened(), 1);
    EXPECT_EQ (first.getRememberedName(), "B");

    // A weak pointer observes the shared device without keeping it open, so it expires once both
    // selectors have let go.
    std::weak_ptr<MidiInputDevice> watch = first.getSelectedDevice();
    first.setValueFromText ("None", ChangeType::direct);
    EXPECT_FALSE (watch.expired()) << "the second selector still holds it";
    second.setValue (Value::makeInt (-1), ChangeType::direct);
    EXPECT_TRUE (watch.expired());
}

TEST_F (MidiDeviceSelectorTest, FollowsTheDeviceThroughListChanges)
{
    MidiOutputSelector selector ("Output", type);
    selector.setValueFromText ("B", ChangeType::direct);
    // This copy keeps the device alive for the whole test, so the pointer comparisons below cannot
    // be fooled by a new device at a reused address.
    const auto device = selector.getSelectedDevice();
    ASSERT_NE (device, nullptr);

    type.setNames ({ "A", "B", "D" }); // same index
    type.refreshDeviceLists();
    EXPECT_EQ (selector.getValue().getInt(), 1);
    EXPECT_EQ (selector.getSelectedDevice(), device);

    type.setNames ({ "B", "A" }); // moved
    type.refreshDeviceLists();
    EXPECT_EQ (selector.getValue().getInt(), 0);
    EXPECT_EQ (selector.getSelectedDevice(), device);

    type.setNames ({ "A" }); // gone
    type.refreshDeviceLists();
    EXPECT_EQ (selector.getValue().getInt(), -1);
    EXPECT_EQ (selector.getSelectedDevice(), nullptr);
    EXPECT_EQ (selector.getRememberedName(), "B");
    // The stored value follows the current selection, None, while the remembered name stays "B";
    // that name is what lets the selector pick the port up again below.
    EXPECT_EQ (selector.getValueForStorage().getTextView(), "None");

    type.setNames ({ "C", "A", "B" }); // back
    type.refreshDeviceLists();
    EXPECT_EQ (selector.getValue().getInt(), 2);
    EXPECT_NE (selector.getSelectedDevice(), nullptr);
    EXPECT_EQ (selector.getRememberedName(), "B");
}

TEST_F (MidiDeviceSelectorTest, AThruPassesWhatTheInputReceivesToTheOutput)
{
    MidiInputSelector input ("Input", type, timers);
    MidiOutputSelector output ("Output", type);
    Thru thru (output);
    // Registered before a device is chosen: the selector keeps its listeners and applies them to
    // the device selected later.
    input.addMidiInputListener (&thru);
    input.addMidiInputListener (&thru); // a second registration delivers nothing twice
    input.setValueFromText ("A", ChangeType::direct);
    output.setValueFromText ("B", ChangeType::direct);

    // What leaves through "B" arrives at input "B": listen there.
    MidiInputSelector tap ("Tap", type, timers);
    tap.setValueFromText ("B", ChangeType::direct);
    // With nothing selected, this output ends the chain. Were it set to "A", the message would go
    // round through `thru` again.
    MidiOutputSelector nowhere ("Nowhere", type);
    Thru counter (nowhere);
    tap.addMidiInputListener (&counter);

    const auto sender = type.getOutputDevice ("A");
    const std::uint8_t note[] = { 0x90, 60, 100 };
    // The path is output "A", input "A", `thru`, output "B", input "B", `counter`. The counts are
    // read right after this call, so the loopback has to deliver before it returns.
    sender->sendMessage (MidiMessage (note, 3));
    EXPECT_EQ (thru.count.load(), 1);
    EXPECT_EQ (counter.count.load(), 1);

    // Both listeners were declared after the selectors they are attached to and are destroyed
    // before them, so they are detached first.
    tap.removeMidiInputListener (&counter);
    input.removeMidiInputListener (&thru);
}

TEST (MidiDeviceSelector, WithTheDummyTypeEverySelectorShowsNone)
{
    SharedTimerThreadManager timers;
    MidiDeviceManager manager;
    MidiInputSelector input ("Input", manager.getCurrentDeviceType(), timers);
    MidiOutputSelector output ("Output", manager.getCurrentDeviceType());
    // The dummy type knows no port, so an unknown name resolves to None and no device is opened.
    input.setValueFromText ("Port", ChangeType::direct);
    EXPECT_EQ (input.getValueAsString (false), "None");
    EXPECT_EQ (output.getValueAsString (false), "None");
    EXPECT_EQ (input.getSelectedDevice(), nullptr);
}
