#pragma once

#include "Catalogue/Sequencing/MultiplicativelyModulatedQuantizedTimeParameterDescriptor.h"

namespace Corvane
{

/** A quantized time counted in sub-rate ticks, whose modulated position comes from the sub-rate value. */
class SubRateMultiplicativelyModulatedQuantizedTimeParameterDescriptor : public MultiplicativelyModulatedQuantizedTimeParameterDescriptor
{
public:
    using MultiplicativelyModulatedQuantizedTimeParameterDescriptor::MultiplicativelyModulatedQuantizedTimeParameterDescriptor;
};

} // namespace Corvane
