#include "Catalogue/System/CpuUsageMeterParameterDescriptor.h"

#include "Thread/CpuInfo.h"

#include <algorithm>
#include <limits>

namespace Corvane
{
CpuUsageMeterParameterDescriptor::CpuUsageMeterParameterDescriptor (const char* descriptorName, std::int32_t factor)
    : IntParameterDescriptor (descriptorName, nullptr, nullptr), multiplier (factor)
{
}

std::int32_t CpuUsageMeterParameterDescriptor::getMaxInt() const
{
    const auto cycles = static_cast<long double> (CpuInfo::getInstance().getCyclesPerPeriod()) * multiplier;
    return static_cast<std::int32_t> (std::clamp<long double> (cycles, 0, std::numeric_limits<std::int32_t>::max()));
}

std::string CpuUsageMeterParameterDescriptor::getUnitText() const { return "cycles"; }
} // namespace Corvane
