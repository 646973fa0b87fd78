#pragma once

#include "Parameter/ParameterBaseWithValue.h"

namespace Corvane
{

/** A parameter whose value is a UUID, for example the id of a sound-database record. Storing a
    value that is not a UUID stores the null UUID. */
class UuidParameter : public ParameterBaseWithValue<Uuid>
{
public:
    /** Makes an uninitialised parameter holding the null UUID. */
    UuidParameter() = default;

    /** The stored UUID. */
    const Uuid& getUuid() const noexcept { return value; }
};

} // namespace Corvane
