#pragma once

#include "Database/SoundDatabaseRecord.pb.h"
#include "Utility/Uuid.h"

#include <cstdint>

namespace Corvane
{
/** The sound library as its users see it: records of the sound database read by row id or by
    UUID. Implemented on the instrument over the sound database and in the editor over the
    instrument connection.

    Stand-in: holds only the record reads the editor's UUID connections need; the sound-library
    issue completes it (views, listeners, import, export, collections). */
class SoundLibraryBase
{
public:
    /** Destroys the library. */
    virtual ~SoundLibraryBase() = default;

    /** Reads the record of a row; false when there is no such row or the read fails. */
    virtual bool readRecord (std::int64_t rowId, ZubiProtocolMessage::SoundDatabase::Record& record) = 0;

    /** Reads the record of the sound with this UUID; false when there is none. */
    virtual bool readRecordByUuid (const Uuid& uuid, ZubiProtocolMessage::SoundDatabase::Record& record) = 0;

    /** The UUID kept in the object information of a row's record; false when the read fails. */
    bool getUuidForRowId (std::int64_t rowId, Uuid& uuid);
};
} // namespace Corvane
