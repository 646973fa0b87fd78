#pragma once

#include "Parameter/Descriptors/BasicParameterDescriptor.h"

namespace Corvane
{

/** The plain integer descriptor of the catalogue: a basic descriptor under its own name. */
class IntegerParameterDescriptor : public BasicParameterDescriptor
{
public:
    using BasicParameterDescriptor::BasicParameterDescriptor;
};

} // namespace Corvane
