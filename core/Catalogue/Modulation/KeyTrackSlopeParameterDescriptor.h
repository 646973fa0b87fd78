#pragma once

#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"

namespace Corvane
{

/** A key-track slope in hundredths whose two ends stand for minus and plus infinity. */
class KeyTrackSlopeParameterDescriptor : public ScaledValueParameterDescriptor<100>
{
public:
    /** Makes a slope over `minimum`..`maximum` (shown units). */
    KeyTrackSlopeParameterDescriptor (const char* name, float minimum, float maximum, bool modulatable, bool engineSynchronised);

    /** "-Inf" at or below the minimum, "+Inf" at or above the maximum, else the signed decimal. */
    std::string convertValueToText (const Value& value) const override;
};

} // namespace Corvane
