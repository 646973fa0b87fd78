#pragma once

#include "Object/ServerObject.h"
#include "Parameter/IntParameter.h"

namespace Corvane
{
/** What every step of every lane has: its "Probability" (0 to 100, initially 100). */
class RhythmicStepGeneratorStepBase : public ServerObject
{
public:
    /** A step named by its index (the name is not copied). */
    explicit RhythmicStepGeneratorStepBase (const char* name);

    /** "Probability". */
    IntParameter& getProbabilityParameter() noexcept { return probability; }
    /** "Probability". */
    const IntParameter& getProbabilityParameter() const noexcept { return probability; }

private:
    IntParameter probability;
};
} // namespace Corvane
