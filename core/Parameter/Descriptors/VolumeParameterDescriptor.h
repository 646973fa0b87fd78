#pragma once

#include "Parameter/Descriptors/MinusInfinityGainDecibelParameterDescriptor.h"

namespace Corvane
{

/** A volume level, behaving as any minus-infinity level. */
class VolumeParameterDescriptor : public MinusInfinityGainDecibelParameterDescriptor
{
public:
    /** Makes a volume descriptor up to `maximumDecibels` (0 dB in the catalogue). */
    VolumeParameterDescriptor (const char* name, float maximumDecibels = 0.0f, bool modulatable = false)
        : MinusInfinityGainDecibelParameterDescriptor (name, maximumDecibels, modulatable)
    {
    }
};

} // namespace Corvane
