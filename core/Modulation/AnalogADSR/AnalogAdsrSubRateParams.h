#pragma once

#include "Modulation/ModulatorWithTriggerBaseSubRateParams.h"

namespace Corvane
{
/** The per-lane state of an analog ADSR: its stage, gate and loop memory, the voice's time
    spread, the delay and hold timers and the value, kept in double precision. */
class AnalogAdsrSubRateParams : public ModulatorWithTriggerBaseSubRateParams
{
public:
    /** Stages of a lane. */
    enum Stage : std::int32_t
    {
        idle = 0,
        toZero = 1,
        attack = 2,
        hold = 3,
        decay = 4,
        release = 5
    };

    /** Copies every row of one lane after the base part; the masks as masks. */
    void copyLane (std::int32_t destinationLane, std::int32_t sourceLane, const ModulatorBaseSubRateParams& source) noexcept override;

    /** The voice's note was released (and not held) when the lane started. */
    IntLanes releasedAtStart {};
    /** The voice's spread of the delay. */
    FloatLanes delaySpread {};
    /** The voice's spread of the attack. */
    FloatLanes attackSpread {};
    /** The voice's spread of the hold. */
    FloatLanes holdSpread {};
    /** The voice's spread of the decay. */
    FloatLanes decaySpread {};
    /** The voice's spread of the release. */
    FloatLanes releaseSpread {};
    /** The trigger's note-on mode at the previous step. */
    IntLanes lastAtNoteOn {};
    /** "Loop" at the previous step. */
    IntLanes lastLoop {};
    /** The note (or, for channel data, the trigger source) is held. */
    IntLanes gate {};
    /** The stage. */
    IntLanes stage {};
    /** 1/750 s. */
    float secondsPerStep = 1.0f / 750.0f;
    /** 1.0 down to 0 while a delay runs. */
    FloatLanes delayTimer {};
    /** 1.0 down to 0 while a hold runs. */
    FloatLanes holdTimer {};
    /** 750. */
    float stepsPerSecond = 750.0f;
    /** The envelope value. */
    std::array<double, 4> value {};
    /** The exponent (in single precision) that `rate` was computed for; 0 before any. */
    FloatLanes rateExponent {};
    /** The per-step factor of the running stage, kept while its curve and time stay. */
    std::array<double, 4> rate {};
};
} // namespace Corvane
