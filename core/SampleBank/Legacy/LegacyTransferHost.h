#pragma once

#include "Utility/Uuid.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane
{
class SampleBankOwner;

/** What the legacy transfer service needs of the instrument: its sample banks, the sound
    library's records and notices, the current performance and the voices. The system root's
    side implements it; tests implement it over a folder. */
class LegacyTransferHost
{
public:
    /** A database transaction: commits on destruction when `commit` is set, else rolls back. */
    struct Transaction
    {
        virtual ~Transaction() = default;
        /** Set when the guarded work succeeded. */
        bool commit = false;
    };

    virtual ~LegacyTransferHost() = default;

    /** The owner of the banks: its object-tree lock, collections folder and bank manager. */
    virtual SampleBankOwner& getSampleBankOwner() = 0;
    /** The storage's internal folder (where the older instrument's metadata lies). */
    virtual std::string getInternalPath() = 0;
    /** The file path of a reserved UUID (a bank's metadata file). */
    virtual std::string getFilePathForUuid (const Uuid& uuid) = 0;
    /** Waits until the database commits made on the calling thread are on the disk; false when
        their sync failed, which took them back. */
    virtual bool waitForDurableCommits() { return true; }

    /** Begins one transaction of the sound database. */
    virtual std::unique_ptr<Transaction> beginTransaction() = 0;
    /** The row id of the record holding the UUID; 0 when none. */
    virtual std::int64_t findRowId (const Uuid& uuid) = 0;
    /** Writes a multisample record (row id 0 inserts); answers its row id, 0 on failure. */
    virtual std::int64_t writeMultiSampleRecord (std::int64_t rowId, const Uuid& uuid, const std::string& name,
                                                 const std::string& bankName, std::int32_t index) = 0;
    /** Deletes a record. */
    virtual void deleteRow (std::int64_t rowId) = 0;
    /** Tells the sound library's listeners of added sounds. */
    virtual void notifySoundsAdded (const std::vector<std::int64_t>& rowIds) = 0;
    /** Tells them of changed sounds. */
    virtual void notifySoundsChanged (const std::vector<std::int64_t>& rowIds) = 0;
    /** Tells them of removed sounds. */
    virtual void notifySoundsRemoved (const std::vector<std::int64_t>& rowIds) = 0;

    /** Removes an installed bank: its folder of files, its records and its manager entry. False
        when that could not be made durable; a saved bank is then as it was, where that can be,
        while one never saved goes all the same (nothing of it was ever confirmed). */
    virtual bool removeSampleCollection (const Uuid& bankUuid, bool saved) = 0;
    /** Registers a loaded bank with the sound library as a sample collection and tells its listeners. */
    virtual void addSampleCollection (const Uuid& bankUuid) = 0;

    /** Sets every multisample selector of the current performance to the multisample and every
        stereo channel select to 0; the caller holds the object-tree write lock. */
    virtual void selectMultiSample (const Uuid& multiSampleUuid) = 0;
    /** Releases the voices and lets the active patches detach and re-attach their sample data;
        the caller holds the object-tree write lock. */
    virtual void detachSampleData() = 0;
};
} // namespace Corvane
