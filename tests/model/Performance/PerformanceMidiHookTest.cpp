// The product's MIDI hook: which channel messages a sounding performance offers it, what a
// consumed message still does, and that the engine keeps the hook from its start to its stop.
#include "SlottedPerformanceFixture.h"
#include "TemporaryFolder.h"
#include "TestProduct.h"

#include "Engine/Engine.h"
#include "File/FileSystem.h"
#include "MIDI/MidiMessage.h"
#include "Performance/Performance.h"
#include "Performance/ProductPanel.h"
#include "System/Context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CorvaneTest
{
namespace
{
using Offers = std::vector<RecordingMidiHook::Offer>;

// The defaults, kind 0 without bypass, are those of the messages that feed the channel values even
// when the hook consumes them.
MidiMessageContext from (std::int64_t sourceId, std::int32_t kind = 0, std::uint8_t bypass = 0)
{
    MidiMessageContext origin;
    origin.sourceId = sourceId;
    origin.kind = kind;
    origin.bypass = bypass;
    return origin;
}

// The hook is a member of this derived fixture and is destroyed before the base's performance, so
// the destructor has to detach it first or the performance would be left with a dangling pointer.
struct HookFixture : SlottedPerformanceFixture
{
    HookFixture() { performance.setMidiHook (&hook); }
    ~HookFixture() override { performance.setMidiHook (nullptr); }

    void send (const MidiMessage& m, const MidiMessageContext& origin = from (1)) { performance.receiveMidi (origin, m, 0); }
    std::size_t held() { return performance.getMidiInput().getHeldNotes().size(); }
    // The keys the channel values saw, as opposed to held(), which counts the notes sent on. A
    // consumed note-on shows up here but not there.
    Notes keysDown() { return performance.getFirstChannelValues().heldNotes; }

    TestProduct productBase; // the product whose filter a releasing performance asks
    RecordingMidiHook hook;
};
} // namespace

TEST_F (HookFixture, EachChannelMessageReachesTheOperationOfItsKindAndOthersAreNotOffered)
{
    addTracks (1);
    struct Case
    {
        MidiMessage message;
        Offers expected;
    };
    const std::uint8_t pressure[] = { 0xD2, 40 };
    const std::uint8_t sysex[] = { 0xF0, 0x7E, 0x7F, 0xF7 };
    // The offer keeps the full status byte with its channel, so 0x93 stays 0x93 even where
    // velocity 0 turns the note-on into a note-off. Program change, clock and sysex must add no
    // offer.
    const std::vector<Case> cases {
        { message (0x93, 60, 100), { { RecordingMidiHook::noteOnOp, 0x93 } } },
        { message (0x93, 60, 0), { { RecordingMidiHook::noteOffOp, 0x93 } } },
        { message (0x81, 60, 30), { { RecordingMidiHook::noteOffOp, 0x81 } } },
        { message (0xE0, 0, 64), { { RecordingMidiHook::pitchBendOp, 0xE0 } } },
        { message (0xB5, 1, 10), { { RecordingMidiHook::controlChangeOp, 0xB5 } } },
        { MidiMessage (pressure, 2), { { RecordingMidiHook::channelPressureOp, 0xD2 } } },
        { message (0xA0, 60, 33), { { RecordingMidiHook::polyPressureOp, 0xA0 } } },
        { message (0xC0, 5, 0), {} },
        { message (0xF8, 0, 0), {} },
        { MidiMessage (sysex, 4), {} },
    };
    // The hook's offers pile up over the cases. This is the number already checked, so each case
    // compares just the tail its own message added, and an empty tail means not offered.
    std::size_t seen = 0;
    for (const auto& c : cases)
    {
        send (c.message);
        const auto offers = hook.getOffers();
        EXPECT_EQ (Offers (offers.begin() + static_cast<std::ptrdiff_t> (seen), offers.end()), c.expected)
            << "status " << int (c.message.getByte (0));
        seen = offers.size();
    }
    // A hook that consumes nothing leaves the way to the tracks as it was.
    send (message (0x90, 62, 100));
    EXPECT_EQ (heard (0), (Notes { 62 }));
}

TEST_F (HookFixture, AConsumedMessageOnlyFeedsTheChannelValuesOfKindsZeroAndTwoWithoutBypass)
{
    addTracks (1);
    // Only the two note operations are consumed; other kinds would still pass to the tracks.
    hook.consumed = { RecordingMidiHook::noteOnOp, RecordingMidiHook::noteOffOp };

    send (message (0x90, 60, 100));
    EXPECT_EQ (heard (0), Notes {}) << "consumed: not played";
    EXPECT_EQ (held(), 0u);
    EXPECT_EQ (keysDown(), (Notes { 60 })) << "but the channel values saw the key";
    send (message (0x80, 60, 0));
    EXPECT_EQ (keysDown(), Notes {});

    send (message (0x90, 61, 100), from (1, 2));
    EXPECT_EQ (keysDown(), (Notes { 61 })) << "kind 2 feeds them too";
    // Keys 62 and 63 differ in one field each from a message that counts: 62 has kind 1, 63 has
    // kind 0 with bypass set. Neither may join 61 in the channel values.
    send (message (0x90, 62, 100), from (1, 1));
    send (message (0x90, 63, 100), from (1, 0, 1));
    EXPECT_EQ (keysDown(), (Notes { 61 })) << "kind 1 and bypass do not";
    EXPECT_EQ (heard (0), Notes {});

    // Hold keeps nothing back that the hook consumed.
    performance.getHold().setValue (Value::makeInt (1), ChangeType::direct);
    // With Hold on, a note-off that goes the normal way is kept back and counted as suppressed.
    // This one is consumed by the hook, so the count must stay 0.
    send (message (0x80, 61, 0), from (1, 2));
    EXPECT_EQ (performance.getFirstChannelValues().getNumSuppressedNotes(), 0u);
}

// A performance that was deactivated while a key is down is no longer active but still takes
// messages. The product's filter comes first, then the hook, then the tracks.
TEST_F (HookFixture, AReleasingPerformanceDropsWhatTheProductRefusesBeforeTheHookIsAsked)
{
    addTracks (1);
    // This key is pressed while the performance is still active, so that its note-off has
    // something to end after deactivation.
    send (message (0x90, 60, 100));
    performance.getMachine().deactivate();
    ASSERT_NE (performance.getMachine().getState(), HvtStateMachine::active);
    const auto before = hook.getOffers().size();

    send (message (0x90, 64, 64)); // a new note
    send (message (0xB0, 7, 100)); // volume
    send (message (0xD0, 20, 0));  // channel pressure
    EXPECT_EQ (hook.getOffers().size(), before) << "refused messages never reach the hook";
    EXPECT_EQ (heard (0), (Notes { 60 }));

    // Velocity 0 makes this a note-off, which passes the filter although the note-on for key 64
    // above did not. Likewise controller 123 passes where controller 7 was refused.
    send (message (0x90, 60, 0));
    send (message (0xB0, 123, 0));
    const auto offers = hook.getOffers();
    EXPECT_EQ (Offers (offers.begin() + static_cast<std::ptrdiff_t> (before), offers.end()),
               (Offers { { RecordingMidiHook::noteOffOp, 0x90 }, { RecordingMidiHook::controlChangeOp, 0xB0 } }));
    EXPECT_EQ (heard (0), Notes {}) << "the passed note-off was played";
}

namespace
{
/** Notes the order in which the engine asks for the product's objects. */
struct OrderedProduct : TestProduct
{
    // Each override notes its name before it calls the base class, so the list shows the order of
    // the engine's requests whatever the base does inside.
    std::unique_ptr<ServerObject> createProductSettings (Context& context) override
    {
        asked.push_back ("settings");
        return TestProduct::createProductSettings (context);
    }
    std::unique_ptr<MidiHook> createMidiHook (Context& context) override
    {
        asked.push_back ("hook");
        return TestProduct::createMidiHook (context);
    }
    std::unique_ptr<ProductPanel> createPanel (Context& context, std::int32_t option) override
    {
        asked.push_back ("panel");
        return TestProduct::createPanel (context, option);
    }
    std::vector<std::string> asked;
};
} // namespace

TEST (EngineMidiHook, TheEngineKeepsTheProductsHookFromStartToStopAndActivationHandsItOn)
{
    TemporaryFolder folder;
    OrderedProduct product;
    product.givesMidiHook = true;
    Context context;
    // The file system is pointed at the temporary folder before the engine starts, and the
    // preferences file is switched off, so the start does not depend on the user's own files.
    FileSystem::getInstance()->initialise (folder.path().string(), true);
    Engine::StartOptions options;
    options.usesPreferencesFile = false;
    ASSERT_TRUE (context.startEngine (options, false));

    auto* engine = dynamic_cast<Engine*> (context.getEngine());
    ASSERT_NE (engine, nullptr);
    EXPECT_EQ (product.asked, (std::vector<std::string> { "settings", "hook", "panel" }));
    ASSERT_NE (product.midiHook, nullptr);
    EXPECT_EQ (engine->getMidiHook(), product.midiHook);
    // The count of living hooks is checked here and again after the stop, since the pointer in
    // product.midiHook cannot be used to tell whether its hook still exists.
    EXPECT_EQ (product.midiHooksAlive.load(), 1);

    {
        // The performance lives in an inner scope and is gone before the engine stops and deletes
        // the hook.
        Performance performance ("Performance", context);
        HvtManager::SlotSubRateBlock block;
        HvtManager::SlotOutputBlock output;
        performance.prepareActivation (1);
        performance.activateInSlot (1, 0, block, output);
        // The performance was never given a hook by the test; activation in a slot brings it in
        // and deactivation takes it out again, so the pointer is not kept past the sounding time.
        EXPECT_EQ (performance.getMidiHook(), product.midiHook);
        performance.receiveMidi (from (1), message (0xE0, 0, 70), 0);
        EXPECT_EQ (product.midiHook->getOffers(), (Offers { { RecordingMidiHook::pitchBendOp, 0xE0 } }));
        performance.deactivateFromSlot();
        EXPECT_EQ (performance.getMidiHook(), nullptr);
    }

    context.stopEngine();
    EXPECT_EQ (product.midiHooksAlive.load(), 0) << "deleted at the engine's stop";
}
} // namespace CorvaneTest
