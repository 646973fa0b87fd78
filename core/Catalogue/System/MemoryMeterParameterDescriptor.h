#pragma once

#include "Catalogue/System/SlotAllocatorMeterParameterDescriptor.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Corvane
{
/** The bytes in use of a sample memory, up to its size. */
class MemoryMeterParameterDescriptor : public SlotAllocatorMeterParameterDescriptor
{
public:
    /** A meter over 0..size bytes (limited to the 32-bit range). */
    MemoryMeterParameterDescriptor (const char* name, std::int64_t size)
        : SlotAllocatorMeterParameterDescriptor (
              name, static_cast<std::int32_t> (std::clamp<std::int64_t> (size, 0, std::numeric_limits<std::int32_t>::max())), "bytes")
    {
    }
};
} // namespace Corvane
