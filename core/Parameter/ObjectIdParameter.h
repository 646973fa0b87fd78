#pragma once

#include "Parameter/ParameterBaseWithValue.h"

namespace Corvane
{
/** A parameter whose value is the 64-bit id of another server object (0: none). */
class ObjectIdParameter : public ParameterBaseWithValue<std::int64_t>
{
public:
    /** The object id. */
    std::int64_t getObjectId() const noexcept { return getStoredValue(); }
};
} // namespace Corvane
