#pragma once

#include "Database/SoundDatabase.h"
#include "Database/SoundDatabaseRecord.pb.h"
#include "Database/SqlText.h"
#include "File/FileSystem.h"
#include "Library/ClientSoundWrite.h"
#include "Library/LibraryRoot.h"
#include "Library/ReplacingFile.h"
#include "Library/SoundLibrary.h"
#include "Object/ProductContext.h"
#include "Object/RecursiveSharedMutex.h"
#include "Object/ServerObject.h"
#include "Object/StoredObjectWrite.h"
#include "Storage/ObjectFile.h"
#include "Undo/CopyFromDatabaseAction.h"
#include "Undo/UndoManagerBase.h"
#include "Utility/ReservedUuid.h"

#include <Poco/Data/SQLite/SQLiteException.h>
#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/UUIDGenerator.h>

#include <atomic>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace Corvane
{
/** Makes a server-side model class storable in the sound library: it keeps a copy of the
    object's row of the sound database, the identity of the row it was last copied from, writes
    the object to its row and its stored file, copies a row back (undoably for a user), mirrors
    the "Name" child into the row's name, and, as a library listener, follows changes that others
    make to its own row.

    Two identities: the own row (`getDatabaseId`, `getObjectUuid`) and the copied-from row
    (`getLoadedRowId`, `getLoadedUuid`). An object that `tracksDatabaseRow` is its row; every other
    object is a copy, which after a write to a new row keeps that row only as its copied-from row. */
template <typename T>
class DatabaseObject : public T, public SoundLibraryBase::Listener
{
public:
    using Record = ZubiProtocolMessage::SoundDatabase::Record;
    using ObjectInfo = ZubiProtocolMessage::ObjectInfo;

    /** Builds T with these arguments; no identity, not listening to the library. */
    template <typename... Args>
    explicit DatabaseObject (Args&&... args) : T (std::forward<Args> (args)...)
    {
    }

    /** Leaves the library's listener list when it joined it. */
    ~DatabaseObject() override
    {
        if (isListening)
            if (auto* library = SoundLibrary::getInstanceIfCreated())
                library->removeListener (this);
    }

    //==============================================================================
    /** The cached object information (a copy shows its copied-from row's current information the
        first time it is asked). */
    ObjectInfo* getObjectInfo() override
    {
        refreshCopiedInfoOnFirstUse();
        // Readers that share the tree lock ask at once; the first one makes the information.
        std::lock_guard lock (databaseMutex);
        return databaseRecord.mutable_info();
    }

    /** A copy of the cached information, made under the mutex that the library's listeners
        change it under: they do so without the tree lock, while readers share it. */
    bool copyObjectInfo (ObjectInfo& into) override
    {
        refreshCopiedInfoOnFirstUse();
        std::lock_guard lock (databaseMutex);
        into = databaseRecord.info();
        return true;
    }

    /** Replaces the cached information except its UUID, and applies its name. */
    void setObjectInfo (const ObjectInfo& info) override
    {
        {
            std::lock_guard lock (databaseMutex);
            const auto uuidBytes = databaseRecord.info().uuid();
            auto* cached = databaseRecord.mutable_info();
            cached->Clear();
            cached->MergeFrom (info);
            cached->set_uuid (uuidBytes);
        }
        applyNameFromInfo();
        this->notifyInfoChanged();
    }

    /** The UUID of the own row; null when the object has none. */
    Uuid getObjectUuid() const override
    {
        const auto& bytes = databaseRecord.info().uuid();
        return Uuid::fromBytes (bytes.data(), bytes.size());
    }

    /** The own row id; 0 when none. */
    std::int64_t getDatabaseId() const override { return databaseRecord.id(); }
    /** The UUID of the row last copied from. */
    Uuid getLoadedUuid() const override { return loadedUuid; }
    /** The id of the row last copied from. */
    std::int64_t getLoadedRowId() const override { return loadedRowId; }

    /** Sets the copied-from identity from a UUID; its row id stays when no row holds the UUID. */
    void setDatabaseUuid (const Uuid& uuid) override
    {
        loadedUuid = uuid;
        loadedRowId = findRowId (uuid, loadedRowId);
    }

    /** Writes the object's row (0: a new one, or the row of `newUuid` when one holds it) and its
        stored file, tells the library and answers the row id written, once the commit is on the
        disk. Stamps are the time in seconds when the product wants them, else 0. When the stored
        file cannot be written or the commit's sync fails the answer is 0: no row is written (or
        it was taken back), nobody is told and the object keeps its identity. It holds the tree's
        lock throughout: a writer that must not wait for the syncs with it uses
        `beginWriteToDatabase` and the write's steps. */
    std::int64_t writeToDatabase (std::int64_t rowId, const Uuid* newUuid) override
    {
        std::optional<RecursiveSharedMutex::ScopedWriteLock> treeLock;
        if (auto* product = this->getProduct())
            treeLock.emplace (product->getObjectTreeLock());
        auto write = beginWriteToDatabase (rowId, newUuid);
        if (write == nullptr)
            return 0;
        const bool committed = write->commit();
        return write->finish (committed, true);
    }

    /** The first step of `writeToDatabase`, under the tree's lock: the row the object will have
        is made aside (the object keeps its identity until `finish`) and the object is written to
        memory, which `commit` writes to a temporary file beside its stored file. Null when there
        is no database or the object cannot be written. */
    std::unique_ptr<StoredObjectWrite> beginWriteToDatabase (std::int64_t rowId, const Uuid* newUuid) override
    {
        auto* library = SoundLibrary::getInstance();
        auto* database = library->getDatabase();
        if (database == nullptr)
            return nullptr;

        auto write = std::make_unique<Write> (*this, *library);
        auto& record = write->record;
        {
            // The library's listeners change the record under its mutex, without the tree lock.
            std::lock_guard lock (databaseMutex);
            record = databaseRecord;
            write->nameAtBegin = record.info().name();
            if (rowId == 0 && newUuid != nullptr)
                rowId = findRowId (*newUuid, 0);
            write->rowId = rowId;

            if (rowId == 0 && newUuid == nullptr)
            {
                setUuidOf (record, makeTimeBasedUuid());
                record.set_id (0);
            }
            else
            {
                record.set_id (rowId);
                if (newUuid != nullptr && ! newUuid->isNull())
                    setUuidOf (record, *newUuid);
                else if (newUuid != nullptr || uuidOf (record).isNull())
                {
                    auto chosen = rowId != 0 ? uuidOfRow (*database, rowId) : Uuid();
                    setUuidOf (record, chosen.isNull() ? makeTimeBasedUuid() : chosen);
                }
                // Written over another stored row, the object takes that row's identity: with its
                // own, two rows would name one stored file, and deleting one would empty the other.
                else if (const auto held = uuidOfRow (*database, rowId); ! held.isNull() && held != uuidOf (record))
                {
                    setUuidOf (record, held);
                }
            }

            const auto stamp = timeStamp();
            auto& info = *record.mutable_info();
            // A new row is its saver's, whatever the row it was copied from may be.
            if (rowId == 0)
                info.set_write_protected (false);
            if (rowId == 0 || (info.created_unix_time() == 0 && stamp != 0))
                info.set_created_unix_time (stamp);
            if (rowId == 0 || stamp != 0)
            {
                info.set_last_modified_unix_time (stamp);
                info.set_last_accessed_unix_time (stamp);
            }

            const auto* types = this->getDatabaseDataTypes();
            record.set_data_type (static_cast<ZubiProtocolMessage::SoundDatabase::DataType> (types != nullptr ? types[0] : 0));
            fillDatabaseInfo (info);
        }

        // Only the bytes are made here, under the tree's lock; the commit writes them to the file,
        // holding none.
        write->targetPath = library->getFilePathForUuid (uuidOf (record));
        if (write->targetPath.empty() || ! ObjectFile::writeToBuffer (*this, write->bytes, &record.info()))
            return nullptr;
        return write;
    }

    /** Copies a row into the object: a user's copy (`applyDirectly` false) through the undo
        manager, any other with engine safety. False when no row has the id. */
    bool copyFromDatabase (std::int64_t rowId, bool applyDirectly) override
    {
        if (! applyDirectly)
        {
            auto* undoManager = this->getUndoManager();
            return undoManager != nullptr && undoManager->perform (createCopyFromDatabaseAction (rowId), {});
        }

        bool result = false;
        this->runWithEngineSafety ([&] { result = loadFromDatabase (rowId, rowId == databaseRecord.id()); });
        return result;
    }

    /** Mirrors the child "Name" into the cached information's name (the row keeps its name until
        the next write). */
    void childValueChanged (Object* child, std::int32_t changeType) override
    {
        T::childValueChanged (child, changeType);
        if (child == nullptr || std::strcmp (child->getName(), "Name") != 0)
            return;
        const auto value = child->getValue();
        {
            std::lock_guard lock (databaseMutex);
            databaseRecord.mutable_info()->set_name (value.isText() ? std::string (value.getTextView()) : std::string());
        }
        this->notifyInfoChanged();
    }

    //==============================================================================
    /** Called during a write with the cached information; nothing by default. */
    virtual void fillDatabaseInfo (ObjectInfo& info) { (void) info; }
    /** Whether the object is its row (true) or a copy of one (false, the default). */
    virtual bool tracksDatabaseRow() const { return false; }
    /** Sets the own row id; no lock, no notification. */
    virtual void setDatabaseId (std::int64_t rowId) { databaseRecord.set_id (rowId); }

    /** Reads a row (and its stored file, or its item of a collection file) into the object;
        `ownRow` when the row is the object's own. False when there is no such row or the file
        cannot be read. */
    virtual bool loadFromDatabase (std::int64_t rowId, bool ownRow)
    {
        StateRestorer restorer (databaseState, databaseLoading);
        auto* library = SoundLibrary::getInstance();
        auto* database = library->getDatabase();
        if (database == nullptr)
            return false;

        bool identityChanged = false;
        Uuid rowUuid;
        {
            std::lock_guard lock (databaseMutex);
            const auto ownId = databaseRecord.id();
            const auto ownUuidBytes = databaseRecord.info().uuid();
            if (! database->readRecordWhereInt (0, rowId, databaseRecord))
                return false;

            const auto& bytes = databaseRecord.info().uuid();
            rowUuid = Uuid::fromBytes (bytes.data(), bytes.size());
            if (! ownRow)
            {
                databaseRecord.mutable_info()->set_uuid (ownUuidBytes);
                databaseRecord.set_id (ownId);
                if (rowId != loadedRowId)
                {
                    loadedUuid = rowUuid;
                    loadedRowId = rowId;
                    identityChanged = true;
                }
            }
        }
        this->notifyInfoChanged();
        startListening();

        bool result = false;
        const auto path = library->getFilePathForUuid (rowUuid);
        if (fileExists (path))
        {
            const auto name = databaseRecord.info().name();
            result = ObjectFile::readFromFile (*this, path, nullptr);
            if (result)
            {
                databaseRecord.mutable_info()->set_name (name);
                applyNameFromInfo();
            }
        }
        else if (isReservedUuid (rowUuid))
        {
            auto bytes = rowUuid.getBytes();
            const auto itemIndex = static_cast<std::int32_t> (std::uint32_t (bytes[12]) | (std::uint32_t (bytes[13]) << 8)
                                                              | (std::uint32_t (bytes[14]) << 16) | (std::uint32_t (bytes[15]) << 24));
            bytes[12] = bytes[13] = bytes[14] = bytes[15] = 0xFF;
            const auto collectionPath = library->getFilePathForUuid (Uuid (bytes));
            if (fileExists (collectionPath))
                result = ObjectFile::readFromCollectionFile (*this, collectionPath, 0, itemIndex, nullptr);
        }

        if (result && identityChanged)
        {
            std::optional<RecursiveSharedMutex::ScopedWriteLock> treeLock;
            if (auto* product = this->getProduct())
                treeLock.emplace (product->getObjectTreeLock());
            this->notifyDatabaseIdChanged();
        }
        return result;
    }

    /** Hook after a write changed the row id; nothing by default. */
    virtual void databaseIdChanged (std::int64_t oldId, std::int64_t newId) { (void) oldId; (void) newId; }

    /** Hook at the end of a write whose commit is on the disk, under the tree's lock; nothing by default. */
    virtual void writtenToDatabase() {}

    /** The undoable copy of a row into this object. */
    virtual std::unique_ptr<UndoableAction> createCopyFromDatabaseAction (std::int64_t rowId)
    {
        return std::make_unique<CopyFromDatabaseAction> (*this, rowId);
    }

    //==============================================================================
    /** A tracking object takes the new information and name of its own row when others change it. */
    void soundsChanged (SoundLibraryBase&, const SoundLibraryBase::RowIdSet& rowIds) override
    {
        const auto ownId = getDatabaseId();
        if (databaseState == databaseWriting || ! isListening || ! tracksDatabaseRow() || ownId == 0 || ! rowIds.contains (ownId))
            return;
        refreshInfoFromDatabase (ownId);
        applyNameFromInfo();
        this->notifyInfoChanged();
    }

    /** The library is going (at shutdown): the next use joins the library that follows it. */
    void soundLibraryDeleted (SoundLibraryBase&) override { isListening = false; }

    /** The copied-from identity from stored bytes (ignored while a load runs); bytes that are not
        a UUID clear it. */
    void setUuid (const std::string& bytes)
    {
        if (databaseState == databaseLoading)
            return;
        const auto previousRowId = loadedRowId;
        if (bytes.size() == Uuid::size)
        {
            loadedUuid = Uuid::fromBytes (bytes.data(), bytes.size());
            loadedRowId = findRowId (loadedUuid, loadedRowId);
        }
        else
        {
            loadedUuid = Uuid();
            loadedRowId = 0;
        }
        if (loadedRowId != previousRowId)
        {
            std::optional<RecursiveSharedMutex::ScopedWriteLock> treeLock;
            if (auto* product = this->getProduct())
                treeLock.emplace (product->getObjectTreeLock());
            this->notifyDatabaseIdChanged();
        }
    }

    /** The copied-from UUID's 16 bytes; untouched without one. A UUID whose row this database
        lacks is kept too, so that a sound read and written again without its row loses nothing. */
    void getUuidBytes (std::string& bytes) const
    {
        if (loadedUuid.isNull())
            return;
        bytes = std::string (reinterpret_cast<const char*> (loadedUuid.getBytes().data()), Uuid::size);
    }

    /** The object's data types, ending in 0: the one `setDatabaseDataType` gave, else the base's. */
    const std::int32_t* getDatabaseDataTypes() const override
    {
        return ownDataTypes[0] != 0 ? ownDataTypes.data() : T::getDatabaseDataTypes();
    }

    /** Gives the object one data type of its own. */
    void setDatabaseDataType (std::int32_t type) noexcept { ownDataTypes[0] = type; }

    /** Takes the information of a row, keeping the own UUID; nothing when there is no such row. */
    void refreshInfoFromDatabase (std::int64_t rowId)
    {
        auto* database = SoundLibrary::getInstance()->getDatabase();
        Record fresh;
        if (database == nullptr || ! database->readRecordWhereInt (0, rowId, fresh))
            return;
        std::lock_guard lock (databaseMutex);
        auto uuidBytes = databaseRecord.info().uuid();
        databaseRecord.mutable_info()->Swap (fresh.mutable_info());
        databaseRecord.mutable_info()->set_uuid (std::move (uuidBytes));
    }

    /** Sets the child "Name" (when there is one) to the information's name, applied directly. */
    void applyNameFromInfo()
    {
        if (auto* nameChild = this->getChildByName ("Name"))
            nameChild->setValue (Value::makeText (databaseRecord.info().name()), ChangeType::direct);
    }

    /** Takes the current information and name of the own row and tells the listeners. */
    void reloadInfoFromOwnRow()
    {
        if (getDatabaseId() == 0)
            return;
        refreshInfoFromDatabase (getDatabaseId());
        applyNameFromInfo();
        this->notifyInfoChanged();
    }

    /** Whether the object is registered with the library. */
    bool isListeningToLibrary() const noexcept { return isListening; }

protected:
    /** What the object does with the database right now. */
    enum DatabaseState : std::int32_t
    {
        databaseIdle = 0,
        databaseWriting = 1,
        databaseLoading = 2
    };

    /** The state: writing or loading while those run. */
    DatabaseState getDatabaseState() const noexcept { return databaseState; }

    /** Sets the copied-from identity directly (a load that settles it itself). */
    void setLoadedIdentity (const Uuid& uuid, std::int64_t rowId)
    {
        loadedUuid = uuid;
        loadedRowId = rowId;
    }

private:
    std::array<std::int32_t, 2> ownDataTypes { 0, 0 };
    Record databaseRecord;
    Uuid loadedUuid;
    std::int64_t loadedRowId = 0;
    bool isListening = false;
    // Set by whichever thread loads or writes, read by the library's notifications on others.
    std::atomic<DatabaseState> databaseState { databaseIdle };
    std::mutex databaseMutex;

    /** A write begun by `beginWriteToDatabase`: the row as it will be, and its staged file. */
    class Write : public StoredObjectWrite
    {
    public:
        Write (DatabaseObject& writtenObject, SoundLibrary& writtenLibrary)
            : owner (writtenObject), library (writtenLibrary), entryState (writtenObject.databaseState.exchange (databaseWriting))
        {
        }

        bool commit() override
        {
            auto* database = library.getDatabase();
            if (database == nullptr)
                return false;
            // The file goes to a temporary beside its place first and takes that place once the row
            // is committed: a failed write or commit leaves no row and the old file, and a kill at
            // any moment leaves a committed row only with its whole file, which the start puts in place.
            auto file = std::make_unique<ReplacingFile> (targetPath);
            if (! file->write (bytes))
                return false;
            std::string().swap (bytes);
            library.stageStoredFile (std::move (file), staged);
            try
            {
                auto* client = ClientSoundWrite::current();
                const bool committed = library.writeWithStoredFiles (
                    [&] {
                        // Who holds the UUID is read again in the write's turn: another write may have
                        // taken it since the row was chosen, and two rows of one UUID would share a file.
                        if (const auto holder = findRowId (uuidOf (record), 0); holder != 0 && holder != record.id())
                        {
                            if (record.id() != 0)
                                return false;
                            record.set_id (holder);
                            rowId = holder;
                        }
                        // The record's type, set when the write began: the object may be gone by now.
                        if (client != nullptr && ! library.mayClientWriteSound (record.data_type(), record.id(), uuidOf (record)))
                        {
                            client->refuse();
                            return false;
                        }
                        try
                        {
                            database->writeRecord (record);
                        }
                        catch (const Poco::Data::SQLite::ConstraintViolationException&)
                        {
                            return false;
                        }
                        if (record.id() == 0)
                            record.set_id (database->getLastInsertRowId());
                        return true;
                    },
                    staged);
                // A commit whose sync failed was taken back in the wait.
                return SoundLibrary::waitForDurableCommits() && committed;
            }
            catch (const std::exception& error)
            {
                std::cerr << "Sound library: an object is not written: " << error.what() << "\n";
                SoundLibrary::waitForDurableCommits();
                return false;
            }
        }

        std::int64_t finish (bool committed, bool objectAlive) override
        {
            const auto result = committed ? record.id() : 0;
            if (objectAlive && committed)
                owner.takeWrittenRecord (record, nameAtBegin);
            // The library's listeners hear of the row only once its commit is on the disk.
            if (committed)
            {
                if (rowId != 0)
                    library.notifySoundChanged (result);
                else
                    library.notifySoundAdded (result);
            }
            if (objectAlive)
            {
                if (committed)
                    owner.startListening();
                owner.databaseState = entryState;
                if (committed)
                    owner.writtenToDatabase();
            }
            return result;
        }

        ServerObject& getObject() const override { return owner; }

        std::int64_t getObjectId() const override { return owner.Object::getId(); }

        /** The row to write, with the identity the object takes once it is on the disk. */
        Record record;
        /** The row asked for (or the one holding the UUID asked for); 0 for a new row. */
        std::int64_t rowId = 0;
        /** The cached name when the write began. */
        std::string nameAtBegin;
        /** The stored file's place, and the object's bytes to write there. */
        std::string targetPath, bytes;
        /** The stored file, beside its place. */
        StoredFileLedger::Batch staged;

    private:
        DatabaseObject& owner;
        SoundLibrary& library;
        const DatabaseState entryState;
    };

    /** Takes the identity and information of a row whose commit is on the disk. */
    void takeWrittenRecord (const Record& written, const std::string& nameAtBegin)
    {
        std::int64_t oldId = 0;
        {
            std::lock_guard lock (databaseMutex);
            oldId = databaseRecord.id();
            // A name given while the write waited stays in the information; the row keeps the one written.
            auto name = databaseRecord.info().name();
            databaseRecord = written;
            if (name != nameAtBegin)
                databaseRecord.mutable_info()->set_name (std::move (name));
        }
        this->notifyInfoChanged();

        const auto result = written.id();
        if (result == oldId)
            return;
        if (! tracksDatabaseRow())
        {
            loadedRowId = result;
            loadedUuid = getObjectUuid();
            std::lock_guard lock (databaseMutex);
            databaseRecord.set_id (0);
            databaseRecord.mutable_info()->clear_uuid();
        }
        databaseIdChanged (oldId, result);
        this->notifyDatabaseIdChanged();
    }

    static Uuid uuidOf (const Record& record)
    {
        const auto& bytes = record.info().uuid();
        return Uuid::fromBytes (bytes.data(), bytes.size());
    }

    static void setUuidOf (Record& record, const Uuid& uuid)
    {
        record.mutable_info()->set_uuid (std::string (reinterpret_cast<const char*> (uuid.getBytes().data()), Uuid::size));
    }

    struct StateRestorer
    {
        StateRestorer (std::atomic<DatabaseState>& s, DatabaseState during) : state (s), entry (s.load()) { state = during; }
        ~StateRestorer() { state = entry; }
        std::atomic<DatabaseState>& state;
        DatabaseState entry;
    };

    void refreshCopiedInfoOnFirstUse()
    {
        if (! tracksDatabaseRow() && loadedRowId != 0 && ! isListening)
        {
            refreshInfoFromDatabase (loadedRowId);
            startListening();
        }
    }

    void startListening()
    {
        if (isListening)
            return;
        isListening = true;
        SoundLibrary::getInstance()->addListener (this);
    }

    /** The seconds since 1970 when the product stamps writes from this object's tree, else 0. */
    std::uint64_t timeStamp() const
    {
        auto* product = this->getProduct();
        auto* root = LibraryRoot::of (product);
        if (root == nullptr || ! root->writesGetTimeStamps (*product))
            return 0;
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        return static_cast<std::uint64_t> (std::chrono::duration_cast<std::chrono::seconds> (now).count());
    }

    static Uuid makeTimeBasedUuid() { return Uuid::fromPoco (Poco::UUIDGenerator::defaultGenerator().create()); }

    static Uuid uuidOfRow (SoundDatabase& database, std::int64_t rowId) { return database.getUuidForRowId (rowId); }

    /** The row holding the UUID, or `fallback` when none does (or the library is not open). */
    static std::int64_t findRowId (const Uuid& uuid, std::int64_t fallback)
    {
        auto* database = SoundLibrary::getInstance()->getDatabase();
        if (database == nullptr)
            return fallback;
        auto rowId = fallback;
        database->selectInt64Where (1, uuidToBase64 (uuid), 0, rowId);
        return rowId;
    }

    static bool fileExists (const std::string& path)
    {
        try
        {
            return ! path.empty() && Poco::File (path).exists();
        }
        catch (const Poco::Exception&)
        {
            return false;
        }
    }
};
} // namespace Corvane
