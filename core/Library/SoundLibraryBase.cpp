#include "Library/SoundLibraryBase.h"

namespace Corvane
{
bool SoundLibraryBase::getUuidForRowId (std::int64_t rowId, Uuid& uuid)
{
    ZubiProtocolMessage::SoundDatabase::Record record;

    if (! readRecord (rowId, record))
        return false;

    const auto& bytes = record.info().uuid();
    uuid = Uuid::fromBytes (bytes.data(), bytes.size());
    return true;
}
} // namespace Corvane
