#include "ModulationSchema.h"
#include "SubRate/Components/Modulator/ModulationProcessor/ModulationProcessor.pb.h"

#include <functional>
#include <limits>

using namespace ModulationSchema;
using CorvaneTest::fromHex;
using CorvaneTest::wireHex;
namespace zpm = ZubiProtocolMessage;

namespace
{
const std::string processDir = "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/";
const std::string source = "SubRate/Modulation/ModulationSource.proto";
} // namespace

TEST (ModulationProcessMessages, ProcessorAndProcessSchemas)
{
    expectFile ("SubRate/Components/Modulator/ModulationProcessor/ModulationProcessor.proto",
                { source, processDir + "ModulationProcess.proto" });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ModulationProcessor",
                                { message (1, "source", "ModulationSource"), repeated (2, "process", "ModulationProcess") });

    expectFile (processDir + "ModulationProcess.proto",
                { "Parameter/ParameterValue.proto", processDir + "ModulationProcessGate.proto",
                  processDir + "ModulationProcessOffset.proto", processDir + "ModulationProcessScale.proto",
                  processDir + "ModulationProcessShape.proto", processDir + "ModulationProcessSmooth.proto",
                  processDir + "ModulationProcessSum.proto", processDir + "ModulationProcessQuantize.proto" });
    const std::string oneof = "modulation_process_type";
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ModulationProcess",
                                { message (1, "bypass", "BoolParameter"),
                                  message (2, "off", "ModulationProcess.ModulationProcessOff", oneof),
                                  message (5, "gate", "ModulationProcessGate", oneof),
                                  message (6, "offset", "ModulationProcessOffset", oneof),
                                  message (7, "scale", "ModulationProcessScale", oneof),
                                  message (8, "shape", "ModulationProcessShape", oneof),
                                  message (9, "smooth", "ModulationProcessSmooth", oneof),
                                  message (10, "sum", "ModulationProcessSum", oneof),
                                  message (11, "quantize", "ModulationProcessQuantize", oneof) });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ModulationProcess.ModulationProcessOff", {});
}

TEST (ModulationProcessMessages, ProcessKindSchemas)
{
    expectFile (processDir + "ModulationProcessGate.proto", { source });
    // control_source_mode is declared fourth although numbered 6.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ModulationProcessGate",
                                { message (1, "control_source", "ModulationSource"),
                                  scalar (2, "control_at_note_on_only", Type::TYPE_BOOL),
                                  scalar (3, "control_threshold_signed_percent", Type::TYPE_FLOAT),
                                  enumField (6, "control_source_mode", "ModulationProcessGate.ControlSourceMode"),
                                  message (4, "below_threshold", "ModulationProcessGate.Threshold"),
                                  message (5, "above_threshold", "ModulationProcessGate.Threshold") });
    CorvaneTest::expectEnum ("ZubiProtocolMessage.ModulationProcessGate.ControlSourceMode",
                             { { "CONTROL_SOURCE", 0 }, { "PROCESS_INPUT", 1 } });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ModulationProcessGate.Threshold",
                                { enumField (1, "mode", "ModulationProcessGate.Threshold.Mode"),
                                  message (2, "source", "ModulationSource"),
                                  scalar (3, "value_signed_percent", Type::TYPE_FLOAT) });
    CorvaneTest::expectEnum ("ZubiProtocolMessage.ModulationProcessGate.Threshold.Mode",
                             { { "FIXED_VALUE", 0 }, { "SOURCE_VALUE", 1 }, { "PROCESS_INPUT_VALUE", 2 } });

    expectFile (processDir + "ModulationProcessOffset.proto", {});
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ModulationProcessOffset",
                                { scalar (1, "level_signed_percent", Type::TYPE_FLOAT),
                                  scalar (2, "offset_signed_percent", Type::TYPE_FLOAT) });

    expectFile (processDir + "ModulationProcessScale.proto", { source });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ModulationProcessScale",
                                { scalar (1, "main_input_amount_signed_percent", Type::TYPE_FLOAT),
                                  message (2, "scale_source", "ModulationSource"),
                                  scalar (3, "scale_source_amount_signed_percent", Type::TYPE_FLOAT) });

    expectFile (processDir + "ModulationProcessShape.proto", { "Parameter/ParameterValue.proto" });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ModulationProcessShape",
                                { scalar (1, "original_shape_signed_percent", Type::TYPE_FLOAT),
                                  enumField (2, "mode", "ModulationProcessShape.Mode"),
                                  message (3, "shape_signed_percent", "FloatParameter") });
    CorvaneTest::expectEnum ("ZubiProtocolMessage.ModulationProcessShape.Mode", { { "SYMMETRIC", 0 }, { "ASYMMETRIC", 1 } });

    expectFile (processDir + "ModulationProcessSmooth.proto", {});
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ModulationProcessSmooth",
                                { scalar (1, "attack_secs", Type::TYPE_FLOAT), scalar (2, "decay_secs", Type::TYPE_FLOAT) });

    expectFile (processDir + "ModulationProcessSum.proto", { source });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ModulationProcessSum",
                                { scalar (1, "main_input_amount_signed_percent", Type::TYPE_FLOAT),
                                  message (2, "sum_source", "ModulationSource"),
                                  scalar (3, "sum_source_amount_signed_percent", Type::TYPE_FLOAT) });

    expectFile (processDir + "ModulationProcessQuantize.proto", {});
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ModulationProcessQuantize", { scalar (2, "steps", Type::TYPE_INT32) });
}

TEST (ModulationProcessMessages, OffIsStoredAsAnEmptyMember)
{
    zpm::ModulationProcess process;
    process.mutable_off();
    EXPECT_EQ (wireHex (process), "12 00");

    zpm::ModulationProcess onlyBypass;
    ASSERT_TRUE (onlyBypass.ParseFromString (fromHex ("0a 02 08 01")));
    EXPECT_EQ (onlyBypass.modulation_process_type_case(), zpm::ModulationProcess::MODULATION_PROCESS_TYPE_NOT_SET);
}

TEST (ModulationProcessMessages, OneofLastMemberWinsAndMergeSwitchesKind)
{
    zpm::ModulationProcess parsed;
    ASSERT_TRUE (parsed.ParseFromString (fromHex ("12 00 2a 00 5a 02 10 03")));
    EXPECT_EQ (parsed.modulation_process_type_case(), zpm::ModulationProcess::kQuantize);
    EXPECT_EQ (parsed.quantize().steps(), 3);

    zpm::ModulationProcess target, from;
    target.mutable_offset()->set_level_signed_percent (100.0f);
    target.mutable_bypass()->set_value (true);
    from.mutable_scale()->set_main_input_amount_signed_percent (50.0f);
    target.MergeFrom (from);
    EXPECT_EQ (target.modulation_process_type_case(), zpm::ModulationProcess::kScale);
    EXPECT_EQ (target.scale().main_input_amount_signed_percent(), 50.0f);
    EXPECT_TRUE (target.bypass().value());
}

TEST (ModulationProcessMessages, ScalarZerosAreOmitted)
{
    struct Case
    {
        const char* what;
        std::function<std::string()> hex;
        std::string expected;
    };
    const std::vector<Case> cases {
        { "level 100, offset 0: only the level",
          [] {
              zpm::ModulationProcessOffset m;
              m.set_level_signed_percent (100.0f);
              m.set_offset_signed_percent (0.0f);
              return wireHex (m);
          },
          "0d 00 00 c8 42" },
        { "a fixed output of 0 percent is not written",
          [] {
              zpm::ModulationProcessGate_Threshold m;
              m.set_value_signed_percent (0.0f);
              return wireHex (m);
          },
          "" },
        { "NaN is written",
          [] {
              zpm::ModulationProcessGate_Threshold m;
              m.set_value_signed_percent (std::numeric_limits<float>::quiet_NaN());
              return wireHex (m);
          },
          "1d 00 00 c0 7f" },
        { "a negative step count takes ten bytes",
          [] {
              zpm::ModulationProcessQuantize m;
              m.set_steps (-1);
              return wireHex (m);
          },
          "10 ff ff ff ff ff ff ff ff ff 01" },
        { "gate fields in number order, bool and enum written when set",
          [] {
              zpm::ModulationProcessGate m;
              m.set_control_source_mode (zpm::ModulationProcessGate::PROCESS_INPUT);
              m.mutable_above_threshold()->set_mode (zpm::ModulationProcessGate::Threshold::PROCESS_INPUT_VALUE);
              m.set_control_at_note_on_only (true);
              return wireHex (m);
          },
          "10 01 2a 02 08 02 30 01" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.hex(), c.expected) << c.what;
}

TEST (ModulationProcessMessages, OpenEnumsKeepUnknownNumbers)
{
    zpm::ModulationProcessShape shape;
    ASSERT_TRUE (shape.ParseFromString (fromHex ("10 05")));
    EXPECT_EQ (static_cast<int> (shape.mode()), 5);
    EXPECT_EQ (wireHex (shape), "10 05");
}

TEST (ModulationProcessMessages, ProcessorKeepsEveryProcessInOrder)
{
    zpm::ModulationProcessor processor;
    for (int i = 0; i < 7; ++i)
        processor.add_process()->mutable_quantize()->set_steps (i + 1);
    zpm::ModulationProcessor parsed;
    ASSERT_TRUE (parsed.ParseFromString (processor.SerializeAsString()));
    ASSERT_EQ (parsed.process_size(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (parsed.process (i).quantize().steps(), i + 1);
    EXPECT_FALSE (parsed.has_source());
}
