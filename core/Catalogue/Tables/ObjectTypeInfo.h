#pragma once

#include <cstdint>

namespace Corvane
{
/** Names one storable object type of the librarian (0 to 11 shared by every product, 12 to 14 the product's own). */
using ObjectTypeKey = std::int32_t;

/** What the librarian knows about one object type. The texts are constants with static lifetime. */
struct ObjectTypeInfo
{
    /** Long display name of the type. */
    const char* name = "";
    /** Abbreviated name. */
    const char* shortName = "";
    /** Third name of the type. */
    const char* typeName = "";
    /** Fixed attribute, 0 or 1. */
    std::int32_t attribute1 = 0;
    /** Fixed attribute, 0, 1 or 2. */
    std::int32_t attribute2 = 0;
    /** Fixed attribute, 0 or 1. */
    std::int32_t attribute3 = 0;
    /** The ZubiProtocolMessage::SoundDatabase::DataType under which objects of this type are stored. */
    std::int32_t dataType = 0;
    /** For value lanes, the additional type that the sound database keeps; null for every other type. */
    const char* additionalType = nullptr;
};
} // namespace Corvane
