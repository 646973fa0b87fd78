#pragma once

#include "Catalogue/Modulation/LinearFrequencyParameterDescriptor.h"

namespace Corvane
{

/** A frequency in whole hertz moved a hundred hertz at a time. */
class FrequencyParameterDescriptor : public LinearFrequencyParameterDescriptor<1>
{
public:
    /** Makes a frequency over `minimumHz`..`maximumHz`. */
    FrequencyParameterDescriptor (const char* name, float minimumHz, float maximumHz, bool modulatable);

    /** 100. */
    std::int32_t getStepSize() const override;
};

} // namespace Corvane
