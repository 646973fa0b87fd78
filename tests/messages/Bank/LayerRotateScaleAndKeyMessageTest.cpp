/*
 * Pins the schema of two small bank messages and the wire form of the scale UUID. The first test
 * hands the expected imports, fields and enum values to the shared schema helpers. The second
 * builds a ScaleAndKey by hand and compares its bytes. The tests share no state, so they can run
 * in either order.
 */
#include "Bank/LayerRotate.pb.h"
#include "Bank/ScaleAndKey.pb.h"
#include "BankSchema.h"

using namespace BankSchema;

TEST (LayerRotateAndScaleAndKeyMessages, Schema)
{
    expectFile ("Bank/LayerRotate.proto", { "Parameter/ParameterValue.proto", "SubRate/Components/Modulator/Trigger.proto" });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.LayerRotate",
                                { message (1, "enable", "BoolParameter"),
                                  message (2, "direction", "IntParameter"),
                                  message (3, "num_layers_per_note", "IntParameter"),
                                  message (4, "reset_trigger", "Trigger") });
    // No LayerRotate field has this enum type: direction is an IntParameter, so the enum only
    // names the numbers.
    CorvaneTest::expectEnum ("ZubiProtocolMessage.LayerRotate.Direction",
                             { { "FORWARD", 0 }, { "BACKWARD", 1 }, { "FORWARD_BACKWARD", 2 }, { "RANDOM", 3 } });

    expectFile ("Bank/ScaleAndKey.proto", { "Parameter/ParameterValue.proto" });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ScaleAndKey",
                                { scalar (1, "scale_uuid", Type::TYPE_BYTES), message (2, "base_key", "IntParameter") });
}

TEST (LayerRotateAndScaleAndKeyMessages, ScaleUuidIsRawBytes)
{
    ZubiProtocolMessage::ScaleAndKey entry;
    entry.set_scale_uuid (CorvaneTest::fromHex ("01 23 45 67 89 ab cd ef 01 23 45 67 89 ab cd ef"));
    // 0a is field 1 with a length-delimited value and 10 is the length, 16 in hex. The unset
    // base_key adds nothing. The round trip below uses length 0f, so 15 bytes.
    EXPECT_EQ (CorvaneTest::wireHex (entry), "0a 10 01 23 45 67 89 ab cd ef 01 23 45 67 89 ab cd ef");
    // Not validated as text: any length and any byte parse, for the reader to turn into the null UUID.
    expectRoundTrip (entry, "0a 0f ff fe 45 67 89 ab cd ef 01 23 45 67 89 ab cd");
}
