/*
 * Checks the parameter connection kinds and the tempo text helpers. Local connections are tested
 * alone and against a host parameter, the text functions as plain input and output pairs, and the
 * remaining kinds against parameters of a running instrument. Where a change travels to the host,
 * to a listener or to the server, the test runs the message loop or settles before it reads the
 * result.
 */
#include "ConnectionTestSupport.h"

#include "common/Parameter/DatabaseIdParameterConnection.h"
#include "common/Parameter/LocalNumericParameterConnection.h"
#include "common/Parameter/ModulatableParameterConnection.h"
#include "common/Parameter/NonNumericParameterConnection.h"
#include "common/Parameter/TempoValueTexts.h"

using namespace CorvaneEditorTest;
using Corvane::Common::LocalNumericParameterConnection;
using Corvane::Common::ParameterConnection;

TEST (LocalNumericParameterConnection, HoldsItsValueWithinItsRange)
{
    struct Case
    {
        const char* what;
        int highest;
        std::function<void (LocalNumericParameterConnection&)> action;
        int expected;
    };

    // Out-of-range indices are clamped, and text yields its leading number or 0 when there is
    // none. A position is scaled by the highest index and rounded: 0.375 × 4 = 1.5 becomes 2.
    const Case cases[] = {
        { "setIndex above the range", 10, [] (auto& c) { c.setIndex (12); }, 10 },
        { "setIndex below the range", 10, [] (auto& c) { c.setIndex (-3); }, 0 },
        { "text with a leading number", 10, [] (auto& c) { c.setText ("7abc"); }, 7 },
        { "text with blanks and a sign", 10, [] (auto& c) { c.setText ("  +4 dB"); }, 4 },
        { "text of letters only", 10, [] (auto& c) { c.setText ("abc"); }, 0 },
        { "position ties to even", 4, [] (auto& c) { c.setNormalisedValue (0.375f); }, 2 },
        { "top position", 4, [] (auto& c) { c.setNormalisedValue (1.0f); }, 4 },
    };

    for (const auto& c : cases)
    {
        // Every case starts from a new connection at 5, so an expected 0 can only come from the
        // action.
        LocalNumericParameterConnection connection ("Local", c.highest, 5, "%");
        c.action (connection);
        EXPECT_EQ (connection.getIndex(), c.expected) << c.what;
    }

    LocalNumericParameterConnection connection ("Zoom", 10, 5, "%");
    EXPECT_EQ (connection.getName(), "Zoom");
    EXPECT_EQ (connection.getText (true), "5%");
    EXPECT_EQ (connection.getText (false), "5");
    EXPECT_FLOAT_EQ (connection.getNormalisedValue(), 0.5f);
    EXPECT_TRUE (connection.isEnabled());
    // 99 counts as valid although the range ends at 10: this query does not test the range, and
    // setIndex does the clamping.
    EXPECT_TRUE (connection.isValidIndex (99));
    EXPECT_EQ (connection.getNumModulations(), 0);
    EXPECT_EQ (connection.getRangeHigh(), 10);
}

TEST (LocalNumericParameterConnection, FollowsAndFeedsItsHostParameter)
{
    juce::AudioProcessorGraph processor;
    LocalNumericParameterConnection connection ("Steps", 4, 1, {});
    CountingListener listener;
    connection.addListener (&listener);
    juce::AudioProcessorParameter* host = new juce::AudioParameterFloat (juce::ParameterID ("Steps", 1), "Steps", juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f);
    connection.attachHostParameter (processor, host);
    // Attaching pushes the connection's position, 1 of 4, over the host parameter's default of 0.
    EXPECT_FLOAT_EQ (host->getValue(), 0.25f); // given at once

    host->setValueNotifyingHost (0.9f);
    runMessageLoopFor (30);
    // 0.9 × 4 = 3.6 becomes 3, unlike setNormalisedValue, which rounds to the nearest index.
    EXPECT_EQ (connection.getIndex(), 3); // truncated
    // One notification in total: attaching the host parameter reported no value change.
    EXPECT_EQ (listener.counts["value"], 1);

    connection.setIndex (4);
    runMessageLoopFor (30);
    EXPECT_FLOAT_EQ (host->getValue(), 1.0f);
    EXPECT_EQ (connection.getIndex(), 4); // its own push is not taken back
    // setIndex adds exactly one notification; an echo of the push to the host would have made it
    // three.
    EXPECT_EQ (listener.counts["value"], 2);
    // The listener was declared after the connection and is destroyed first, so it must be
    // unregistered here.
    connection.removeListener (&listener);
}

TEST (TempoValueTexts, NamesAndMultipliers)
{
    using namespace Corvane::Common;
    // Index 24 is the last named value; anything checked above it reads "n/a", while a negative
    // index gives an empty text.
    const std::pair<int, const char*> notes[] = { { 0, "Off" }, { 6, "1/16" }, { 24, "2x Breve" }, { 25, "n/a" }, { -1, "" } };

    for (const auto& [index, text] : notes)
        EXPECT_EQ (noteValueText (nullptr, index, true), text) << index;

    EXPECT_EQ (swingResolutionText (nullptr, 7, false), "1/4");
    EXPECT_EQ (swingResolutionText (nullptr, 8, false), "n/a");
    EXPECT_EQ (multiplierText (nullptr, 4, false), "x4");
    EXPECT_EQ (multiplierText (nullptr, -2, false), "x-2");

    // The x may be upper or lower case, before or after the number, doubled or set off by blanks.
    // A sign survives, and text without a number gives 0.
    const std::pair<const char*, int> multipliers[] = { { "x4", 4 }, { "X4", 4 }, { "4x", 4 }, { "  x 4  ", 4 },
                                                        { "xx12", 12 }, { "abc", 0 }, { "x-3", -3 } };

    for (const auto& [text, value] : multipliers)
        EXPECT_EQ (parseMultiplierText (nullptr, text), value) << text;
}

TEST_F (ConnectionTest, KindsAgainstTheInstrument)
{
    Corvane::Common::NonNumericParameterConnection text;
    text.setObject (remote ("|Patch|Mode"));
    // The connection shows the parameter's current choice as text, and its index stays 0.
    EXPECT_EQ (text.getText (false), "Saw");
    EXPECT_EQ (text.getIndex(), 0);

    Corvane::Common::ModulatableParameterConnection modulatable;
    EXPECT_TRUE (modulatable.isModulatable());
    EXPECT_TRUE (modulatable.isNumeric());

    // A database-id connection bound to an int parameter: nothing selected; 0 writes nothing.
    Corvane::Common::DatabaseIdParameterConnection setList ("Set List", &text, 16, "Set List");
    // Without an object there is nothing to write to, so the selection is refused.
    EXPECT_FALSE (setList.selectDatabaseId (3)); // unbound
    setList.setObject (remote ("|Patch|Level"));
    EXPECT_EQ (setList.getSelectedDatabaseId(), 0);
    // True does not mean that something was written: id 0 is accepted here and the parameter stays
    // as it was.
    EXPECT_TRUE (setList.selectDatabaseId (0));
    EXPECT_EQ (setList.getDatabaseDataType(), 16);
    EXPECT_EQ (setList.getDisplayTypeName(), "Set List");
    EXPECT_TRUE (setList.supportsSaving());
    EXPECT_EQ (setList.getSelectionConnection(), &text);
    EXPECT_EQ (setList.getSelectedObject(), nullptr);
    // Settling first gives a stray write time to reach the server, so finding the level still at
    // 100 shows that selecting 0 left it alone.
    settle();
    EXPECT_EQ (serverValue (instrument.level()), 100);
}
