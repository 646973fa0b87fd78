#pragma once

#include "Modulation/ModulationSourceData.h"
#include "Performance/Performance.h"

/** Channel data (no voices) whose modulators belong to a performance. */
struct BenchPerformanceChannel : Corvane::ModulationSourceData
{
    explicit BenchPerformanceChannel (Corvane::Performance& owner) : performance (owner) {}
    Corvane::Performance* getPerformance() const override { return &performance; }
    Corvane::Performance& performance;
};
