#pragma once

#include "Parameter/Descriptors/IntParameterDescriptor.h"

namespace Corvane
{
/** The user storage left, in kilobytes. */
class AvailableStorageMeterParameterDescriptor : public IntParameterDescriptor
{
public:
    /** Makes a read-only meter from 0 with plain integer texts. */
    explicit AvailableStorageMeterParameterDescriptor (const char* name, std::int32_t maximum) : IntParameterDescriptor (name, nullptr, nullptr), maximum (maximum) {}

    /** The maximum given at construction. */
    std::int32_t getMaxInt() const override { return maximum; }
    /** False: a measurement, never smoothed towards the engine. */
    bool isEngineSynchronised() const override { return false; }
    /** "KB". */
    std::string getUnitText() const override { return "KB"; }

private:
    std::int32_t maximum;
};
} // namespace Corvane
