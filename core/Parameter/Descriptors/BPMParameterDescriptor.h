#pragma once

#include "Parameter/DecimalNumberParameterTextConverter.h"
#include "Parameter/Descriptors/BasicParameterDescriptor.h"

namespace Corvane::BPMParameterDescriptors
{

/** A tempo in hundredths of a bpm, 40.00 to 300.00, shown with two decimals and "bpm". */
class BPMParameterDescriptor : private DecimalNumberParameterTextConverter, public BasicParameterDescriptor
{
public:
    /** Makes a tempo descriptor with its modulation intensity descriptor. */
    explicit BPMParameterDescriptor (const char* name);

    /** "bpm". */
    std::string getUnitText() const override;
    /** 100: one bpm per step. */
    std::int32_t getStepSize() const override;
};

} // namespace Corvane::BPMParameterDescriptors
