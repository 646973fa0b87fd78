/*
 * Checks the NoteRepeater schema, its tie to the arpeggiator's resolution enum and the order of
 * its parts after a round trip. The enum test reads only generated descriptors. The order test
 * goes through a DynamicArpeggiator, which holds the repeater as one of its alternative bodies.
 */
#include "Bank/Arpeggiator.pb.h"
#include "Bank/NoteRepeater.pb.h"
#include "BankSchema.h"

using namespace BankSchema;

TEST (NoteRepeaterMessage, Schema)
{
    expectFile ("Bank/NoteRepeater.proto", { "Parameter/ParameterValue.proto" });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.NoteRepeater", { repeated (1, "part", "NoteRepeater.NoteRepeatPart") });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.NoteRepeater.NoteRepeatPart",
                                { message (1, "enabled", "BoolParameter"), message (2, "repeat_freq", "IntParameter") });
}

TEST (NoteRepeaterMessage, RepeatRatesMatchTheArpeggiatorResolutions)
{
    const auto* rates = ZubiProtocolMessage::NoteRepeater::RepeatFreqItem_descriptor();
    const auto* resolutions = ZubiProtocolMessage::Arpeggiator::Resolution_descriptor();
    // These two counts must stop the test on failure, because the loop indexes both enums with the
    // same i and would otherwise run past the shorter one.
    ASSERT_EQ (rates->value_count(), 8);
    ASSERT_EQ (resolutions->value_count(), rates->value_count());
    for (int i = 0; i < rates->value_count(); ++i)
    {
        EXPECT_EQ (rates->value (i)->name(), resolutions->value (i)->name());
        EXPECT_EQ (rates->value (i)->number(), i);
        EXPECT_EQ (resolutions->value (i)->number(), i);
    }
}

TEST (NoteRepeaterMessage, PartsKeepTheirOrderInADynamicArpeggiator)
{
    ZubiProtocolMessage::DynamicArpeggiator arpeggiator;
    // The rates are unsorted, so a sorted result would show. add_part creates the element before
    // its rate is set, so rate 0 still gives a third part.
    for (int rate : { 3, 7, 0 })
        arpeggiator.mutable_arpeggiator_note_repeat()->add_part()->mutable_repeat_freq()->set_value (rate);

    ZubiProtocolMessage::DynamicArpeggiator copy;
    ASSERT_TRUE (copy.ParseFromString (arpeggiator.SerializeAsString()));
    // Reading a oneof member that is not set returns an empty default, so the case is checked
    // first.
    ASSERT_EQ (copy.arpeggiator_type_case(), ZubiProtocolMessage::DynamicArpeggiator::kArpeggiatorNoteRepeat);
    const auto& parts = copy.arpeggiator_note_repeat().part();
    ASSERT_EQ (parts.size(), 3);
    EXPECT_EQ (parts[0].repeat_freq().value(), 3);
    EXPECT_EQ (parts[1].repeat_freq().value(), 7);
    EXPECT_EQ (parts[2].repeat_freq().value(), 0);
}
