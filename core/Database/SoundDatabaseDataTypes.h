#pragma once

#include "Database/SoundDatabase.pb.h"

#include <cstdint>
#include <string_view>

namespace Corvane
{
/** Facts about the kinds of stored object (ZubiProtocolMessage::SoundDatabase::DataType). */
class SoundDatabaseDataTypes
{
public:
    /** The data type that a stored "DataType" number reads back as: itself for 0 to 19,
        DATA_TYPE_UNKNOWN for anything else. */
    static ZubiProtocolMessage::SoundDatabase::DataType fromStoredValue (std::int64_t stored) noexcept;

    /** The extension under which the sound library writes an object of this type
        (".performance" ...); ".corvane" for DATA_TYPE_UNKNOWN and any number outside 1 to 19. */
    static std::string_view getFileExtension (int dataType) noexcept;
};
} // namespace Corvane
