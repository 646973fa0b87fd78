#include "Sequencing/RhythmicStepGeneratorSubRateParams.h"

namespace Corvane
{
RhythmicStepGeneratorSubRateParams::RhythmicStepGeneratorSubRateParams() noexcept
{
    reset (nullptr);
}

void RhythmicStepGeneratorSubRateParams::clearRun() noexcept
{
    for (auto& lane : lanes)
        lane = LanePosition {};
    masterStep = 0;
    masterClocks = 0.0;
    startPosition = {};
    factor = 1.0;
}

void RhythmicStepGeneratorSubRateParams::reset (const void*) noexcept
{
    clearRun();
    activeLanes = {};
    triggeredLanes = {};
}
} // namespace Corvane
