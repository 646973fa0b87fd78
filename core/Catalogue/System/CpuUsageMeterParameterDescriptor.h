#pragma once

#include "Parameter/Descriptors/IntParameterDescriptor.h"

namespace Corvane
{
/** The processor cycles the engine used in one audio period. */
class CpuUsageMeterParameterDescriptor : public IntParameterDescriptor
{
public:
    /** Makes a read-only meter whose maximum is the cycles of one audio period times `multiplier`. */
    CpuUsageMeterParameterDescriptor (const char* name, std::int32_t multiplier);

    /** The processor's cycles per audio period times the multiplier (0 before the processor
        information is initialised), limited to the 32-bit range. */
    std::int32_t getMaxInt() const override;
    /** False: a measurement, never smoothed towards the engine. */
    bool isEngineSynchronised() const override { return false; }
    /** "cycles". */
    std::string getUnitText() const override;

private:
    std::int32_t multiplier;
};
} // namespace Corvane
