/*
 * Exercises the system preferences through user changes, protobuf messages, tuning SysEx bytes and
 * timers, and then the debug settings inside a started engine. Values mostly go in as user changes
 * and are read back by child name, so the names are under test along with the values. Writing and
 * reading a message are checked as a round trip, and reading an empty message separately, because
 * some children then reset while others keep their value. Two effects outside the tree are
 * observed as well: the server name handed over after a quiet time, and the request for a save
 * that a change makes.
 */
#include "Engine/Engine.h"
#include "Engine/SharedTimerThreadManager.h"
#include "Engine/SystemCost.h"
#include "Object/ProductContext.h"
#include "Performance/ScaleAndKey.h"
#include "System/SystemPreferences.h"
#include "TestProduct.h"
#include "Thread/CpuInfo.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace Corvane
{
namespace
{
using namespace std::chrono_literals;
using Message = ZubiProtocolMessage::SystemPreferences;

struct TestContext : ProductContext
{
};

/** Preferences that record the names they hand to the server. */
struct RecordingPreferences : SystemPreferences
{
    using SystemPreferences::SystemPreferences;
    // Replaces the real handover with a note in the list. The call can come from a timer thread
    // while the test looks at the list, hence the mutex.
    void applyServerName() override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        published.push_back (getServerName());
    }
    // Returns a copy, so the caller can compare it after the lock is released.
    std::vector<std::string> publishedNames()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return published;
    }
    std::mutex mutex;
    std::vector<std::string> published;
};

class SystemPreferencesTest : public ::testing::Test
{
protected:
    std::int32_t valueOf (const char* name) { return preferences.getChildByName (name)->getValue().toInt(); }
    // Applies the value as a user action, so whatever hangs on the child reacts too, such as the
    // scale list that follows "Use Global Scale".
    void set (ServerObject& child, std::int32_t value) { child.setValue (Value::makeInt (value), ChangeType::userAction); }

    std::vector<std::string> childNames (const Object& object)
    {
        std::vector<std::string> names;
        for (std::int32_t i = 0; i < object.getNumChildren(); ++i)
            names.emplace_back (object.getChild (i)->getName());
        return names;
    }

    // The order counts: the timers use the context's action queue and the preferences use both, so
    // the preferences are declared last and destroyed first.
    TestContext context;
    SharedTimerThreadManager timers { &context.getEditTransactionFifo() };
    RecordingPreferences preferences { context, nullptr, timers };
};
} // namespace

TEST_F (SystemPreferencesTest, ListsItsChildrenWithTheDisabledOnes)
{
    // The comparison covers the order as well as the names, so a new child has to be entered here
    // at its exact place.
    const std::vector<std::string> names { "Server Name", "Ad-hoc SSID", "Update Network IP Address", "Network IP Address",
                                           "Network IP Node", "Master Tune", "Global Channel", "Local Control",
                                           "Midi Clock Source", "HVT Hold Time", "Using Ext Clock", "Auto Power Off",
                                           "Auto LCD Dark State", "USB Gadget Mode", "Velocity Curve", "Aftertouch Curve",
                                           "Aftertouch Source", "Convert Position", "Transpose", "Octave Shift",
                                           "Patch/Prog/Perf Transpose", "Use Global Scale", "Scale List", "Scale",
                                           "Debug Settings", "Version" };
    EXPECT_EQ (childNames (preferences), names) << "the base product has the convert position, not the physics pad";

    std::vector<std::string> disabled;
    for (std::int32_t i = 0; i < preferences.getNumChildren(); ++i)
        if (! preferences.getChild (i)->isEnabled())
            disabled.emplace_back (preferences.getChild (i)->getName());
    EXPECT_EQ (disabled, (std::vector<std::string> { "Network IP Address", "Using Ext Clock", "Auto LCD Dark State", "Scale List", "Scale" }));

    // The texts count from 1 and the values from 0: the initial value 3 reads "4 (Normal)".
    EXPECT_EQ (preferences.getChildByName ("Velocity Curve")->getTextForValue (preferences.velocityCurve.getValue()), "4 (Normal)");
    EXPECT_EQ (valueOf ("Midi Clock Source"), 3);
    EXPECT_EQ (valueOf ("Network IP Node"), 1);
    EXPECT_EQ (preferences.getObjectByPath ("Version|Version")->getValue(), Value::makeText ("unknown"));

    // The product is not passed to anything. Its existence is enough for preferences built
    // afterwards to see the override, so it has to be declared before them.
    struct BothRowsProduct : CorvaneTest::TestProduct
    {
        bool hasOrreryPhysics() override { return true; }
    } product;
    RecordingPreferences withBoth (context, nullptr, timers);
    // The 26 children listed above plus the physics row. That row sits at index 24, right after
    // "Scale" at 23, and moves "Debug Settings" and "Version" back by one.
    EXPECT_EQ (withBoth.getNumChildren(), 27);
    EXPECT_STREQ (withBoth.getChild (24)->getName(), "Orrery Physics CC Assignment");
    EXPECT_EQ (withBoth.orreryPhysics.getValue(), Value::makeInt (1));
}

TEST_F (SystemPreferencesTest, UseGlobalScaleEnablesTheScaleListAndSelector)
{
    set (preferences.useGlobalScale, 1);
    EXPECT_TRUE (preferences.scaleList.isEnabled());
    EXPECT_TRUE (preferences.scale.isEnabled());
    set (preferences.useGlobalScale, 0);
    EXPECT_FALSE (preferences.scaleList.isEnabled());
    EXPECT_FALSE (preferences.scale.isEnabled());
}

TEST_F (SystemPreferencesTest, WritingThenReadingRestoresEveryStoredChild)
{
    preferences.serverName.setValue (Value::makeText ("Studio"), ChangeType::direct);
    preferences.adhocSsid.setValue (Value::makeText ("Field"), ChangeType::direct);
    // A child left out by the writer or the reader is noticed only if its value here differs from
    // that of fresh preferences. The network IP node, for example, starts at 1 and is set to 17.
    const std::vector<std::pair<ServerObject*, std::int32_t>> changes {
        { &preferences.networkIpNode, 17 }, { &preferences.masterTune, -12 }, { &preferences.globalChannel, 5 },
        { &preferences.localControl, 0 }, { &preferences.midiClockSource, 2 }, { &preferences.hvtHoldTime, 7 },
        { &preferences.autoPowerOff, 0 }, { &preferences.velocityCurve, 8 }, { &preferences.aftertouchCurve, 6 },
        { &preferences.aftertouchSource, 1 }, { &preferences.convertPosition, 1 }, { &preferences.transpose, -3 },
        { &preferences.octaveShift, 2 }, { &preferences.patchProgPerfTranspose, 1 }, { &preferences.useGlobalScale, 1 },
        { &preferences.getDebugSettings().keyboardType, 2 }, { &preferences.getDebugSettings().alwaysLoadOriginalProgram, 1 },
    };
    for (const auto& [child, value] : changes)
        set (*child, value);
    // The list gets its two entries before the selector moves to 1. Size and selection both travel
    // in the message and are checked in the copy.
    preferences.scaleList.setNumChildren (2);
    set (preferences.scale, 1);
    set (preferences.usbGadgetMode, 0);

    Message message;
    preferences.writeToMessage (message);
    // Auto power off is a switch in the tree but minutes in the message, with 0 for off. The hold
    // time counts half seconds in the tree and seconds in the message, so 7 becomes 3.5.
    EXPECT_EQ (message.auto_power_off_minutes().value(), 0);
    EXPECT_FLOAT_EQ (message.hvt_hold_time_seconds().value(), 3.5f);
    EXPECT_FALSE (message.has_usb_gadget_mode()) << "the platform keeps it";

    // A second context and fresh preferences, so that a restored value can have come from nothing
    // but the message.
    TestContext otherContext;
    RecordingPreferences copy (otherContext, nullptr, timers);
    copy.readFromMessage (message);
    EXPECT_EQ (copy.getServerName(), "Studio");
    EXPECT_EQ (copy.adhocSsid.getValue(), Value::makeText ("Field"));
    for (std::size_t i = 0; i < changes.size(); ++i)
    {
        const auto* original = changes[i].first;
        // Two of the changed children hang below the debug settings, so the parent decides where
        // to look up the counterpart by name.
        const auto* restored = original->getParent() == &preferences ? copy.getChildByName (original->getName())
                                                                       : copy.getDebugSettings().getChildByName (original->getName());
        EXPECT_EQ (restored->getValue(), Value::makeInt (changes[i].second)) << original->getName();
    }
    EXPECT_EQ (copy.scaleList.getNumChildren(), 2);
    EXPECT_EQ (copy.scale.getValue(), Value::makeInt (1));
    EXPECT_EQ (copy.usbGadgetMode.getValue(), Value::makeInt (1)) << "read back as the platform's value";
}

TEST_F (SystemPreferencesTest, TheEmptyMessageClearsSomeChildrenAndKeepsOthers)
{
    // Setting the children first makes the outcomes distinguishable: afterwards a kept child still
    // has its value from here, and a cleared one does not.
    for (const auto& [child, value] : std::vector<std::pair<ServerObject*, std::int32_t>> {
             { &preferences.midiClockSource, 1 }, { &preferences.autoPowerOff, 0 }, { &preferences.velocityCurve, 1 },
             { &preferences.aftertouchCurve, 1 }, { &preferences.aftertouchSource, 1 }, { &preferences.patchProgPerfTranspose, 1 },
             { &preferences.masterTune, 7 }, { &preferences.globalChannel, 4 }, { &preferences.useGlobalScale, 1 },
             { &preferences.transpose, 2 }, { &preferences.octaveShift, -1 }, { &preferences.networkIpNode, 9 } })
        set (*child, value);
    set (preferences.hvtHoldTime, 30);
    set (preferences.localControl, 0);
    preferences.serverName.setValue (Value::makeText ("Studio"), ChangeType::direct);
    preferences.scaleList.setNumChildren (3);

    // The default instance has no field set. Settings stored in wrapper messages, such as local
    // control or the velocity curve, can tell "absent" from zero and stay as they are, while
    // others like master tune and transpose fall back to 0. The network IP node goes back to 1,
    // its starting value.
    preferences.readFromMessage (Message::default_instance());

    for (const auto& [name, expected] : std::vector<std::pair<const char*, std::int32_t>> {
             { "Midi Clock Source", 1 }, { "HVT Hold Time", 30 }, { "Local Control", 0 }, { "Auto Power Off", 0 },
             { "Velocity Curve", 1 }, { "Aftertouch Curve", 1 }, { "Aftertouch Source", 1 }, { "Patch/Prog/Perf Transpose", 1 },
             { "Master Tune", 0 }, { "Global Channel", 0 }, { "Use Global Scale", 0 }, { "Scale", 0 }, { "Transpose", 0 },
             { "Octave Shift", 0 }, { "Network IP Node", 1 } })
        EXPECT_EQ (valueOf (name), expected) << name;
    EXPECT_EQ (preferences.getServerName(), "");
    EXPECT_EQ (preferences.scaleList.getNumChildren(), 0);
}

TEST_F (SystemPreferencesTest, StoredFormsAndAccessors)
{
    Message stored;
    // The tree holds no minutes, just on or off. The stored 30 therefore becomes 1, and the getter
    // reports 240, not 30.
    stored.mutable_auto_power_off_minutes()->set_value (30);
    stored.mutable_velocity_curve_index()->set_value (12);
    preferences.readFromMessage (stored);
    EXPECT_EQ (valueOf ("Auto Power Off"), 1);
    EXPECT_EQ (preferences.getAutoPowerOffMinutes(), 240);
    EXPECT_EQ (valueOf ("Velocity Curve"), 3) << "an unknown curve falls back to \"4 (Normal)\"";

    // A second has 750 ticks, so each half second counts 375: 10 give 3750 and 120 give 45000. A
    // hold time of 0 stays 0.
    for (const auto& [halfSeconds, ticks] : std::vector<std::pair<std::int32_t, std::int32_t>> { { 10, 3750 }, { 120, 45000 }, { 0, 0 } })
    {
        set (preferences.hvtHoldTime, halfSeconds);
        EXPECT_EQ (preferences.getHvtHoldTicks(), ticks) << halfSeconds;
    }
    CorvaneTest::TestProduct product;
    set (preferences.masterTune, 25);
    EXPECT_FLOAT_EQ (preferences.getMasterTuneSemitones(), 0.25f);
    EXPECT_EQ (product.getMasterTuneCents(), 25) << "the voices read the master tune through the product";
    // A value that arrives by message has to reach the product just like one set by a user, or the
    // voices would stay detuned after a load.
    preferences.readFromMessage (Message::default_instance());
    EXPECT_EQ (product.getMasterTuneCents(), 0);
}

TEST_F (SystemPreferencesTest, TuningSystemExclusiveMessages)
{
    using Bytes = std::vector<std::uint8_t>;
    // Universal real-time device control: the third byte is the device, 7F meaning all devices,
    // and 04 03 is fine tuning. The two data bytes come low part first with 7 bits each: 7F 7F is
    // 16383, almost 8192 above the centre and so about 100 cents, which the range cuts to 50.
    preferences.handleUniversalSysEx (Bytes { 0xF0, 0x7F, 0x7F, 0x04, 0x03, 0x7F, 0x7F, 0xF7 });
    EXPECT_EQ (valueOf ("Master Tune"), 50) << "100 cents clipped";
    // 00 40 is 0x40 times 128, or 8192, the exact centre, and so 0 cents.
    preferences.handleUniversalSysEx (Bytes { 0xF0, 0x7F, 0x7F, 0x04, 0x03, 0x00, 0x40, 0xF7 });
    EXPECT_EQ (valueOf ("Master Tune"), 0);
    // 04 04 is coarse tuning, where the high byte alone counts semitones from 0x40: 0x43 gives 3.
    preferences.handleUniversalSysEx (Bytes { 0xF0, 0x7F, 0x7F, 0x04, 0x04, 0x00, 0x43, 0xF7 });
    EXPECT_EQ (valueOf ("Transpose"), 3);

    // Addressed to device 5 alone, which is not this one while the global channel has not been set
    // to 5, so the 5 semitones are not applied.
    preferences.handleUniversalSysEx (Bytes { 0xF0, 0x7F, 0x05, 0x04, 0x04, 0x00, 0x45, 0xF7 });
    EXPECT_EQ (valueOf ("Transpose"), 3) << "another device";
    // The closing F7 is missing. Although the message is meant for all devices, it is ignored as
    // incomplete.
    preferences.handleUniversalSysEx (Bytes { 0xF0, 0x7F, 0x7F, 0x04, 0x04, 0x00, 0x45 });
    EXPECT_EQ (valueOf ("Transpose"), 3) << "seven bytes";
    // The global channel doubles as the device number, so the same message that was refused above
    // now applies: 0x45 less 0x40 is 5.
    set (preferences.globalChannel, 5);
    preferences.handleUniversalSysEx (Bytes { 0xF0, 0x7F, 0x05, 0x04, 0x04, 0x00, 0x45, 0xF7 });
    EXPECT_EQ (valueOf ("Transpose"), 5);
}

TEST_F (SystemPreferencesTest, ServerNameChangesRepublishOnceWithTheLastName)
{
    for (const char* name : { "One", "Two", "Three" })
    {
        preferences.serverName.setValue (Value::makeText (name), ChangeType::userAction);
        // The pauses are much shorter than the 2 s delay. Each change starts the delay afresh, so
        // about 300 ms after the first name nothing has been handed over yet.
        std::this_thread::sleep_for (100ms);
    }
    EXPECT_TRUE (preferences.publishedNames().empty()) << "2 s after the last change";
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return ! preferences.publishedNames().empty(); }));
    // Leaves time for a second handover to show up. Had each name kept a delay of its own, the
    // list would hold more than "Three".
    std::this_thread::sleep_for (300ms);
    EXPECT_EQ (preferences.publishedNames(), (std::vector<std::string> { "Three" }));
}

TEST_F (SystemPreferencesTest, ChangesAskForASaveExceptWhileLoading)
{
    // Atomic, since the listener may also be called from a timer thread.
    std::atomic<int> saves { 0 };
    preferences.setChangeListener ([&saves] { ++saves; });
    set (preferences.localControl, 0);
    EXPECT_EQ (saves, 1);

    Message stored;
    stored.mutable_local_control()->set_value (true);
    // Local control does change here, from 0 back to 1, yet no save is requested. Otherwise
    // loading the preferences would at once ask to write what was just read.
    preferences.readFromMessage (stored);
    EXPECT_TRUE (preferences.loadDefaultSettings());
    EXPECT_EQ (saves, 1);

    set (preferences.getDebugSettings().keyboardType, 1);
    EXPECT_EQ (saves, 1) << "debug settings reach the file with the next save";

    // "Using Ext Clock" ticks every 250 ms; an unchanged clock state asks for nothing.
    std::this_thread::sleep_for (600ms);
    EXPECT_EQ (saves, 1);
}

TEST (DebugSettings, ChildrenPanicAndCpuLimits)
{
    CpuInfo::getInstance().initialise (750.0001, 1); // 1,000,000 cycles per audio period
    ASSERT_EQ (CpuInfo::getInstance().getCyclesPerPeriod(), 1'000'000);
    TestContext context;
    SharedTimerThreadManager timers { &context.getEditTransactionFifo() };
    Engine engine (context, timers);
    Engine::StartOptions options;
    // Keeps the test independent of any preferences stored on the machine it runs on.
    options.usesPreferencesFile = false;
    ASSERT_TRUE (engine.start (options));
    auto& debug = engine.getSystemPreferences()->getDebugSettings();

    EXPECT_EQ (debug.getNumChildren(), 27);
    EXPECT_STREQ (debug.getChild (18)->getName(), "MIDI Thru 1");
    EXPECT_STREQ (debug.getChild (26)->getName(), "Test Signal Generator");
    EXPECT_EQ (debug.enableProgress.getValue(), Value::makeInt (1));
    EXPECT_EQ (debug.forceSynthesisThread.getValue(), Value::makeInt (-1));

    // Panic acts as a button: setting it to 1 triggers it, and the value is back at 0 as soon as
    // the call returns, ready for the next press.
    debug.panic.setValue (Value::makeInt (1), ChangeType::userAction);
    EXPECT_EQ (debug.panic.getValue(), Value::makeInt (0));
    // Without running audio threads nothing waits for the engine (it would wait for ever).
    auto& preferences = *engine.getSystemPreferences();
    preferences.localControl.setValue (Value::makeInt (0), ChangeType::userAction);
    preferences.localControl.setValue (Value::makeInt (1), ChangeType::userAction);

    auto& cost = *engine.getSystemCost();
    // The limits are percentages of the cycles in a period: 50 of 1,000,000 gives 500,000, and 40
    // below gives 400,000.
    debug.reactiveLimit.setValue (Value::makeInt (50), ChangeType::userAction);
    EXPECT_EQ (cost.getReactiveLimit(), 500'000);
    debug.fixedSynthesisLimit.setValue (Value::makeInt (40), ChangeType::userAction);
    EXPECT_EQ (cost.getFixedSynthesisLimit(), 400'000);

    debug.forceInTrackMidiChannel.setValue (Value::makeInt (4), ChangeType::userAction);
    EXPECT_EQ (DebugSettings::getForcedInTrackMidiChannel(), 4);
    // The getter is static, so a forced channel would outlast these objects and could affect later
    // tests in the same process.
    debug.forceInTrackMidiChannel.setValue (Value::makeInt (-1), ChangeType::userAction);

    ZubiProtocolMessage::DebugSettings message;
    debug.keyboardType.setValue (Value::makeInt (3), ChangeType::userAction);
    debug.writeToMessage (message);
    EXPECT_EQ (message.keyboard_type(), 3);
    EXPECT_TRUE (message.enable_progress());
    // Unlike some of the system preferences, these two take an absent field as zero: enable
    // progress ends at 0 although fresh settings start with 1.
    debug.readFromMessage (ZubiProtocolMessage::DebugSettings::default_instance());
    EXPECT_EQ (debug.keyboardType.getValue(), Value::makeInt (0));
    EXPECT_EQ (debug.enableProgress.getValue(), Value::makeInt (0));
    EXPECT_EQ (debug.reactiveLimit.getValue(), Value::makeInt (50)) << "not stored: kept across a read";
    // Stopped explicitly while the context and the timers that the engine was given still exist.
    engine.stop();
}
} // namespace Corvane
