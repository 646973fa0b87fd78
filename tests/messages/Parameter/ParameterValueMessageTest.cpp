/*
 * Pins down the wire format of the wrapper messages around parameter values from three sides: the
 * registered schema, the exact bytes a filled message serialises to, and what reading gives for
 * absent or odd input. The schema test compares names, numbers and types, while the others build
 * or parse generated messages and work with bytes written as hex text. The tests share no state,
 * so they can run in any order.
 */
#include "../Modulation/ModulationSchema.h"
#include "Parameter/Descriptors/Gain.pb.h"
#include "Parameter/ParameterValue.pb.h"

using namespace ModulationSchema;
using CorvaneTest::fromHex;
using CorvaneTest::wireHex;
namespace zpm = ZubiProtocolMessage;

TEST (ParameterValueMessage, Schema)
{
    const std::string file = "Parameter/ParameterValue.proto";
    expectFile (file, { "SubRate/Modulation/Modulation.proto", "Parameter/Value.proto",
                        "Parameter/Descriptors/SwitchModulationMode.proto" });
    // Vector equality is ordered, so moving a declaration fails here just as a missing or extra
    // type does.
    EXPECT_EQ (topLevelTypes (file),
               (std::vector<std::string> { "ZubiProtocolMessage.IntParameter", "ZubiProtocolMessage.BoolParameter",
                                           "ZubiProtocolMessage.FloatParameter", "ZubiProtocolMessage.StringParameter",
                                           "ZubiProtocolMessage.UuidParameter", "ZubiProtocolMessage.Parameter" }));
    // One spec serves several messages: the list is field 2 and the mode field 3 wherever they
    // occur. The float wrapper has no mode, and the string and UUID wrappers carry just a value.
    const auto list = message (2, "modulation_list", "ModulationList");
    const auto mode = enumField (3, "switch_modulation_mode", "SwitchModulationMode");
    CorvaneTest::expectMessage ("ZubiProtocolMessage.IntParameter", { scalar (1, "value", Type::TYPE_SINT32), list, mode });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.BoolParameter", { scalar (1, "value", Type::TYPE_BOOL), list, mode });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.FloatParameter", { scalar (1, "value", Type::TYPE_FLOAT), list });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.StringParameter", { scalar (1, "value", Type::TYPE_STRING) });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.UuidParameter", { scalar (1, "value", Type::TYPE_BYTES) });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.Parameter", { message (1, "value", "Value"), list, mode });
}

TEST (ParameterValueMessage, WrittenWrappers)
{
    // What the parameter writers produce: the value, then an always-present routing list.
    struct Case
    {
        const char* what;
        // Building is deferred to the loop at the end, so each case starts from a fresh message.
        std::function<std::string()> hex;
        std::string expected;
    };
    const std::vector<Case> cases {
        { "int 0, not modulatable: only the empty list",
          [] {
              zpm::IntParameter p;
              // Calling the mutable accessor is enough to make the submessage present. Tag 12 is
              // field 2, length-delimited, and 00 is its length; the zero value itself is left
              // out.
              p.mutable_modulation_list();
              return wireHex (p);
          },
          "12 00" },
        { "int values are zig-zag",
          [] {
              zpm::IntParameter p;
              // Zig-zag maps -1 to 1, where a plain int32 would take ten bytes.
              p.set_value (-1);
              p.mutable_modulation_list();
              return wireHex (p);
          },
          "08 01 12 00" },
        { "switch on",
          [] {
              zpm::BoolParameter p;
              p.set_value (true);
              p.mutable_modulation_list();
              return wireHex (p);
          },
          "08 01 12 00" },
        { "gain at minus infinity",
          [] {
              zpm::FloatParameter p;
              // -1000.0f is 0xC47A0000, sent little-endian after tag 0d (field 1, fixed 32-bit).
              p.set_value (static_cast<float> (zpm::Gain_GainConstants_MINUS_INFINITY_THRESHOLD_DB));
              p.mutable_modulation_list();
              return wireHex (p);
          },
          "0d 00 00 7a c4 12 00" },
        { "one routing",
          [] {
              zpm::FloatParameter p;
              // Each mutable call creates its level, giving the nested lengths 7, 5 and 3. The
              // varint 83 02 is 3 + 2 * 128 = 259.
              p.mutable_modulation_list()->add_modulation()->mutable_source()->set_type (259);
              return wireHex (p);
          },
          "12 07 0a 05 0a 03 08 83 02" },
        { "switch mode, when someone sets it",
          [] {
              zpm::IntParameter p;
              // The list is never touched here, so no 12 00 appears; 18 is field 3 as a varint.
              p.set_switch_modulation_mode (zpm::SWITCH_MODULATION_MODE_DIRECT_CONTROL);
              return wireHex (p);
          },
          "18 02" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.hex(), c.expected) << c.what;
}

TEST (ParameterValueMessage, AbsentWrappersReadAsDefaults)
{
    zpm::IntParameter none;
    EXPECT_FALSE (none.has_modulation_list());
    // Reading through an absent submessage yields the default instance and does not create it.
    EXPECT_EQ (none.modulation_list().modulation_size(), 0);
    EXPECT_EQ (zpm::StringParameter().value(), "");
    EXPECT_EQ (zpm::UuidParameter().value(), "");
    EXPECT_EQ (zpm::Parameter().value().value_type_case(), zpm::Value::VALUE_TYPE_NOT_SET);
}

TEST (ParameterValueMessage, ParsingAcceptsWhatReadersMustJudge)
{
    // A UUID of the wrong length still parses; readers turn it into the null UUID.
    zpm::UuidParameter uuid;
    ASSERT_TRUE (uuid.ParseFromString (fromHex ("0a 03 01 02 03")));
    EXPECT_EQ (uuid.value().size(), 3u);
    // A switch with an out-of-range mode keeps the number (open enum).
    zpm::BoolParameter parsed;
    ASSERT_TRUE (parsed.ParseFromString (fromHex ("08 01 18 07")));
    EXPECT_EQ (static_cast<int> (parsed.switch_modulation_mode()), 7);
    // Text that is not UTF-8 fails the parse.
    EXPECT_TRUE (parses (zpm::StringParameter(), "0a 03 42 75 73"));
    EXPECT_FALSE (parses (zpm::StringParameter(), "0a 01 ff"));
    // A bool stored as a larger varint reads as true.
    ASSERT_TRUE (parsed.ParseFromString (fromHex ("08 02")));
    EXPECT_TRUE (parsed.value());
}
