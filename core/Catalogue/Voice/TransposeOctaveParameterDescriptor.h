#pragma once

#include "Parameter/Descriptors/IntegerParameterDescriptor.h"

namespace Corvane::PitchModParamDescriptors
{

/** A transposition in whole octaves, shown with its sign. */
class TransposeOctaveParameterDescriptor : public IntegerParameterDescriptor
{
public:
    /** Makes an octave transposition over `minimum`..`maximum`. */
    TransposeOctaveParameterDescriptor (const char* name, std::int32_t minimum, std::int32_t maximum, bool modulatable,
                                        bool engineSynchronised);

    /** "octaves". */
    std::string getUnitText() const override;
};

} // namespace Corvane::PitchModParamDescriptors
