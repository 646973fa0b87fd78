/*
 * Checks the layer around the engine: parameters, modulation, MIDI pedals and stored messages.
 * Choosing the standard type makes the owner build a slot; MIDI goes in through handleMidiMessage,
 * process moves the slot one tick on, and what it plays comes back through the owner's
 * sendMidiMessage, where it is recorded. handleMidiMessage returns true if the caller should pass
 * the message on and false if the slot has taken it. Mode and octave changes reach the engine's
 * pending settings at once, while modulation and Enable are followed by a process call in these
 * tests before their effect is read.
 */
#include "MIDI/MidiMessage.h"
#include "Modulation/Modulation.h"
#include "Modulation/ModulationContext.h"
#include "Sequencing/Arpeggiator/ArpeggiatorSlot.h"
#include "Sequencing/DynamicArpeggiator.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Corvane;
namespace zpm = ZubiProtocolMessage;

namespace
{
// An owner that records what its arpeggiator plays.
struct RecordingArpeggiator : DynamicArpeggiator
{
    // Receives the arpeggio's own notes as well as the note-offs the slot sends when the damper is
    // released, so counts cover both.
    void sendMidiMessage (const MidiMessage& message) override
    {
        sent.push_back ({ message.getByte (0), message.getByte (1), message.getByte (2) });
    }

    std::vector<std::array<std::uint8_t, 3>> sent;
};

MidiMessage bytes (std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    const std::uint8_t raw[3] = { status, data1, data2 };
    return MidiMessage (raw, 3);
}

/** A parent whose modulation context lets the slot's parameters have routings. */
struct ContextOwner : ServerObject
{
    struct Context : ModulationContext
    {
        explicit Context (ContextOwner& owner) : ModulationContext (owner, nullptr, "Modulation Source Performance") {}
        // The owner is its own root here, so nothing has to stand above it in the object tree.
        ServerObject& getRootObject() const override { return getOwner(); }
    };

    ContextOwner() : ServerObject ("Performance") {}
    ModulationContext* getModulationContext() const override { return &context; }

    // Mutable because the const getter above hands out a pointer to a context that may be changed.
    mutable Context context { *this };
};

struct SlotRig
{
    SlotRig()
    {
        // Must come first: getSlot returns null until the standard type is chosen, and slot()
        // dereferences it unchecked.
        arp.getTypeParameter().setValue (Value::makeInt (DynamicArpeggiator::standard), ChangeType::direct);
        slot().getEnable().setValue (Value::makeInt (1), ChangeType::direct);
        slot().activate();
    }

    ArpeggiatorSlot& slot() { return *arp.getSlot(); }

    void tick (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            slot().process();
            // Counted after process, so a note sent in the first tick is read as time 1. Tests
            // compare differences, where this offset cancels out.
            ++now;
        }
    }

    int countSent (std::uint8_t status, std::uint8_t key) const
    {
        int n = 0;
        for (const auto& m : arp.sent)
            n += m[0] == status && m[1] == key ? 1 : 0;
        return n;
    }

    RecordingArpeggiator arp;
    int now = 0;
};
} // namespace

TEST (ArpeggiatorSlot, TheStandardTypeBuildsASlotWithItsParameters)
{
    DynamicArpeggiator arp;
    EXPECT_STREQ (arp.getName(), "Arpeggiator");
    EXPECT_EQ (arp.getSlot(), nullptr);
    // The child named "Object" is there even while no slot exists, so the object tree keeps its
    // shape when the type changes.
    EXPECT_STREQ (arp.getChild (1)->getName(), "Object");

    arp.getTypeParameter().setValue (Value::makeInt (DynamicArpeggiator::standard), ChangeType::direct);
    auto* slot = arp.getSlot();
    ASSERT_NE (slot, nullptr);
    EXPECT_STREQ (slot->getName(), "Object");
    EXPECT_STREQ (slot->getTypeName(), "Arpeggiator");
    const char* names[] = { "Enable", "Sort", "Latch", "Sync Notes", "Keyboard", "Gate", "Velocity", "Use Key Velocity", "Swing",
                            "Octave", "Resolution", "Step Length Modulation", "Mode", "Scan Zone" };
    // An assert, since the loop below would otherwise ask for children that do not exist.
    ASSERT_EQ (slot->getNumChildren(), 14);
    for (int i = 0; i < 14; ++i)
        EXPECT_STREQ (slot->getChild (i)->getName(), names[i]);
    EXPECT_EQ (slot->getResolution().getValueAsString (false), "1/16");
    EXPECT_FALSE (slot->getUseKeyVelocity().isEnabled());
    EXPECT_FALSE (slot->getStepLengthModulation().isEnabled());
    EXPECT_FALSE (arp.isArpeggiatorActive());
    slot->getEnable().setValue (Value::makeInt (1), ChangeType::direct);
    EXPECT_TRUE (arp.isArpeggiatorActive());

    // "Mode" and "Octave" reach the engine's pending settings.
    slot->getMode().setValueFromText ("Alt1", ChangeType::direct);
    slot->getOctave().setValueFromText ("3", ChangeType::direct);
    EXPECT_EQ (slot->getEngine().getPendingSettings().mode, 2);
    // The text counts all octaves and the engine counts the added ones, so "3" is stored as 2.
    EXPECT_EQ (slot->getEngine().getPendingSettings().octaves, 2);
}

TEST (ArpeggiatorSlot, StepLengthModulationShortensTheStepsAndKeepsTripletsApart)
{
    struct Case
    {
        int resolution, modulation, expected;
    };
    // Index 7 is "1/4" and 6 is "1/4 triplet"; straight lengths sit on odd indexes and triplets on
    // even ones. 7 moves to 5 or 1 and 6 to 2, so neither kind turns into the other. A modulation
    // of -64 leaves 7 where it is.
    for (const auto& c : { Case { 7, 32, 5 }, Case { 7, 64, 1 }, Case { 7, -64, 7 }, Case { 6, 32, 2 }, Case { 3, 0, 3 } })
        EXPECT_EQ (ArpeggiatorSlot::modulatedResolution (c.resolution, c.modulation), c.expected) << c.resolution << " " << c.modulation;

    // Through the slot: "1/4" with +32 plays "1/8" steps, with +64 "1/32" steps.
    SlotRig rig;
    rig.slot().getResolution().setValueFromText ("1/4", ChangeType::direct);
    for (const auto& [modulation, text] : { std::pair { 32, "1/8" }, std::pair { 64, "1/32" } })
    {
        rig.slot().getStepLengthModulation().setValue (Value::makeInt (modulation), ChangeType::direct);
        // The modulated length is worked out in process, so the pending index is read after one
        // tick.
        rig.tick (1);
        const auto index = rig.slot().getEngine().getPendingSettings().resolutionIndex;
        // Turning the index back into text ties the check to the note length and not to the
        // numbering of the table.
        EXPECT_EQ (rig.slot().getResolution().getParameterDescriptor()->convertValueToText (Value::makeInt (index)), text);
    }
}

TEST (ArpeggiatorSlot, ControllersOfTheSlotsChannelModulateItsSettings)
{
    ContextOwner owner;
    SlotRig rig;
    // Has to precede createChildren: the gate finds the modulation context through its parents,
    // and without one it can't hold a routing.
    owner.addChild (&rig.arp);
    auto& gate = rig.slot().getGate();
    ASSERT_EQ (gate.createChildren (0, 1, ChangeType::direct), 1);
    auto& routing = dynamic_cast<Modulation&> (*gate.getRouting (0));
    routing.getSourceSelector().setValue (Value::makeInt (14), ChangeType::direct); // unipolar CC 10
    routing.getIntensityParameter().setValue (Value::makeInt (1000), ChangeType::direct);

    const auto gateFor = [&rig] (std::uint8_t controller) {
        // 0xB0 is a control change on the first channel, here for controller 10, the source chosen
        // above.
        rig.slot().handleMidiMessage (bytes (0xB0, 10, controller));
        rig.tick (8);
        return rig.slot().getEngine().getPendingSettings().gate;
    };
    EXPECT_EQ (gateFor (0), 80) << "the controller at rest leaves the stored gate";
    EXPECT_GT (gateFor (127), 80) << "the controller raises the gate";
    // The arpeggiator is a member of the rig, which is destroyed before the owner, so it is taken
    // out first and the owner keeps no pointer to it.
    owner.removeChildren (0, 1, false);
}

TEST (ArpeggiatorSlot, AtOneHundredTwentyBeatsAQuarterNoteTakesThreeHundredSeventyFiveTicks)
{
    // 274877907 / 2^32 is 0.064 clocks per tick. At 24 clocks and 480 engine ticks to a quarter, a
    // clock is 20 engine ticks, so the result is 1.28, and 375 * 1.28 = 480.
    const double perTick = ArpeggiatorSlot::engineTicksPerSubRateTick (274877907); // 120 BPM in 32.32 clocks
    EXPECT_NEAR (perTick * 375.0, 480.0, 1e-3);

    SlotRig rig;
    rig.slot().getResolution().setValueFromText ("1/4", ChangeType::direct);
    EXPECT_FALSE (rig.slot().handleMidiMessage (bytes (0x90, 60, 100)));
    EXPECT_FALSE (rig.slot().handleMidiMessage (bytes (0x90, 64, 100)));
    std::vector<int> noteOnTicks;
    // 1200 ticks hold three full quarters of 375, enough for the three note-ons read below.
    for (int i = 0; i < 1200; ++i)
    {
        // Marks where this tick's messages begin, so that each note-on is given the tick in which
        // it was sent.
        const auto before = rig.arp.sent.size();
        rig.tick (1);
        for (auto k = before; k < rig.arp.sent.size(); ++k)
            if (rig.arp.sent[k][0] == 0x90)
                noteOnTicks.push_back (rig.now);
    }
    ASSERT_GE (noteOnTicks.size(), 3u);
    EXPECT_NEAR (noteOnTicks[2] - noteOnTicks[1], 375, 1);
}

TEST (ArpeggiatorSlot, TheDamperHoldsNoteOffsUntilItsRelease)
{
    SlotRig rig;
    auto& slot = rig.slot();
    EXPECT_FALSE (slot.handleMidiMessage (bytes (0x90, 60, 100))) << "the engine takes the key";
    EXPECT_FALSE (slot.handleMidiMessage (bytes (0xB0, 64, 127))) << "a damper pressed while running is not passed on";
    EXPECT_FALSE (slot.handleMidiMessage (bytes (0x80, 60, 40)));
    // A 1/16 step lasts 375 / 4, about 94 ticks, so 400 ticks cover at least four steps.
    rig.tick (400);
    // The arpeggio sends a note-off for each note it ends, so the release is checked as a
    // difference. No tick runs before the next count, which leaves the held note-off as the one
    // possible addition.
    const auto before = rig.countSent (0x80, 60);
    EXPECT_GE (rig.countSent (0x90, 60), 2) << "the held-back note-off keeps the key in the arpeggio";

    EXPECT_FALSE (slot.handleMidiMessage (bytes (0xB0, 64, 0)));
    EXPECT_EQ (rig.countSent (0x80, 60), before + 1) << "the release sends the held note-off to the owner";
    const auto ons = rig.countSent (0x90, 60);
    rig.tick (400);
    EXPECT_EQ (rig.countSent (0x90, 60), ons) << "and to the engine, which stops playing the key";

    // A key struck again under the damper cancels its held note-off.
    EXPECT_FALSE (slot.handleMidiMessage (bytes (0xB0, 64, 127)));
    slot.handleMidiMessage (bytes (0x90, 62, 100));
    slot.handleMidiMessage (bytes (0x80, 62, 40));
    // The key is down again, so sending the older note-off at the release would cut off a key the
    // player still holds.
    slot.handleMidiMessage (bytes (0x90, 62, 100));
    const auto offs = rig.countSent (0x80, 62);
    slot.handleMidiMessage (bytes (0xB0, 64, 0));
    EXPECT_EQ (rig.countSent (0x80, 62), offs);

    // A stopped engine passes the damper on, and its next release even if the engine started meanwhile.
    slot.getEnable().setValue (Value::makeInt (0), ChangeType::direct);
    // The engine follows Enable in process; without this tick it would still count as running and
    // take the damper.
    rig.tick (1);
    EXPECT_FALSE (slot.isRunning());
    EXPECT_TRUE (slot.handleMidiMessage (bytes (0xB0, 64, 127)));
    EXPECT_TRUE (slot.handleMidiMessage (bytes (0x80, 62, 40))) << "deferred, and passed on while stopped";
    slot.getEnable().setValue (Value::makeInt (1), ChangeType::direct);
    rig.tick (1);
    EXPECT_TRUE (slot.isRunning());
    // The press went to the receiver, so its release must go there too, or the receiver would be
    // left with the damper down.
    EXPECT_TRUE (slot.handleMidiMessage (bytes (0xB0, 64, 0)));
}

TEST (ArpeggiatorSlot, SostenutoKeepsTheSlotBusy)
{
    SlotRig rig;
    EXPECT_TRUE (rig.slot().isIdle());
    // 64 is the lowest value that counts as pressed for a MIDI pedal switch. No key is held, so
    // the pedal alone makes the slot busy.
    rig.slot().handleMidiMessage (bytes (0xB0, 66, 64));
    EXPECT_FALSE (rig.slot().isIdle());
    rig.slot().handleMidiMessage (bytes (0xB0, 66, 0));
    EXPECT_TRUE (rig.slot().isIdle());
}

TEST (ArpeggiatorSlot, StoredFormsReadByTheirRules)
{
    DynamicArpeggiator arp;
    arp.getTypeParameter().setValue (Value::makeInt (DynamicArpeggiator::standard), ChangeType::direct);
    auto& slot = *arp.getSlot();
    slot.getMode().setValueFromText ("Alt2", ChangeType::direct);
    slot.getResolution().setValueFromText ("1/4 triplet", ChangeType::direct);
    // Zero differs from what a message without this field reads as, so the round trip proves that
    // an explicit 0 is written and read.
    slot.getSyncNotes().setValue (Value::makeInt (0), ChangeType::direct);
    slot.getScanZone().getKeyTop().setValue (Value::makeInt (90), ChangeType::direct);

    zpm::DynamicArpeggiator stored;
    arp.writeToMessage (stored);
    ASSERT_TRUE (stored.has_arpeggiator_standard());
    const auto& standard = stored.arpeggiator_standard();
    EXPECT_EQ (standard.mode().value(), zpm::Arpeggiator::MODE_ALT2);
    EXPECT_EQ (standard.tempo_resolution().value(), zpm::TEMPO_RESOLUTION_TRIPLET_QUARTER);
    // The length is written to the newer field alone; the older one is just read, when the newer
    // is absent.
    EXPECT_FALSE (standard.has_resolution());
    EXPECT_EQ (standard.scan_zone_params().scan_zone_key_top().value(), 90);

    DynamicArpeggiator copy;
    ASSERT_TRUE (copy.readFromBuffer (stored.SerializeAsString()));
    ASSERT_NE (copy.getSlot(), nullptr);
    EXPECT_EQ (copy.getSlot()->getMode().getValueAsString (false), "Alt2");
    EXPECT_EQ (copy.getSlot()->getResolution().getValueAsString (false), "1/4 triplet");
    EXPECT_EQ (copy.getSlot()->getSyncNotes().getStoredInt(), 0);

    // Older and foreign forms.
    struct Case
    {
        const char* what;
        std::function<void (zpm::Arpeggiator&)> edit;
        int resolution;
        int mode;
        int syncNotes;
    };
    // Resolution 6, mode 2 and Sync Notes 0 are the unedited values, and each row departs from
    // them in the one field it edits. 99 is no known length and falls back to index 5, "1/8"; a
    // pattern mode reads as mode 0, and missing Sync Notes as 1.
    const std::vector<Case> cases {
        { "older resolution 9", [] (zpm::Arpeggiator& m) { m.clear_tempo_resolution(); m.mutable_resolution()->set_value (9); }, 7, 2, 0 },
        { "older resolution -2", [] (zpm::Arpeggiator& m) { m.clear_tempo_resolution(); m.mutable_resolution()->set_value (-2); }, 0, 2, 0 },
        { "quarter", [] (zpm::Arpeggiator& m) { m.mutable_tempo_resolution()->set_value (zpm::TEMPO_RESOLUTION_QUARTER); }, 7, 2, 0 },
        { "outside the table", [] (zpm::Arpeggiator& m) { m.mutable_tempo_resolution()->set_value (99); }, 5, 2, 0 },
        { "pattern mode", [] (zpm::Arpeggiator& m) { m.mutable_mode()->set_value (zpm::Arpeggiator::MODE_PATTERN); }, 6, 0, 0 },
        { "no sync notes", [] (zpm::Arpeggiator& m) { m.clear_sync_notes(); }, 6, 2, 1 },
    };
    for (const auto& c : cases)
    {
        auto message = stored;
        // Set before the edit, so that the pattern row can still replace it. Alt1 reads as 2,
        // which tells it from the 0 of that row.
        message.mutable_arpeggiator_standard()->mutable_mode()->set_value (zpm::Arpeggiator::MODE_ALT1);
        c.edit (*message.mutable_arpeggiator_standard());
        // A new object for each row, so no value can be left over from the row before.
        DynamicArpeggiator read;
        read.readFromMessage (message);
        ASSERT_NE (read.getSlot(), nullptr) << c.what;
        EXPECT_EQ (read.getSlot()->getResolution().getStoredInt(), c.resolution) << c.what;
        EXPECT_EQ (read.getSlot()->getMode().getStoredInt(), c.mode) << c.what;
        EXPECT_EQ (read.getSlot()->getSyncNotes().getStoredInt(), c.syncNotes) << c.what;
    }

    // A note repeater is not built here: it reads as "Off" and writes back an empty oneof.
    zpm::DynamicArpeggiator repeater;
    // Calling the mutable accessor is enough to select this member of the oneof, even with no
    // field set in it.
    repeater.mutable_arpeggiator_note_repeat();
    // `copy` still has its slot from the round trip, so this also shows that reading a type which
    // is not built removes it.
    copy.readFromMessage (repeater);
    EXPECT_EQ (copy.getTypeParameter().getValueAsString (false), "Off");
    EXPECT_EQ (copy.getSlot(), nullptr);
    zpm::DynamicArpeggiator rewritten;
    copy.writeToMessage (rewritten);
    EXPECT_EQ (rewritten.arpeggiator_type_case(), zpm::DynamicArpeggiator::ARPEGGIATOR_TYPE_NOT_SET);

    // A standard arpeggiator without its settings reads the empty message: Sync Notes on.
    copy.getTypeParameter().setValue (Value::makeInt (DynamicArpeggiator::standard), ChangeType::direct);
    // Moved away from 1 first, so the 1 expected below can come from nothing but the read. An
    // empty message resets the parameter and does not leave it as it was.
    copy.getSlot()->getSyncNotes().setValue (Value::makeInt (0), ChangeType::direct);
    zpm::DynamicArpeggiator standardOnly;
    standardOnly.mutable_arpeggiator_standard();
    copy.readFromMessage (standardOnly);
    EXPECT_EQ (copy.getSlot()->getSyncNotes().getStoredInt(), 1);
}
