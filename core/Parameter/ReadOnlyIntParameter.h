#pragma once

#include "Parameter/ParameterBaseWithValue.h"

namespace Corvane
{

/** An int32 parameter whose value the instrument sets itself (progress, meters) and clients only
    read and watch. It is not an engine parameter: its changes never go through the engine. */
class ReadOnlyIntParameter : public ParameterBaseWithValue<std::int32_t>
{
};

} // namespace Corvane
