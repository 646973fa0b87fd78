/*
 * Decides which file names and which metadata belong in the user sample bank's folder. The checks
 * rest on one bank identity, the user owner's bank 0: the folder path and the metadata name derive
 * from its UUID, and a metadata buffer is compared with its owner and index.
 */
#include "Server/UserSampleBankFiles.h"

#include "SampleBank/SampleBankMetadata_generated.h"
#include "Utility/ReservedUuid.h"

#include <cstring>

namespace Corvane
{
namespace
{
// As strict as the bank manager's check of a bank found on storage.
constexpr unsigned verifierDepth = 64;
constexpr unsigned verifierTables = 1000000;

Uuid userBank() noexcept { return ReservedUuid::forSampleBank (ReservedUuid::user, 0).toUuid(); }
} // namespace

const std::string& UserSampleBankFiles::folder()
{
    // Worked out on the first call only; the static outlives the call, so a reference can be
    // returned.
    static const auto path = getReservedUuidFolder ("Internal/Collections", userBank());
    return path;
}

bool UserSampleBankFiles::isFileName (const std::string& name)
{
    const auto uuid = Uuid::parseOrNull (name);

    // Spelt as the bank spells its files, so that one file has one name.
    if (uuid.isNull() || uuid.toString() != name || ! isReservedUuid (uuid))
        return false;

    // Rebuilding the UUID from its parts and comparing rejects one with further differences that
    // the getters do not show.
    return uuid == userBank()
        || (ReservedUuid::getKind (uuid) == ReservedUuid::pcmFile && ReservedUuid::getOwner (uuid) == ReservedUuid::user
            && ReservedUuid::getIndex (uuid) == 0 && uuid == ReservedUuid (ReservedUuid::user, ReservedUuid::pcmFile, 0, ReservedUuid::getValue (uuid)).toUuid());
}

bool UserSampleBankFiles::isMetadataName (const std::string& name)
{
    return name == userBank().toString();
}

bool UserSampleBankFiles::namesAnotherBank (const void* bytes, std::size_t size)
{
    // Eight bytes cover the root offset and the identifier, which are both read before the
    // verifier runs.
    if (bytes == nullptr || size < 8 || size > std::size_t (FLATBUFFERS_MAX_BUFFER_SIZE)
        || ! ZubiBankMetadata::SampleBankBufferHasIdentifier (bytes))
        return false;

    const auto* buffer = static_cast<const std::uint8_t*> (bytes);
    const auto rootOffset = flatbuffers::ReadScalar<flatbuffers::uoffset_t> (buffer);

    if (rootOffset == 0 || rootOffset >= 0x80000000u || rootOffset >= size)
        return false;

    flatbuffers::Verifier verifier (buffer, size, verifierDepth, verifierTables, true);

    if (! ZubiBankMetadata::VerifySampleBankBuffer (verifier))
        return false;

    const auto* bank = ZubiBankMetadata::GetSampleBank (bytes);
    // A missing owner counts as another bank. False therefore means either the user bank or bytes
    // that are not valid metadata.
    return bank->owner() == nullptr || std::strcmp (bank->owner()->c_str(), "User") != 0 || bank->index() != 0;
}
} // namespace Corvane
