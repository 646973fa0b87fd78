/*
 * Checks the descriptors built on whole-number ranges: plain integers, fixed text lists,
 * percentages, scaled values and the modulation intensities derived from them. A descriptor clips
 * a value to its range and converts it to and from text and storage, and a modulatable one also
 * hands out an intensity descriptor whose range follows from its target. The expected numbers
 * therefore come from the range given to the constructor, multiplied by the scale factor where
 * there is one. Descriptors are local to a test, with intensities built by hand declared after
 * their target.
 */
#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/Descriptors/ModulationIntensityParameterDescriptor.h"
#include "Parameter/Descriptors/PanParameterDescriptor.h"
#include "Parameter/Descriptors/PercentHundredthsParameterDescriptor.h"
#include "Parameter/Descriptors/PercentParameterDescriptor.h"
#include "Parameter/Descriptors/PercentTenthsParameterDescriptor.h"
#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"

#include <gtest/gtest.h>

using namespace Corvane;

TEST (IntegerDescriptor, ClipsValidatesAndTreatsOtherKindsAsZero)
{
    IntegerParameterDescriptor d ("Test Int", -12, 12, nullptr, ParameterDescriptor::NUMERIC_INT, nullptr, false, true);

    auto v = Value::makeInt (20);
    d.clipValue (v);
    EXPECT_EQ (v, Value::makeInt (12));

    // Clipping also settles the kind of the value: text is not parsed, so "7" becomes the integer
    // 0 and not 7.
    auto text = Value::makeText ("7");
    d.clipValue (text);
    EXPECT_EQ (text, Value::makeInt (0));

    EXPECT_FALSE (d.isValidValue (Value::makeInt (13)));
    EXPECT_TRUE (d.isValidValue (Value::makeInt (-12)));
    // Both text conversions clip as well, so 99 reads as 12 and the invalid -40 is shown as "-12".
    EXPECT_EQ (d.convertTextToValue ("99"), Value::makeInt (12));
    EXPECT_EQ (d.convertValueToText (Value::makeInt (-40)), "-12");
    EXPECT_TRUE (d.isEngineSynchronised());
    EXPECT_FALSE (d.canModulate());
    // Without modulation there is no intensity descriptor, so callers have to expect null.
    EXPECT_EQ (d.getModulationIntensityDescriptor(), nullptr);
}

TEST (IntegerDescriptor, EngineFlagNeedsNumericType)
{
    // The last argument asks for engine synchronisation, as in the test above, but a toggle
    // ignores it.
    IntegerParameterDescriptor d ("Test Toggle", 0, 1, nullptr, ParameterDescriptor::TOGGLE, nullptr, false, true);
    EXPECT_FALSE (d.isEngineSynchronised());
}

TEST (ModulationIntensityDescriptor, NamedAfterTargetWithSymmetricSpan)
{
    PanParameterDescriptor pan ("Pan", true);
    auto* intensity = dynamic_cast<ModulationIntensityParameterDescriptor*> (pan.getModulationIntensityDescriptor());
    ASSERT_NE (intensity, nullptr);

    EXPECT_STREQ (intensity->getName(), "Pan Modulation Intensity");
    // The span is the full width of the target, 100 - (-100) = 200, in both directions, so an
    // intensity can carry a value from one end of the range to the other.
    EXPECT_EQ (intensity->getMinInt(), -200);
    EXPECT_EQ (intensity->getMaxInt(), 200);
    // The addresses are compared: the intensity shares the converter of its target and does not
    // own an equal one.
    EXPECT_EQ (&intensity->getTextConverter(), &pan.getTextConverter());
    EXPECT_EQ (intensity->getMagnitude(), 100);
    // The scale is 1 / magnitude, so the target's ends at -100 and 100 become -1 and 1.
    EXPECT_DOUBLE_EQ (intensity->getScale(), 0.01);
    EXPECT_FLOAT_EQ (intensity->getTargetMinimumNormalised(), -1.0f);
    EXPECT_FLOAT_EQ (intensity->getTargetMaximumNormalised(), 1.0f);
    EXPECT_EQ (intensity->getStepSize(), pan.getStepSize());
    // An intensity cannot be modulated in turn, which ends the chain after one level.
    EXPECT_FALSE (intensity->canModulate());
    EXPECT_NE (intensity->getId(), 0);
}

TEST (ModulationIntensityDescriptor, OfAnswersTheTypedIntensityOfEveryKind)
{
    // The exact-type shortcut must still answer a derived intensity and refuse any other kind.
    struct DerivedIntensity : ModulationIntensityParameterDescriptor
    {
        using ModulationIntensityParameterDescriptor::ModulationIntensityParameterDescriptor;
    };
    // Returns whatever pointer a case puts in, so that of() can be tried with answers a normal
    // descriptor would not give.
    struct Pointing : IntegerParameterDescriptor
    {
        Pointing() : IntegerParameterDescriptor ("Pointing", 0, 10, nullptr, ParameterDescriptor::NUMERIC_INT, nullptr, false, false) {}
        ParameterDescriptor* getModulationIntensityDescriptor() const override { return given; }
        // Not owned; the cases point it at locals of the test, or at null.
        ParameterDescriptor* given = nullptr;
    };

    PanParameterDescriptor pan ("Pan", true);
    IntegerParameterDescriptor wide ("Wide", -4800, 4800, nullptr, ParameterDescriptor::NUMERIC_INT, nullptr, false, true);
    // Declared after its target, so it is destroyed before it.
    DerivedIntensity derived (wide, nullptr, nullptr, 0, 0);
    Pointing pointing;

    EXPECT_EQ (ModulationIntensityParameterDescriptor::of (&pan), pan.getModulationIntensityDescriptor());
    EXPECT_NE (ModulationIntensityParameterDescriptor::of (&pan), nullptr);
    // A null descriptor is allowed and answers null.
    EXPECT_EQ (ModulationIntensityParameterDescriptor::of (nullptr), nullptr);

    // In order: no intensity at all, a derived class that must be found by its base, an ordinary
    // integer descriptor that must be refused, and a genuine intensity that must come back as the
    // same object.
    const struct
    {
        ParameterDescriptor* given;
        const ModulationIntensityParameterDescriptor* expected;
    } cases[] = { { nullptr, nullptr }, { &derived, &derived }, { &wide, nullptr }, { wide.getModulationIntensityDescriptor(), wide.getIntensityDescriptor() } };
    for (const auto& c : cases)
    {
        pointing.given = c.given;
        EXPECT_EQ (ModulationIntensityParameterDescriptor::of (&pointing), c.expected);
    }
}

TEST (ModulationIntensityDescriptor, RangeLimitAndZeroMagnitude)
{
    IntegerParameterDescriptor wide ("Wide", -4800, 4800, nullptr, ParameterDescriptor::NUMERIC_INT, nullptr, false, true);
    // The last two arguments are the default intensity and the range limit. The target's width
    // alone would allow 9600 in each direction; the limit cuts this to 100.
    ModulationIntensityParameterDescriptor limited (wide, nullptr, nullptr, 5, 100);
    EXPECT_EQ (limited.getMinInt(), -100);
    EXPECT_EQ (limited.getMaxInt(), 100);
    EXPECT_EQ (limited.getDefaultIntensity(), 5);

    IntegerParameterDescriptor zero ("Zero", 0, 0, nullptr, ParameterDescriptor::NUMERIC_INT, nullptr, false, true);
    ModulationIntensityParameterDescriptor none (zero, nullptr, nullptr, 0, 0);
    EXPECT_EQ (none.getMagnitude(), 0);
    // With both ends at 0 there is nothing to divide by, so the scale is 0 instead of the
    // reciprocal of the magnitude.
    EXPECT_EQ (none.getScale(), 0.0);
    EXPECT_EQ (none.getMaxInt(), 0);
}

TEST (ModulationIntensityDescriptor, RefreshRangeTellsListeners)
{
    // Counts notifications, so that a missing one and a doubled one both fail the test.
    struct Counter : ParameterDescriptor::Listener
    {
        int changes = 0;
        void parameterDescriptorChanged (ParameterDescriptor&) override { ++changes; }
    } counter;

    IntegerParameterDescriptor target ("Target", 0, 10, nullptr, ParameterDescriptor::NUMERIC_INT, nullptr, true, true);
    auto* intensity = target.getIntensityDescriptor();
    intensity->addListener (&counter);
    // Nothing about the target has changed here, yet listeners are told, exactly once per call.
    intensity->refreshRange();
    EXPECT_EQ (counter.changes, 1);
    intensity->removeListener (&counter);
}

TEST (FixedStringListDescriptor, ExactMatchesNoClipping)
{
    static const char* const texts[] = { "Off", "On", "Auto" };
    // The last argument is the lowest index, so the range is 1 to 2 although the list also has an
    // entry 0.
    FixedStringListParameterDescriptor d ("Mode", texts, 3, nullptr, false, 1);

    EXPECT_EQ (d.getMinInt(), 1);
    EXPECT_EQ (d.getMaxInt(), 2);
    EXPECT_EQ (d.getType(), ParameterDescriptor::STRING_LIST);
    EXPECT_FALSE (d.isEngineSynchronised());
    // The length of the longest entry, "Auto".
    EXPECT_EQ (d.getMaxTextLength(), 4);

    // Case and blanks count, and there is no partial match. Unknown text gives 0, which lies below
    // this descriptor's minimum of 1, since reading does not clip.
    const struct { const char* text; int value; } reads[] = { { "Auto", 2 }, { "auto", 0 }, { "On", 1 }, { " On", 0 }, { "", 0 } };
    for (const auto& r : reads)
        EXPECT_EQ (d.convertTextToValue (r.text), Value::makeInt (r.value)) << r.text;

    // An index outside the list shows as empty text, while index 0 shows its entry even though it
    // is below the minimum. A float is the wrong kind and counts as 0, hence "Off" and not "On".
    const struct { Value value; const char* text; } shows[] = {
        { Value::makeInt (5), "" }, { Value::makeInt (-1), "" }, { Value::makeInt (0), "Off" },
        { Value::makeInt (2), "Auto" }, { Value::makeFloat (1.0f), "Off" } };
    for (const auto& s : shows)
        EXPECT_EQ (d.convertValueToText (s.value), s.text);
}

TEST (FixedStringListDescriptor, ModulatableListUsesPlainConverters)
{
    static const char* const texts[] = { "A", "B" };
    FixedStringListParameterDescriptor d ("List", texts, 2, nullptr, true, 0);
    auto* intensity = d.getIntensityDescriptor();
    ASSERT_NE (intensity, nullptr);
    // An intensity is an amount and not an entry of the list, so 1 shows as a number and not as
    // "B".
    EXPECT_EQ (intensity->convertValueToText (Value::makeInt (1)), "1");
    EXPECT_EQ (intensity->getMaxInt(), 1);
}

TEST (ScaledDescriptors, RangesTextsUnitsStorageAndSteps)
{
    PercentHundredthsParameterDescriptor hundredths ("Percent Hundredths", -100.0f, 100.0f, false, true);
    // The range is given in percent and kept in hundredths: 100.0 * 100 = 10000. Since it goes
    // below zero, positive values are shown with a plus sign.
    EXPECT_EQ (hundredths.getMinInt(), -10000);
    EXPECT_EQ (hundredths.getMaxInt(), 10000);
    EXPECT_EQ (hundredths.convertValueToText (Value::makeInt (1234)), "+12.34");
    EXPECT_EQ (hundredths.getUnitText(), "%");
    EXPECT_EQ (hundredths.convertValueToStorage (Value::makeInt (1234)), Value::makeFloat (12.34f));
    EXPECT_EQ (hundredths.convertValueFromStorage (Value::makeFloat (12.34f)), Value::makeInt (1234));
    // In hundredths a step of 100 is one percent, as is the step of 10 in tenths below; the
    // whole-percent descriptor moves by ten percent.
    EXPECT_EQ (hundredths.getStepSize(), 100);

    PercentTenthsParameterDescriptor tenths ("Percent Tenths", 0.0f, 100.0f, false, true);
    EXPECT_EQ (tenths.getMaxInt(), 1000);
    EXPECT_EQ (tenths.convertValueToText (Value::makeInt (125)), "12.5"); // unipolar: no "+"
    EXPECT_EQ (tenths.getStepSize(), 10);

    PercentParameterDescriptor whole ("Percent", 0.0f, 100.0f, false, true);
    EXPECT_EQ (whole.getStepSize(), 10);
    EXPECT_EQ (whole.convertValueToStorage (Value::makeInt (150)), Value::makeFloat (100.0f)); // clipped first

    // The template argument is the factor between the stored float and the integer, and also the
    // step size, so one step is 1.0 in stored terms.
    ScaledValueParameterDescriptor<10> scaled10 ("Scaled 10", -1.0f, 1.0f, false, true);
    ScaledValueParameterDescriptor<100> scaled100 ("Scaled 100", 0.0f, 1.0f, false, true);
    ScaledValueParameterDescriptor<1> scaled1 ("Scaled 1", 0.0f, 1.0f, false, true);
    EXPECT_EQ (scaled10.getStepSize(), 10);
    EXPECT_EQ (scaled100.getStepSize(), 100);
    EXPECT_EQ (scaled1.getStepSize(), 1);
    // 5.0 * 10 = 50 lies above the maximum of 10, so loading clips as well.
    EXPECT_EQ (scaled10.convertValueFromStorage (Value::makeFloat (5.0f)), Value::makeInt (10));
}
