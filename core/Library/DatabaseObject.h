#pragma once

#include "Utility/Uuid.h"

#include <array>
#include <cstdint>
#include <string>

namespace Corvane
{
/** Binds an object of class `Base` (a server object) to the sound database: its data types and
    the identity of the sound it was copied from.

    Stand-in: keeps the identity bytes it was given and answers its data types; the sound library
    completes it with the row look-up, object information and name mirroring. */
template <typename Base>
class DatabaseObject : public Base
{
public:
    using Base::Base;

    /** The object's data types, ending in 0. */
    const std::int32_t* getDatabaseDataTypes() const override { return dataTypes.data(); }

    /** Sets the data type of the object. */
    void setDatabaseDataType (std::int32_t type) noexcept { dataTypes[0] = type; }

    /** Writes the identity as 16 bytes when there is one; leaves `bytes` untouched otherwise. */
    void getUuidBytes (std::string& bytes) const
    {
        if (! identity.isNull())
            bytes.assign (reinterpret_cast<const char*> (identity.getBytes().data()), identity.getBytes().size());
    }

    /** Takes 16 bytes as the identity; any other length clears it. */
    void setUuid (const std::string& bytes) { identity = Uuid::fromBytes (bytes.data(), bytes.size()); }

    /** The identity, null when there is none. */
    const Uuid& getDatabaseUuid() const noexcept { return identity; }

private:
    std::array<std::int32_t, 2> dataTypes { 0, 0 };
    Uuid identity;
};
} // namespace Corvane
