/*
 * Sets up a tempo parameter by acting as its own text converter: each constructor passes this
 * object's converter base to the descriptor base. Text and storage both use a scale of 100, so
 * 12000 is shown as "120.00".
 */
#include "Parameter/Descriptors/BPMParameterDescriptor.h"

#include "Parameter/ScaledFloatParameterStorageConverter.h"

namespace Corvane::BPMParameterDescriptors
{

// The converter is the first base class and so is already constructed when its pointer is passed
// on; keep that base order.
BPMParameterDescriptor::BPMParameterDescriptor (const char* descriptorName)
    : DecimalNumberParameterTextConverter (100, false),
      BasicParameterDescriptor (descriptorName, 4000, 30000, static_cast<const DecimalNumberParameterTextConverter*> (this),
                                NUMERIC_INT, &ScaledFloatParameterStorageConverter<100>::getInstance(), true, false)
{
}

BPMParameterDescriptor::BPMParameterDescriptor (const char* descriptorName, std::int32_t minimum, std::int32_t maximum, bool modulatable)
    : DecimalNumberParameterTextConverter (100, false),
      BasicParameterDescriptor (descriptorName, minimum, maximum, static_cast<const DecimalNumberParameterTextConverter*> (this),
                                NUMERIC_INT, &ScaledFloatParameterStorageConverter<100>::getInstance(), modulatable, false)
{
}

std::string BPMParameterDescriptor::getUnitText() const { return "bpm"; }
std::int32_t BPMParameterDescriptor::getStepSize() const { return 100; }

} // namespace Corvane::BPMParameterDescriptors
