#pragma once

#include "Catalogue/Sequencing/MultiplicativelyModulatedTimeParameterDescriptor.h"

namespace Corvane
{

/** A time whose modulated values are whole quanta: modulated positions are rounded. */
class MultiplicativelyModulatedQuantizedTimeParameterDescriptor : public MultiplicativelyModulatedTimeParameterDescriptor
{
public:
    using MultiplicativelyModulatedTimeParameterDescriptor::MultiplicativelyModulatedTimeParameterDescriptor;

protected:
    /** True. */
    bool roundsModulatedPositions() const override;
};

} // namespace Corvane
