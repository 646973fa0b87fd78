#pragma once

#include "Utility/Uuid.h"

#include <cstdint>
#include <string>

namespace Corvane
{
class BackgroundLoader;
class DynamicObjectPoolManager;
class RecursiveSharedMutex;
class SampleBankManager;
class SampleMemoryPool;
class SampleStartCache;

/** What sample banks, their start caches and the bank manager need of the instrument's system
    root: its object-tree lock, sample memory pool, background loader and idle-object list, the
    product's sample decisions and the sound library's view of the installed banks. The system
    root implements it; the defaults are those of the base product with no sound library. */
class SampleBankOwner
{
public:
    virtual ~SampleBankOwner() = default;

    /** The lock that serialises changes the engine can see. */
    virtual RecursiveSharedMutex& getObjectTreeLock() = 0;

    /** The pool that holds start-cache and precache memory. */
    virtual SampleMemoryPool& getSampleMemoryPool() = 0;

    /** The thread that loads on-demand start caches. */
    virtual BackgroundLoader& getBackgroundLoader() = 0;

    /** The list of idle start caches, from which the least recently used are evicted. */
    virtual DynamicObjectPoolManager& getDynamicObjectPoolManager() = 0;

    /** The registry of installed banks that the owner keeps; null when it keeps none. */
    virtual SampleBankManager* getSampleBankManager() { return nullptr; }

    /** The folder "Collections" of the storage's internal folder. */
    virtual std::string getCollectionsPath() = 0;

    /** Whether banks may be preloaded into sample memory; true in the base product. */
    virtual bool supportsSamplePreload() { return true; }

    /** Whether a bank's 16-bit PCM is stored scrambled; true for every owner but the user. */
    virtual bool isSampleBankPcmScrambled (const Uuid& bankUuid);

    /** Whether a start cache whose last user let go may stay in memory; true in the base product. */
    virtual bool mayStartCacheStayResident (const SampleStartCache& cache, bool force);

    /** Whether the sound library's collection table marks the bank to be preloaded; false
        without a sound library or when the table does not list the bank. */
    virtual bool isSampleCollectionPreloaded (const Uuid& bankUuid);

    /** The single reference UUID of a sound's database record, when the record exists and holds
        exactly one; false without a sound database. By default from the sound library. */
    virtual bool findReferencedUuid (const Uuid& uuid, Uuid& referenced);

    /** The data type, UUID and name of a sound database row; false without a sound database or
        row. By default from the sound library. */
    virtual bool readSoundRecord (std::int64_t rowId, std::int32_t& dataType, Uuid& uuid, std::string& name);

    /** The name of a sound's database record; false without a sound database. By default
        `lookUpSoundName`. */
    virtual bool findSoundName (const Uuid& uuid, std::string& name);

    /** The name in the sound library's row that holds the UUID; false when the library is not
        open or no row holds it. */
    static bool lookUpSoundName (const Uuid& uuid, std::string& name);
};
} // namespace Corvane
