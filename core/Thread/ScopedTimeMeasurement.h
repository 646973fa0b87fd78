#pragma once

#include "Thread/TimeCounters.h"

#include <string>

namespace Corvane
{
/** Notes the time at which a scope began, with a label; reports nothing when it ends. */
struct ScopedTimeMeasurement
{
    /** Starts the measurement now. */
    explicit ScopedTimeMeasurement (std::string measurementLabel)
        : startTime (getMillisecondCounterHiRes()), label (std::move (measurementLabel))
    {
    }

    /** When the scope began, from `getMillisecondCounterHiRes`. */
    double startTime;
    /** What is measured. */
    std::string label;
};
} // namespace Corvane
