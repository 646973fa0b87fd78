#include "Parameter/Descriptors/ModulationIntensityParameterDescriptor.h"
#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"
#include "Parameter/Descriptors/TransposeSemitonesParameterDescriptor.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Corvane;

namespace
{
std::vector<std::pair<float, int>> pointsOf (const PiecewiseLinearParameterControlTaper& taper)
{
    std::vector<std::pair<float, int>> points;
    for (const auto& p : taper.getBreakPoints())
        points.emplace_back (p.controlPosition, p.value.getInt());
    return points;
}
} // namespace

TEST (ExponentialTaper, RangeAcrossZeroIsFineNearTheCentre)
{
    ScaledValueParameterDescriptor<10> offset ("Taper Across Zero", -10.0f, 10.0f, false, true);
    ScaledValueParameterDescriptorSupport<10>::ExpPiecewiseControlTaper taper (offset, -10.0f, 10.0f, 3.0f);

    const std::vector<std::pair<float, int>> expected { { 0.0f, -100 }, { 0.125f, -50 }, { 0.25f, -23 }, { 0.375f, -8 },
                                                        { 0.5f, 0 },    { 0.625f, 8 },   { 0.75f, 23 },  { 0.875f, 50 },
                                                        { 1.0f, 100 } };
    EXPECT_EQ (pointsOf (taper), expected);
    EXPECT_EQ (taper.getValueForPosition (0.5f, 1.0f, nullptr), Value::makeInt (0));
}

TEST (ExponentialTaper, OneSidedRangeGrowsExponentially)
{
    ScaledValueParameterDescriptor<1000> rate ("Taper One Sided", 0.02f, 20.0f, false, true);
    ScaledValueParameterDescriptorSupport<1000>::ExpPiecewiseControlTaper taper (rate, 0.02f, 20.0f, 3.0f);

    const std::vector<std::pair<float, int>> expected { { 0.0f, 20 }, { 0.25f, 1173 }, { 0.5f, 3628 }, { 0.75f, 8859 }, { 1.0f, 20000 } };
    EXPECT_EQ (pointsOf (taper), expected);
}

TEST (ExponentialTaper, NegativeRangeMirrorsTheOneSidedShape)
{
    ScaledValueParameterDescriptor<1> negative ("Taper Negative", -100.0f, -1.0f, false, true);
    ScaledValueParameterDescriptorSupport<1>::ExpPiecewiseControlTaper taper (negative, -100.0f, -1.0f, 3.0f);

    // Mirrored: the control is fine near the end closest to zero.
    const std::vector<std::pair<float, int>> expected { { 0.0f, -100 }, { 0.25f, -37 }, { 0.5f, -13 }, { 0.75f, -4 }, { 1.0f, -1 } };
    EXPECT_EQ (pointsOf (taper), expected);
}

TEST (BasicDescriptor, EnableModulationIntensityReplacesThePreviousOne)
{
    ScaledValueParameterDescriptor<1> level ("Enable Intensity", -50.0f, 50.0f, true, true);
    auto* first = level.getModulationIntensityDescriptor();
    ASSERT_NE (first, nullptr);
    const auto firstId = first->getId();

    level.enableModulationIntensity();
    auto* second = level.getIntensityDescriptor();
    ASSERT_NE (second, nullptr);
    EXPECT_NE (second->getId(), firstId);
    EXPECT_STREQ (second->getName(), "Enable Intensity Modulation Intensity");
    EXPECT_EQ (second->getMaxInt(), 100);
    EXPECT_TRUE (level.canModulate());
}

TEST (TransposeSemitonesDescriptor, WiderRangeKeepsTextUnitAndStep)
{
    PitchModParamDescriptors::TransposeSemitonesParameterDescriptor wide ("Pitch Transpose", -24, 24, true, false);
    EXPECT_EQ (wide.getMinInt(), -24);
    EXPECT_EQ (wide.getMaxInt(), 24);
    EXPECT_EQ (wide.convertValueToText (Value::makeInt (24)), "+24");
    EXPECT_EQ (wide.getUnitText(), "semitones");
    EXPECT_EQ (wide.getStepSize(), 2);
    EXPECT_TRUE (wide.canModulate());
    EXPECT_FALSE (wide.isEngineSynchronised());
}
