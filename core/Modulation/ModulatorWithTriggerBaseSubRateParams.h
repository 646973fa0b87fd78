#pragma once

#include "Modulation/ModulatorBaseSubRateParams.h"

namespace Corvane
{
/** The block of a modulator with a trigger: adds the three rows its trigger keeps. */
class ModulatorWithTriggerBaseSubRateParams : public ModulatorBaseSubRateParams
{
public:
    /** Copies the base part and the trigger rows of one lane. */
    void copyLane (std::int32_t destinationLane, std::int32_t sourceLane, const ModulatorBaseSubRateParams& source) noexcept override;

    /** All ones in a lane whose trigger fired. */
    IntLanes triggeredLanes {};
    /** The trigger source's value at the previous detection. */
    FloatLanes lastTriggerValue {};
    /** The channel's note-held flag seen at the previous detection (all ones or zero). */
    IntLanes lastGateFlags {};

protected:
    ~ModulatorWithTriggerBaseSubRateParams() = default;
};

} // namespace Corvane
