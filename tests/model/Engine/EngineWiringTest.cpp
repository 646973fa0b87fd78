// What the running engine hands the rest of the model: the product's period number, which every
// period advances, and the "Aftertouch Source" preference, which the channel data answers while
// the preferences exist.
#include "RunningRoot.h"

#include "Performance/PerformanceChannelValues.h"
#include "System/SystemPreferences.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
class EngineWiring : public ::testing::Test, protected RunningRoot<>
{
protected:
    void SetUp() override { start(); }

    Corvane::SystemPreferences& preferences() { return *static_cast<Corvane::Engine*> (context->getEngine())->getSystemPreferences(); }
};
} // namespace

TEST_F (EngineWiring, EveryPeriodStartsTheNextSubRatePeriod)
{
    const auto before = context->getSubRatePeriod();
    driver->renderPeriods (5);
    EXPECT_EQ (context->getSubRatePeriod() - before, 5);
}

TEST_F (EngineWiring, TheChannelDataAnswersTheAftertouchSourcePreference)
{
    const auto& data = performance->getFirstChannelValues();
    EXPECT_EQ (data.getAftertouchSource(), 3) << "the preference's default: channel and poly";
    for (const auto source : { 0, 2, 1 })
    {
        preferences().aftertouchSource.setValue (Corvane::Value::makeInt (source), Corvane::ChangeType::direct);
        EXPECT_EQ (data.getAftertouchSource(), source);
    }
    preferences().aftertouchSource.setValue (Corvane::Value::makeInt (0), Corvane::ChangeType::direct);
    stopEngine();
    EXPECT_EQ (data.getAftertouchSource(), 1) << "without preferences: the channel's aftertouch";
}
} // namespace CorvaneTest
