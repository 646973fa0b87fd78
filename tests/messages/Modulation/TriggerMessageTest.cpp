/*
 * Checks the Trigger message: its schema, and that its sub-messages are written and read back by
 * presence and not by content. That is what lets an absent field mean something other than an
 * empty one.
 */
#include "ModulationSchema.h"
#include "SubRate/Components/Modulator/Trigger.pb.h"

using namespace ModulationSchema;
using CorvaneTest::wireHex;
namespace zpm = ZubiProtocolMessage;

TEST (TriggerMessage, Schema)
{
    expectFile ("SubRate/Components/Modulator/Trigger.proto",
                { "Parameter/ParameterValue.proto", "SubRate/Modulation/ModulationSource.proto" });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.Trigger",
                                { message (1, "trigger_at_note_on", "BoolParameter"),
                                  message (2, "source", "ModulationSource"),
                                  message (3, "threshold_signed_percent", "FloatParameter"),
                                  message (4, "enable", "BoolParameter") });
}

TEST (TriggerMessage, EmptySubMessagesAreStillWritten)
{
    // What a trigger without the note-on switch writes: enable, source and threshold, no field 1.
    zpm::Trigger trigger;
    trigger.mutable_enable()->set_value (true);
    trigger.mutable_enable()->mutable_modulation_list();
    trigger.mutable_source();
    trigger.mutable_threshold_signed_percent()->mutable_modulation_list();
    // The bytes follow the field numbers, not the order of the calls: source is 12 00, threshold
    // is 1a with an empty list inside, and enable is 22 with true (08 01) and an empty list (12
    // 00).
    EXPECT_EQ (wireHex (trigger), "12 00 1a 02 12 00 22 04 08 01 12 00");

    // Readers tell an absent enable (read as enabled) from a stored false.
    zpm::Trigger parsed;
    ASSERT_TRUE (parsed.ParseFromString (CorvaneTest::fromHex ("22 00")));
    EXPECT_TRUE (parsed.has_enable());
    EXPECT_FALSE (parsed.enable().value());
    EXPECT_FALSE (zpm::Trigger().has_enable());
}

TEST (TriggerMessage, NoteOnSwitchSurvivesReserialization)
{
    // The switch in field 1 is true, and the source in field 2 has type 1.
    expectRoundTrip (zpm::Trigger(), "0a 02 08 01 12 02 08 01");
}
