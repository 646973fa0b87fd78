#pragma once

#include "Parameter/Descriptors/IntParameterDescriptor.h"

namespace Corvane
{
/** The used slots of an allocator (effect slots, patch slots, mixer channels); capacity and unit
    are given by the catalogue. */
class SlotAllocatorMeterParameterDescriptor : public IntParameterDescriptor
{
public:
    /** Makes a read-only meter over 0..capacity with plain integer texts; the unit text is not
        copied and must outlive the descriptor. */
    SlotAllocatorMeterParameterDescriptor (const char* name, std::int32_t capacity, const char* unit)
        : IntParameterDescriptor (name, nullptr, nullptr), capacity (capacity), unit (unit)
    {
    }

    /** The capacity. */
    std::int32_t getMaxInt() const override { return capacity; }
    /** False: a measurement, never smoothed towards the engine. */
    bool isEngineSynchronised() const override { return false; }
    /** The unit given at construction. */
    std::string getUnitText() const override { return unit; }

private:
    std::int32_t capacity;
    const char* unit;
};
} // namespace Corvane
