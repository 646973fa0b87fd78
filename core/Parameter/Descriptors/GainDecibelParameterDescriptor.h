#pragma once

#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"

namespace Corvane
{

/** A plain level range in tenths of a decibel, without a minus-infinity floor. */
class GainDecibelParameterDescriptor : public ScaledValueParameterDescriptor<10>
{
public:
    /** Makes a level descriptor over `minimumDecibels`..`maximumDecibels`. */
    GainDecibelParameterDescriptor (const char* name, float minimumDecibels, float maximumDecibels,
                                    bool modulatable, bool engineSynchronised)
        : ScaledValueParameterDescriptor<10> (name, minimumDecibels, maximumDecibels, modulatable, engineSynchronised)
    {
    }

    /** "dB". */
    std::string getUnitText() const override { return "dB"; }
    /** 10: one dB per step. */
    std::int32_t getStepSize() const override { return 10; }
};

} // namespace Corvane
