#pragma once

#include "Container/ListenerList.h"
#include "SampleBank/SampleBankBase.h"
#include "SampleBank/SampleBankMetadata.h"
#include "Thread/LockRank.h"
#include "Utility/Uuid.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Corvane
{
class SampleBankFlat;
class SampleBankOwner;

/** The registry of the sample banks installed on the instrument's storage, keyed by owner byte
    and index. At start it finds every bank metadata file below the collections folder, verifies
    and checks each bank, and registers the good ones; players, the sound library and the bank
    transfer reach banks through it. Listeners hear before and after a bank leaves the registry.

    It holds each registered bank by a counted reference and hands out more: whatever keeps a
    multisample (a velocity zone, a step) keeps the reference `holdMultiSample` answers, so that
    a bank replaced or removed here goes only once the last of them has let go (see
    SampleBankBase). Its lock guards the map alone: it ranks with the pools' short locks, after
    the tree and the library's write lock (Thread/LockRank.h), and nothing is taken while it is
    held, so a bank is found from under any other lock. */
class SampleBankManager
{
public:
    /** Hears of banks that go. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The bank is about to be deleted: stop using it now. */
        virtual void sampleBankWillBeRemoved (SampleBankManager&, const Uuid& bankUuid) { (void) bankUuid; }
        /** The bank has been deleted. */
        virtual void sampleBankRemoved (SampleBankManager&, const Uuid& bankUuid) { (void) bankUuid; }
    };

    /** An empty registry of this owner. */
    explicit SampleBankManager (SampleBankOwner& owner);
    /** Lets go of every bank without notifying. */
    virtual ~SampleBankManager();

    SampleBankManager (const SampleBankManager&) = delete;
    SampleBankManager& operator= (const SampleBankManager&) = delete;

    /** Scans the "Sample" folder of the owner's collections folder. */
    void Initialize();
    /** Opens every bank metadata file found at any depth below the folder; false when the walk failed. */
    bool scanFolder (const std::string& folder);
    /** Verifies a metadata file, builds its bank and registers it when its files are present. */
    bool openSampleBankFile (const std::string& path);
    /** Opens the bank of this owner byte and index from its place in the collections folder. */
    bool loadSampleBank (std::uint8_t owner, std::uint16_t index);
    /** A verified bank of this metadata file whose PCM files lie in `folder`, neither checked
        nor registered; null on failure. */
    std::unique_ptr<SampleBankFlat> importSampleBankFile (const std::string& path, const std::string& folder);

    /** Whether the file is a combined bank file (its layout reads). */
    static bool isCombinedBankFile (const std::string& path);
    /** Reads a combined bank file as the bank of this owner byte and index and registers it;
        null (nothing registered) when the file is not a good combined bank. */
    SampleBankFlat* loadCombinedBankFile (const std::string& path, std::uint16_t index, std::uint8_t ownerByte);

    /** Registers a bank under its key in place of one that is there, which is let go between
        the two notices (notify, let go, notify). The listeners are told with the registry
        unlocked, and find the new bank already: what resolves again reaches it. */
    void registerSampleBank (std::int32_t key, std::shared_ptr<SampleBankBase> bank);
    /** Removes the bank of a key (notify, let go, notify, with the registry unlocked); nothing for
        an absent key. */
    void removeSampleBank (std::int32_t key);
    /** The registered bank of a UUID (resolved as getSampleBankUuid does), held; or null. */
    std::shared_ptr<SampleBankBase> holdSampleBank (const Uuid& uuid);
    /** The multisample a multisample UUID names in a registered bank, holding its bank; or null. */
    std::shared_ptr<MultiSampleBase> holdMultiSample (const Uuid& multiSampleUuid);
    /** The registered bank of a UUID, for a caller that keeps nothing of it; or null. */
    SampleBankBase* findSampleBank (const Uuid& uuid) { return holdSampleBank (uuid).get(); }
    /** The multisample of a UUID, for a caller that keeps nothing of it; or null. */
    MultiSampleBase* findMultiSample (const Uuid& multiSampleUuid) { return holdMultiSample (multiSampleUuid).get(); }
    /** A reserved UUID unchanged; else the single reference of its database record; else the
        tag letters and twelve zero bytes. */
    Uuid getSampleBankUuid (const Uuid& uuid);
    /** Whether a bank is registered under the key. */
    bool hasSampleBank (std::int32_t key);
    /** The registered keys in order. */
    std::vector<std::int32_t> getKeys();

    /** Opens every bank's PCM files, in key order, until cancelled, with the registry let go. */
    void OpenAllPcmFiles (SampleBankBase::Progress* progress, std::int64_t step, const std::atomic<bool>* cancel);
    /** The sum of the banks' PCM file slots. */
    int getNumPcmFiles();
    /** A bank's memory need (its precache PCM length); 0 without preloading or bank. */
    std::int32_t getSampleBankPcmSize (const Uuid& uuid);
    /** The memory need of the banks listed for preloading and not yet preloaded. */
    std::int64_t getPendingPreloadSize();
    /** Preloads the banks listed for preloading, in key order, until cancelled. */
    void preloadSampleBanks (SampleBankBase::Progress* progress, const std::atomic<bool>* cancel);
    /** Loads the sound data of one collection's bank into sample memory when it waits for its
        preload; false once cancelled. */
    bool loadSoundData (const Uuid& collection, SampleBankBase::Progress* progress, const std::atomic<bool>* cancel);
    /** Pool capacity minus the counted PCM sizes minus 2,000,000 bytes, never below 0. */
    std::int32_t getFreeSampleMemory();
    /** The bytes of the bank's folder below the collections folder; pcmSize gets its precache PCM length. */
    static std::int64_t getSampleBankStorageSize (const std::string& collectionsPath, const Uuid& bankUuid, std::int32_t& pcmSize);

    /** Adds a listener once. */
    void addListener (Listener* listener);
    /** Removes a listener (safely during a notification). */
    void removeListener (Listener* listener);

private:
    void retireOutsideLock (std::int32_t key, std::shared_ptr<SampleBankBase> old);
    std::shared_ptr<SampleBankBase> holdBankOfKey (std::int32_t key);
    std::vector<std::shared_ptr<SampleBankBase>> holdAll();
    std::int32_t getPcmSize (SampleBankBase& bank);
    bool isPendingPreload (SampleBankBase& bank);

    SampleBankOwner& owner;
    RankedMutex<std::mutex> mutex { LockRank::pool, "sample bank registry" };
    std::map<std::int32_t, std::shared_ptr<SampleBankBase>> banks;
    ListenerList<Listener> listeners;
};
} // namespace Corvane
