/*
 * Pins the schema of the key and velocity map and of the zones it repeats; nothing is encoded or
 * parsed here.
 */
#include "Bank/KeyVelocityMap.pb.h"
#include "Bank/KeyVelocityZone.pb.h"
#include "BankSchema.h"

using namespace BankSchema;

TEST (KeyVelocityMapMessages, Schema)
{
    expectFile ("Bank/KeyVelocityMap.proto", { "Bank/KeyVelocityZone.proto", "Parameter/ParameterValue.proto" });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.KeyVelocityMap",
                                { message (1, "name", "StringParameter"), repeated (2, "zone", "KeyVelocityZone") });
    expectFile ("Bank/KeyVelocityZone.proto", { "Parameter/ParameterValue.proto", "Parameter/DiscreteRange.proto" });
    // Numbers jump from 2 to 11, and these numbers, not the positions, identify the fields in
    // stored data. 11 and 12 still fit one-byte tags, which reach up to 15.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.KeyVelocityZone",
                                { message (1, "target_track_index", "IntParameter"),
                                  message (2, "octave_offset", "IntParameter"),
                                  message (11, "key_zone", "DiscreteRange"),
                                  message (12, "velocity_zone", "DiscreteRange") });
}
