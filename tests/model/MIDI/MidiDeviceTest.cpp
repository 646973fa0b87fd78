/*
 * Tests input devices and device groups by calling the input's message handler directly and
 * recording what comes out. An input feeds its clock follower and its active sensing watchdog and
 * passes messages on to listeners, with flags deciding which of these happen. A group joins
 * several inputs into one source and sends to several outputs, and can emit active sensing by
 * itself. The timer-driven tests run in real time, so they poll or sleep, and the recorders lock
 * their data because messages can arrive while the test thread is reading.
 */
#include "Engine/SharedTimerThreadManager.h"
#include "MIDI/MidiClockSync.h"
#include "MIDI/MidiDeviceGroup.h"
#include "Thread/TimeCounters.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

using namespace Corvane;

namespace
{
/** Remembers what it hears, with the source. */
class RecordingListener : public MidiInputDevice::Listener
{
public:
    explicit RecordingListener (const std::string& name = "Recorder") : Listener (name) {}

    // The bytes are copied because the message reference is only known to be valid during the
    // call.
    void handleIncomingMidiMessage (MidiInputDevice* source, const MidiMessage& message) override
    {
        const std::lock_guard lock (mutex);
        sources.push_back (source);
        messages.emplace_back (message.getRawData(), message.getRawData() + message.getRawDataSize());
    }

    // Returns a copy made under the lock, so the caller can go through it while more messages
    // arrive.
    std::vector<std::vector<std::uint8_t>> getMessages()
    {
        const std::lock_guard lock (mutex);
        return messages;
    }

    std::vector<MidiInputDevice*> getSources()
    {
        const std::lock_guard lock (mutex);
        return sources;
    }

private:
    std::mutex mutex;
    std::vector<MidiInputDevice*> sources;
    std::vector<std::vector<std::uint8_t>> messages;
};

/** An output that remembers what it sent and when. */
class RecordingOutput : public MidiOutputDevice
{
public:
    RecordingOutput() : MidiOutputDevice (nullptr, "Recording Output") {}

    void sendMessage (const MidiMessage& message) override
    {
        // Only the status byte and the time of arrival are kept, which is enough to tell FE from
        // notes and to measure the gaps.
        const std::lock_guard lock (mutex);
        sent.push_back ({ message.getByte (0), getMillisecondCounterHiRes() });
    }

    std::vector<std::pair<std::uint8_t, double>> getSent()
    {
        const std::lock_guard lock (mutex);
        return sent;
    }

private:
    std::mutex mutex;
    std::vector<std::pair<std::uint8_t, double>> sent;
};

MidiMessage message (std::initializer_list<std::uint8_t> bytes)
{
    // The list dies on return; this works because a `MidiMessage` copies the bytes it is given.
    const std::vector<std::uint8_t> list (bytes);
    return MidiMessage (list.data(), static_cast<std::int32_t> (list.size()));
}

class MidiDeviceTest : public ::testing::Test
{
protected:
    SharedTimerThreadManager timers;
};
} // namespace

TEST_F (MidiDeviceTest, RealTimeMessagesReachListenersOnlyWithTheirFlagButAlwaysFeedTheFollower)
{
    struct Case
    {
        std::int32_t flags;
        bool realTimeDelivered;
    };
    for (const auto& c : { Case { MidiInputDevice::hasClockFollower, false },
                           Case { MidiInputDevice::hasClockFollower | MidiInputDevice::passesRealTimeMessages, true } })
    {
        // A new device for each case, so neither follower state nor listeners carry over.
        MidiInputDevice device (timers, nullptr, "In", c.flags);
        RecordingListener listener;
        device.addListener (&listener);
        device.addListener (&listener);

        auto* follower = device.getClockFollower();
        ASSERT_NE (follower, nullptr);
        // The follower ignores this clock, but a listener that gets real-time messages still hears
        // it. That makes five with the flag: this F8, then F8, FA, FE and the note. Without the
        // flag only the note is left.
        device.handleIncomingMidiMessage (&device, message ({ 0xF8 }), 1000); // before the first tick: not queued
        MidiClockSync::Position position;
        follower->processTick (position);
        EXPECT_EQ (follower->getState(), 0);

        for (const std::uint8_t status : { 0xF8, 0xFA, 0xFE })
            device.handleIncomingMidiMessage (&device, message ({ status }), 2000);
        device.handleIncomingMidiMessage (&device, message ({ 0x90, 60, 100 }), 3000);

        follower->processTick (position);
        // The order matters: a clock alone would leave state 1, and FA after it moves the follower
        // to 2. FE does not change the state.
        EXPECT_EQ (follower->getState(), 2) << "F8 then FA reached the follower";

        const auto heard = listener.getMessages();
        ASSERT_EQ (heard.size(), c.realTimeDelivered ? 5u : 1u) << "listener added twice is called once";
        EXPECT_EQ (heard.back(), (std::vector<std::uint8_t> { 0x90, 60, 100 }));
        device.removeListener (&listener);
    }
}

TEST_F (MidiDeviceTest, ListenersRemovedDuringDeliveryAreSkippedFromThenOn)
{
    MidiInputDevice device (timers, nullptr, "In", 0);

    // Changes the listener list from inside a callback, removing both itself while it is being
    // called and a listener whose turn has not yet come.
    class Remover : public MidiInputDevice::Listener
    {
    public:
        Remover (MidiInputDevice& d, MidiInputDevice::Listener* other) : Listener ("Remover"), device (d), victim (other) {}
        void handleIncomingMidiMessage (MidiInputDevice*, const MidiMessage&) override
        {
            ++calls;
            device.removeListener (this);
            device.removeListener (victim);
        }
        int calls = 0;

    private:
        MidiInputDevice& device;
        MidiInputDevice::Listener* victim;
    };

    RecordingListener first ("first"), last ("last");
    Remover remover (device, &last);
    // The order of adding is the order of delivery here: `remover` has to run before `last` for
    // the removal to take effect within the first message.
    device.addListener (&first);
    device.addListener (&remover);
    device.addListener (&last);

    device.handleIncomingMidiMessage (&device, message ({ 0x90, 1, 1 }), 0);
    device.handleIncomingMidiMessage (&device, message ({ 0x80, 1, 0 }), 0);

    EXPECT_EQ (first.getMessages().size(), 2u);
    EXPECT_EQ (remover.calls, 1);
    // Empty means `last` missed even the message during which it was removed, not just the next
    // one.
    EXPECT_TRUE (last.getMessages().empty());
}

TEST_F (MidiDeviceTest, ActiveSensingWatchdogResetsTheSixteenChannelsAfterSilence)
{
    MidiInputDevice device (timers, nullptr, "In", MidiInputDevice::watchesActiveSensing);
    RecordingListener listener;
    device.addListener (&listener);

    // Before the first FE nothing arms the watchdog.
    device.handleIncomingMidiMessage (&device, message ({ 0x90, 60, 1 }), 0);
    // Longer than the 320 ms timeout checked below, so an armed watchdog would have fired by now.
    std::this_thread::sleep_for (std::chrono::milliseconds (400));
    EXPECT_EQ (listener.getMessages().size(), 1u);

    const auto start = getMillisecondCounterHiRes();
    device.handleIncomingMidiMessage (&device, message ({ 0xFE }), 0);
    // The note from before plus three controllers on each of 16 channels makes 1 + 16 * 3 = 49.
    // The FE itself is not heard, since the device lacks the flag for real-time messages.
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return listener.getMessages().size() >= 49; }));
    EXPECT_GE (getMillisecondCounterHiRes() - start, 320.0);

    const auto heard = listener.getMessages();
    ASSERT_EQ (heard.size(), 49u);
    // Channel by channel, each gets 0x78 (all sound off), 0x7B (all notes off) and 0x79 (reset
    // controllers). The last message for channel index 15 is therefore at 1 + 15 * 3 + 2 = 48.
    EXPECT_EQ (heard[1], (std::vector<std::uint8_t> { 0xB0, 0x78, 0x00 }));
    EXPECT_EQ (heard[2], (std::vector<std::uint8_t> { 0xB0, 0x7B, 0x00 }));
    EXPECT_EQ (heard[3], (std::vector<std::uint8_t> { 0xB0, 0x79, 0x00 }));
    EXPECT_EQ (heard[48], (std::vector<std::uint8_t> { 0xBF, 0x79, 0x00 }));
    EXPECT_EQ (listener.getSources().back(), &device);

    // Disarmed until the next FE.
    std::this_thread::sleep_for (std::chrono::milliseconds (400));
    EXPECT_EQ (listener.getMessages().size(), 49u);
    device.removeListener (&listener);
}

TEST_F (MidiDeviceTest, GroupMergesInputsAndFansOutToOutputs)
{
    MidiDeviceGroup group (timers, "External MIDI");
    MidiInputDevice member (timers, nullptr, "Member", MidiInputDevice::passesRealTimeMessages);
    RecordingListener listener;
    group.addListener (&listener);
    group.addInputDevice (&member);
    // Adding the same member again must not attach a second time, or each note would be heard
    // twice.
    group.addInputDevice (&member);

    member.handleIncomingMidiMessage (&member, message ({ 0x90, 60, 100 }), 0);
    // The member itself lets F8 through; the group's own input part is what holds it back, so the
    // listener's count stays at one.
    member.handleIncomingMidiMessage (&member, message ({ 0xF8 }), 0); // the group's input part has flags 0
    ASSERT_EQ (listener.getMessages().size(), 1u) << "the receive listener is attached once";
    // The source stays the member that received the message, not the group, so listeners can tell
    // merged inputs apart.
    EXPECT_EQ (listener.getSources()[0], &member);

    auto owned = std::make_shared<RecordingOutput>();
    RecordingOutput plain;
    // A shared pointer gives the group a share in the device, while a plain pointer does not, so
    // `plain` must outlive its membership. After `owned.reset()` the group alone keeps the first
    // output alive.
    group.addOutputDevice (owned);
    group.addOutputDevice (&plain);
    group.addOutputDevice (&plain);
    std::weak_ptr<RecordingOutput> watch = owned;
    owned.reset();

    // The transmit listener sends what an input receives out through the group.
    MidiInputDevice keyboard (timers, nullptr, "Keyboard", 0);
    keyboard.addListener (&group.getTransmitListener());
    keyboard.handleIncomingMidiMessage (&keyboard, message ({ 0xB0, 7, 100 }), 0);
    EXPECT_EQ (plain.getSent().size(), 1u);
    ASSERT_FALSE (watch.expired());
    EXPECT_EQ (watch.lock()->getSent().size(), 1u);

    group.removeOutputDevice (&plain);
    group.clearMembers();
    EXPECT_TRUE (watch.expired()) << "clearing releases the owned members";
    // With no members left, sending is a no-op, and `plain` keeps its count of one.
    group.sendMessage (message ({ 0x90, 1, 1 }));
    EXPECT_EQ (plain.getSent().size(), 1u);

    keyboard.removeListener (&group.getTransmitListener());
    member.removeListener (&group.getReceiveListener());
    group.removeListener (&listener);
}

TEST_F (MidiDeviceTest, GroupSendsActiveSensingEvery270MillisecondsWhenIdle)
{
    MidiDeviceGroup group (timers, "External MIDI");
    RecordingOutput output;
    group.addOutputDevice (&output);
    group.enableActiveSensing();

    // A real message postpones the next FE by a whole interval.
    group.sendMessage (message ({ 0x90, 60, 100 }));
    // Less than 270 ms, so no FE comes between the two notes and the first FE is at index 2.
    std::this_thread::sleep_for (std::chrono::milliseconds (150));
    const auto start = getMillisecondCounterHiRes();
    group.sendMessage (message ({ 0x80, 60, 0 }));
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return output.getSent().size() >= 4; }));
    group.disableActiveSensing();

    const auto sent = output.getSent();
    EXPECT_EQ (sent[2].first, 0xFE);
    EXPECT_EQ (sent[3].first, 0xFE);
    // Had the second note not restarted the interval, FE would come about 120 ms after `start`,
    // well outside the 60 ms tolerance.
    EXPECT_NEAR (sent[2].second - start, 270.0, 60.0);
    EXPECT_NEAR (sent[3].second - sent[2].second, 270.0, 60.0);

    // Counted after disabling, and the sleep is longer than one interval, so a timer still running
    // would show up as an extra message.
    const auto count = output.getSent().size();
    std::this_thread::sleep_for (std::chrono::milliseconds (400));
    EXPECT_EQ (output.getSent().size(), count) << "disabled: no more FE";
}
