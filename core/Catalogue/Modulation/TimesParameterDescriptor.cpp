#include "Catalogue/Modulation/TimesParameterDescriptor.h"

#include "Parameter/ScaledFloatParameterStorageConverter.h"

namespace Corvane::BPMParameterDescriptors
{

TimesParameterDescriptor::TimesParameterDescriptor (const char* descriptorName, std::int32_t minimum, std::int32_t maximum,
                                                    bool modulatable, bool engineSynchronised)
    : BasicParameterDescriptor (descriptorName, minimum, maximum, nullptr, NUMERIC_INT,
                                &ScaledFloatParameterStorageConverter<1>::getInstance(), modulatable, engineSynchronised)
{
}

} // namespace Corvane::BPMParameterDescriptors
