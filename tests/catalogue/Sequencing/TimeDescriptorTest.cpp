/*
 * Covers times held as whole quanta: how a count becomes text with a fitting number of decimals,
 * and how a time parameter picks its unit, stores seconds and applies modulation. The scale is the
 * number of quanta per displayed unit, so the shown figure is value / scale.
 */
#include "Catalogue/Sequencing/MultiplicativelyModulatedTimeParameterDescriptor.h"
#include "Catalogue/Sequencing/QuantizedValueParameterDescriptorSupport.h"

#include <gtest/gtest.h>

using namespace Corvane;

TEST (QuantizedTextConverter, DecimalsFollowTheQuantum)
{
    // Scales of 200 and 500 have quanta of 0.005 and 0.002, exact in three decimals. 1/750 is not
    // exact, so it gets one digit more.
    const struct
    {
        float scale;
        std::int32_t decimals;
        std::int32_t value;
        const char* text;
    } cases[] = {
        { 750.0f, 4, 5000, "6.6667" }, // a quantum is 0.0013 s: four digits
        { 1000.0f, 3, 1500, "1.500" }, // a power of ten needs no extra digit
        { 0.75f, 1, 3, "4.0" },        // milliseconds at 750 quanta per second
        { 1.0f, 0, 42, "42" },
        { 500.0f, 3, 1, "0.002" },     // twice a power of ten
        { 200.0f, 3, 1, "0.005" },     // five times one
    };
    for (const auto& c : cases)
    {
        QuantizedValueParameterDescriptorSupport::DefaultParameterTextConverter converter (c.scale, false);
        EXPECT_EQ (converter.getDecimals(), c.decimals) << c.scale;
        EXPECT_EQ (converter.valueToText (c.value), c.text) << c.scale;
    }

    QuantizedValueParameterDescriptorSupport::DefaultParameterTextConverter signedConverter (1000.0f, true);
    EXPECT_EQ (signedConverter.valueToText (1500), "+1.500");
    EXPECT_EQ (signedConverter.valueToText (-1500), "-1.500");
    // The comma is skipped as a digit separator: 1000.5 * 1000 gives 1000500. Text without a
    // number gives 0.
    EXPECT_EQ (signedConverter.textToValue ("1,000.5"), 1000500);
    EXPECT_EQ (signedConverter.textToValue ("soon"), 0);
}

TEST (MultiplicativelyModulatedTime, ShortRangesShowMillisecondsAndStoreSeconds)
{
    MultiplicativelyModulatedTimeParameterDescriptor shortTime ("Short Time", 0.0, 0.5, 0.0, 0.5, 0.001, 750.0f, false);
    // 0.5 s at 750 quanta per second is 375 quanta.
    EXPECT_EQ (shortTime.getMaxInt(), 375);
    EXPECT_EQ (shortTime.getUnitText(), "ms");
    // The display is in milliseconds, 3 / 750 s = 4 ms, while storage keeps seconds: 375 / 750 =
    // 0.5.
    EXPECT_EQ (shortTime.convertValueToText (Value::makeInt (3)), "4.0");
    EXPECT_EQ (shortTime.convertValueToStorage (Value::makeInt (375)), Value::makeFloat (0.5f));
    // A stored text is not parsed, even when it spells a number, so this gives 0 and not 375.
    EXPECT_EQ (shortTime.convertValueFromStorage (Value::makeText ("0.5")), Value::makeInt (0));
    EXPECT_FALSE (shortTime.canModulate());

    MultiplicativelyModulatedTimeParameterDescriptor longTime ("Long Time", 0.0, 5.0, 0.0, 5.0, 0.001, 750.0f, true);
    EXPECT_EQ (longTime.getUnitText(), "sec");
    EXPECT_EQ (longTime.getMaxInt(), 3750);
    EXPECT_TRUE (longTime.canModulate());
    // A negative offset moves the time towards a thousandth of a quantum.
    EXPECT_EQ (longTime.evaluateModulatedTime (750, 0.0f, -1.0f, false), 0);
    EXPECT_EQ (longTime.evaluateModulatedTime (750, 0.0f, 0.0f, false), 750);
}
