#include "ModulationSchema.h"
#include "Parameter/Descriptors/SwitchModulationMode.pb.h"
#include "SubRate/Modulation/Modulation.pb.h"

using namespace ModulationSchema;
using CorvaneTest::fromHex;
using CorvaneTest::wireHex;
namespace zpm = ZubiProtocolMessage;

TEST (ModulationMessage, Schema)
{
    expectFile ("SubRate/Modulation/Modulation.proto",
                { "Parameter/Value.proto", "SubRate/Modulation/ModulationSource.proto" });
    EXPECT_EQ (topLevelTypes ("SubRate/Modulation/Modulation.proto"),
               (std::vector<std::string> { "ZubiProtocolMessage.Modulation", "ZubiProtocolMessage.ModulationList" }));
    CorvaneTest::expectMessage ("ZubiProtocolMessage.Modulation",
                                { message (1, "source", "ModulationSource"),
                                  message (2, "intensity", "Value"),
                                  message (3, "intensity_mod_source", "ModulationSource"),
                                  scalar (4, "source_output_index", Type::TYPE_INT32),
                                  scalar (5, "intensity_mod_source_output_index", Type::TYPE_INT32),
                                  scalar (6, "notes", Type::TYPE_STRING) });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ModulationList", { repeated (1, "modulation", "Modulation") });

    expectFile ("Parameter/Descriptors/SwitchModulationMode.proto", {});
    EXPECT_EQ (topLevelTypes ("Parameter/Descriptors/SwitchModulationMode.proto"),
               std::vector<std::string> { "ZubiProtocolMessage.SwitchModulationMode" });
    CorvaneTest::expectEnum ("ZubiProtocolMessage.SwitchModulationMode",
                             { { "SWITCH_MODULATION_MODE_MOMENTARY", 0 },
                               { "SWITCH_MODULATION_MODE_TOGGLE", 1 },
                               { "SWITCH_MODULATION_MODE_DIRECT_CONTROL", 2 } });
    for (int n : { -1, 3 })
        EXPECT_FALSE (zpm::SwitchModulationMode_IsValid (n)) << n;
}

TEST (ModulationMessage, RoutingWireOrderAndOmittedZeros)
{
    zpm::Modulation routing;
    routing.mutable_source()->set_type (1005);
    routing.mutable_source()->set_output_index (2);
    routing.mutable_intensity()->set_int_value (50);
    routing.mutable_intensity_mod_source()->set_type (1);
    routing.set_source_output_index (2);
    routing.set_notes ("x");
    EXPECT_EQ (wireHex (routing), "0a 05 08 ed 07 10 02 12 02 10 64 1a 02 08 01 20 02 32 01 78");

    // An absent intensity reads as a Value with no member set.
    zpm::Modulation bare;
    EXPECT_FALSE (bare.has_intensity());
    EXPECT_EQ (bare.intensity().value_type_case(), zpm::Value::VALUE_TYPE_NOT_SET);
    EXPECT_EQ (bare.source().type(), 0);
}

TEST (ModulationMessage, EmptyListIsPresentAndCarriesNoRouting)
{
    zpm::ModulationList list;
    EXPECT_EQ (wireHex (list), "");
    zpm::ModulationList parsed;
    ASSERT_TRUE (parsed.ParseFromString (fromHex ("")));
    EXPECT_EQ (parsed.modulation_size(), 0);
}

TEST (ModulationMessage, MergedListsConcatenateInOrder)
{
    zpm::ModulationList a, b;
    a.add_modulation()->set_notes ("a0");
    a.add_modulation()->set_notes ("a1");
    b.add_modulation()->set_notes ("b0");
    a.MergeFrom (b);
    ASSERT_EQ (a.modulation_size(), 3);
    EXPECT_EQ (a.modulation (0).notes(), "a0");
    EXPECT_EQ (a.modulation (1).notes(), "a1");
    EXPECT_EQ (a.modulation (2).notes(), "b0");
}

TEST (ModulationMessage, InvalidUtf8NotesFailTheWholeParse)
{
    EXPECT_TRUE (parses (zpm::Modulation(), "32 02 c3 a9"));
    EXPECT_FALSE (parses (zpm::Modulation(), "32 01 ff"));
    // Inside a list, one bad note loses the whole list.
    EXPECT_FALSE (parses (zpm::ModulationList(), "0a 03 32 01 ff"));
}

TEST (ModulationMessage, UnknownFieldsSurvive)
{
    expectRoundTrip (zpm::Modulation(), "20 01 78 05");
    expectRoundTrip (zpm::ModulationList(), "0a 02 20 01 10 07");
}
