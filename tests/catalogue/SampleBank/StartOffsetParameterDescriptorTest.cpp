/*
 * Tests a descriptor whose offered values depend on a type code, the number of start points.
 * Setting the code rebuilds the choice and notifies listeners, and the text of a value follows its
 * place in the current choice. Conversion to and from stored numbers works without any code being
 * set.
 */
#include "Catalogue/SampleBank/StartOffsetParameterDescriptor.h"

#include <gtest/gtest.h>

using namespace Corvane;

namespace
{
// Joins number and text, since the same number can carry different texts: 7 is "1st" for two start
// points and "3rd" for four.
std::vector<std::string> offered (const StartOffsetParameterDescriptor& d)
{
    std::vector<Value> values;
    d.getValidValues (values);
    std::vector<std::string> texts;
    for (const auto& v : values)
        texts.push_back (std::to_string (v.getInt()) + " " + d.convertValueToText (v));
    return texts;
}

struct CountingListener : ParameterDescriptor::Listener
{
    void parameterDescriptorChanged (ParameterDescriptor&) override { ++changes; }
    int changes = 0;
};
} // namespace

TEST (StartOffsetParameterDescriptor, OffersTheStartPointsOfTheMultiSample)
{
    StartOffsetParameterDescriptor d;
    CountingListener listener;
    d.addListener (&listener);
    EXPECT_EQ (offered (d), (std::vector<std::string> { "0 Off" }));

    struct Case
    {
        std::int32_t n;
        std::vector<std::string> texts;
    };
    // Low numbers count from the front, while 7 and 8 are kept for the last two points. Above
    // eight points the choice stays at eight; zero or less leaves "Off".
    const Case cases[] = {
        { 1, { "0 Off", "8 1st" } },
        { 2, { "0 Off", "7 1st", "8 2nd" } },
        { 4, { "0 Off", "1 1st", "2 2nd", "7 3rd", "8 4th" } },
        { 8, { "0 Off", "1 1st", "2 2nd", "3 3rd", "4 4th", "5 5th", "6 6th", "7 7th", "8 8th" } },
        { 20, { "0 Off", "1 1st", "2 2nd", "3 3rd", "4 4th", "5 5th", "6 6th", "7 7th", "8 8th" } },
        { 0, { "0 Off" } },
        { -1, { "0 Off" } },
    };
    for (const auto& c : cases)
    {
        d.setTypeCode (c.n);
        EXPECT_EQ (offered (d), c.texts) << "N = " << c.n;
    }
    // Seven calls, seven notifications, even where the offered list stays the same, as from 8 to
    // 20 or from 0 to -1.
    EXPECT_EQ (listener.changes, 7);
    EXPECT_EQ (d.convertValueToText (Value::makeInt (8)), "Off"); // not offered without a multisample
    EXPECT_FALSE (d.isValidValue (Value::makeInt (3)));
    EXPECT_FALSE (d.isEngineSynchronised());
    EXPECT_TRUE (d.allowsUndo());

    d.setTypeCode (4);
    EXPECT_EQ (d.convertTextToValue ("3rd").getInt(), 7);
    EXPECT_EQ (d.convertTextToValue ("9th").getInt(), 0);
    // The listener is declared after the descriptor and so is destroyed first; removing it leaves
    // no dangling pointer behind.
    d.removeListener (&listener);
}

TEST (StartOffsetParameterDescriptor, StoredNumbers)
{
    StartOffsetParameterDescriptor d;
    // Stored numbers are ordered differently: in these pairs kinds 1 to 6 are shifted up by 9,
    // while 7 and 8 become 1 and 2.
    const std::pair<std::int32_t, std::int32_t> kinds[] = { { 0, 0 }, { 1, 10 }, { 3, 12 }, { 6, 15 }, { 7, 1 }, { 8, 2 } };
    for (const auto& [kind, stored] : kinds)
    {
        EXPECT_EQ (d.convertValueToStorage (Value::makeInt (kind)).getInt(), stored);
        EXPECT_EQ (d.convertValueFromStorage (Value::makeInt (stored)).getInt(), kind);
    }
    // Numbers outside the mapping load as 0, "Off".
    for (std::int32_t stored : { 3, 4, 9, 16, -1, 100 })
        EXPECT_EQ (d.convertValueFromStorage (Value::makeInt (stored)).getInt(), 0) << stored;
    EXPECT_EQ (d.convertValueToStorage (Value::makeInt (9)).getInt(), 0);
}
