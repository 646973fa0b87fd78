/*
 * Checks the macro modifier message: first its field and enum tables, then its behaviour when
 * empty, partly filled, given an unknown field or given a malformed name. The hex strings spell
 * out the expected encoding byte by byte.
 */
#include "Bank/AssignableMacroModifier.pb.h"
#include "BankSchema.h"

using namespace BankSchema;
using CorvaneTest::wireHex;
using ZubiProtocolMessage::AssignableMacroModifier;

TEST (AssignableMacroModifierMessage, Schema)
{
    expectFile ("Bank/AssignableMacroModifier.proto", { "Parameter/ParameterValue.proto" });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.AssignableMacroModifier",
                                { scalar (1, "name", Type::TYPE_STRING),
                                  message (2, "value_signed_percent", "FloatParameter"),
                                  message (3, "type", "IntParameter") });
    // Declared out of numeric order: the stored numbers, not the positions, carry the meaning.
    CorvaneTest::expectEnum ("ZubiProtocolMessage.AssignableMacroModifier.Type",
                             { { "CONTINUOUS_MINUS_PLUS", 0 },
                               { "CONTINUOUS_ZERO_PLUS", 3 },
                               { "SWITCH_ZERO_PLUS", 1 },
                               { "SWITCH_MINUS_PLUS", 2 } });
}

TEST (AssignableMacroModifierMessage, EmptyAndAbsentFields)
{
    AssignableMacroModifier modifier;
    EXPECT_EQ (wireHex (modifier), "");
    // Zero bytes are a valid message, so parsing succeeds and leaves each field unset.
    ASSERT_TRUE (modifier.ParseFromString (""));
    EXPECT_FALSE (modifier.has_type());
    // Reading an absent submessage yields its default, whose value 0 equals CONTINUOUS_MINUS_PLUS.
    // Only has_type() tells absent from chosen.
    EXPECT_EQ (modifier.type().value(), AssignableMacroModifier::CONTINUOUS_MINUS_PLUS);

    modifier.set_name ("Mod");
    // mutable_type() is what makes the field present; the getter above did not.
    modifier.mutable_type()->set_value (AssignableMacroModifier::CONTINUOUS_ZERO_PLUS);
    // name, then type holding sint32 3 (zig-zag 6)
    EXPECT_EQ (wireHex (modifier), "0a 03 4d 6f 64 1a 02 08 06");
}

TEST (AssignableMacroModifierMessage, NewerFieldsSurvive)
{
    // 20 is field 4 as a varint, which the table above does not have; it must come back after the
    // name "A".
    expectRoundTrip (AssignableMacroModifier(), "0a 01 41 20 07");
}

TEST (AssignableMacroModifierMessage, NameMustBeUtf8)
{
    EXPECT_FALSE (parses (AssignableMacroModifier(), "0a 02 c3 28"));
}
