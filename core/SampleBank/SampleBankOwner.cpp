#include "SampleBank/SampleBankOwner.h"

#include "Utility/ReservedUuid.h"

namespace Corvane
{
bool SampleBankOwner::isSampleBankPcmScrambled (const Uuid& bankUuid)
{
    return ReservedUuid::getOwner (bankUuid) != ReservedUuid::user;
}

bool SampleBankOwner::mayStartCacheStayResident (void*, bool) { return true; }

bool SampleBankOwner::isSampleCollectionPreloaded (const Uuid&) { return false; }

bool SampleBankOwner::findReferencedUuid (const Uuid&, Uuid&) { return false; }

bool SampleBankOwner::readSoundRecord (std::int64_t, std::int32_t&, Uuid&, std::string&) { return false; }

bool SampleBankOwner::findSoundName (const Uuid&, std::string&) { return false; }
} // namespace Corvane
