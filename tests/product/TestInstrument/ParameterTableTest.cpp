// The generic row tables the test instrument builds its objects from (effect types, the voice's
// filter and portamento).

#include "ParameterTable.h"
#include "TestInstrument.pb.h"

#include "Parameter/ParameterBase.h"

#include <gtest/gtest.h>

namespace
{
using namespace Corvane;
using namespace Corvane::TestInstrument;

const char* const modeTexts[] { "Slow", "Medium", "Fast" };

// Built on the first call and then shared, so the returned reference stays valid for each test. A
// "|" in a path opens a group. The third argument of number() is the factor between the shown
// number and the integer held: 2.5 with factor 100 is held as 250.
const RowTable& rows()
{
    static const RowTable table {
        { "Level", number (0, 100), 50 },         { "Band 1|Gain", number (-12, 12, 10), 0 }, { "Band 1|On", toggle(), 1 },
        { "Mode", choice (modeTexts), 1 },        { "Band 2|LFO|Rate", number (0, 10, 100), 2.5f },
    };
    return table;
}

// Lists direct children only, in their order in the object; deeper groups need a call of their
// own.
std::vector<std::string> childNames (const Object& object)
{
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < object.getNumChildren(); ++i)
        names.push_back (object.getChild (i)->getName());
    return names;
}

// Returns the held integer, not the shown number. The result of find() is used unchecked, so the
// path must name a row.
std::int32_t valueAt (const ParameterTable& table, const char* path)
{
    return table.find (path)->getValue().getInt();
}
} // namespace

TEST (ParameterTableTest, BuildsNestedGroupsOnceAndHoldsShownValuesScaled)
{
    ServerObject owner ("Object");
    ParameterTable table (owner, rows());
    // Five rows give four children, because the two "Band 1" rows share one group.
    EXPECT_EQ (childNames (owner), (std::vector<std::string> { "Level", "Band 1", "Mode", "Band 2" }));
    EXPECT_EQ (childNames (*owner.getChild (1)), (std::vector<std::string> { "Gain", "On" }));
    EXPECT_EQ (table.find ("Band 2|LFO|Rate")->getFullPath(), owner.getFullPath() + "|Band 2|LFO|Rate");
    EXPECT_EQ (table.find ("Band 3|Gain"), nullptr);

    const std::pair<const char*, std::int32_t> initial[] { { "Level", 50 }, { "Band 1|Gain", 0 }, { "Band 1|On", 1 }, { "Mode", 1 },
                                                           { "Band 2|LFO|Rate", 250 } };
    for (const auto& [path, value] : initial)
        EXPECT_EQ (valueAt (table, path), value) << path;
    // A choice holds a zero-based index into its texts, so 2 gives the third one.
    EXPECT_EQ (table.find ("Mode")->getTextForValue (Value::makeInt (2)), "Fast");
    // Equal ranges share one descriptor.
    EXPECT_EQ (&ParameterTable::descriptorFor (number (-12, 12, 10)), table.find ("Band 1|Gain")->getParameterDescriptor());
}

TEST (ParameterTableTest, ANumbersUnitIsPartOfItsDescriptor)
{
    // Taken by reference, because the checks below compare the addresses of descriptors as well as
    // their texts.
    auto& plain = ParameterTable::descriptorFor (number (0, 50, 100));
    auto& seconds = ParameterTable::descriptorFor (number (0, 50, 100, true, "s"));
    auto& perOctave = ParameterTable::descriptorFor (number (0, 50, 100, true, "s/oct"));
    EXPECT_EQ (plain.getUnitText(), "");
    EXPECT_EQ (seconds.getUnitText(), "s");
    EXPECT_EQ (perOctave.getUnitText(), "s/oct");
    EXPECT_NE (&seconds, &perOctave);
    EXPECT_EQ (&seconds, &ParameterTable::descriptorFor (number (0, 50, 100, true, "s")));
}

TEST (ParameterTableTest, ReadsBackWhatItStoredAndResetsWhatTheDataLacks)
{
    ServerObject owner ("Object");
    ParameterTable table (owner, rows());
    // Values set here are already scaled: -55 stands for a shown -5.5. "Band 2|LFO|Rate" is left
    // at its initial value.
    table.find ("Level")->setValue (Value::makeInt (70), ChangeType::direct);
    table.find ("Band 1|Gain")->setValue (Value::makeInt (-55), ChangeType::direct);
    table.find ("Band 1|On")->setValue (Value::makeInt (0), ChangeType::direct);
    table.find ("Mode")->setValue (Value::makeInt (2), ChangeType::direct);

    ZubiProtocolMessage::TestTableValues stored;
    table.writeTo (stored);
    // Rows left unchanged are written too, and entries follow the order of rows(), which puts
    // "Band 1|Gain" at index 1.
    ASSERT_EQ (stored.parameter_size(), 5);
    EXPECT_EQ (stored.parameter (1).path(), "Band 1|Gain");
    EXPECT_FLOAT_EQ (stored.parameter (1).number().value(), -5.5f) << "stored as the shown number";

    // The second table starts from initial values under its own owner, so equal bytes below can
    // only come from what readFrom() took over.
    ServerObject other ("Object");
    ParameterTable copy (other, rows());
    copy.readFrom (stored);
    ZubiProtocolMessage::TestTableValues again;
    copy.writeTo (again);
    EXPECT_EQ (again.SerializeAsString(), stored.SerializeAsString());

    // A row the data lacks goes back to its initial value; a path no row has changes nothing.
    auto partial = stored;
    // Entry 0 is "Level". The copy holds 70 for it by now, so finding 50 afterwards shows a real
    // reset.
    partial.mutable_parameter()->erase (partial.mutable_parameter()->begin());
    partial.add_parameter()->set_path ("Band 9|Gain");
    copy.readFrom (partial);
    EXPECT_EQ (valueAt (copy, "Level"), 50);
    EXPECT_EQ (valueAt (copy, "Band 1|Gain"), -55);
    EXPECT_EQ (valueAt (copy, "Mode"), 2);
}
