#pragma once

#include "API/Client/ServerMessageListener.h"
#include "Library/SoundLibraryBase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ZubiProtocolMessage
{
class GetAllSampleCollectionInfoResponse;
class ReadRecordRequest;
}

namespace Corvane
{
class Client;

/** The editor's proxy of the instrument's sound library: every operation is one or more blocking
    calls of the sound-library service, and the library's pushed notifications (object id 1)
    reach this library's listeners. Made by the client connection when it connects and shared,
    so that a caller still working with it when the session ends keeps it alive; its calls
    then fail. No operation throws. */
class RemoteSoundLibrary : public SoundLibraryBase, public ServerMessageListener
{
public:
    /** The object id every sound-library notification is published under. */
    static constexpr std::int64_t notificationObjectId = 1;
    /** How many ids one `DeleteSound` call carries when the caller names no batch size. */
    static constexpr std::int32_t defaultDeleteBatchSize = 1000;

    /** Registers for the library's notifications and reads the sample collections once. */
    explicit RemoteSoundLibrary (Client& owner);
    /** Unregisters from the notifications; the base then tells the listeners it goes. */
    ~RemoteSoundLibrary() override;

    //==============================================================================
    /** A new view on the instrument with copies of the columns and conditions; the caller owns it. */
    std::unique_ptr<SoundDatabaseViewBase> createView (const std::vector<std::int32_t>& readColumns,
                                                       const ZubiProtocolMessage::SoundDatabase::SortCondition& sort,
                                                       const ZubiProtocolMessage::SoundDatabase::SearchCondition& search) override;
    /** A new view of the whole table on the instrument. */
    std::unique_ptr<SoundDatabaseViewBase> createView() override;
    /** Imports a folder on the instrument. */
    bool importFolder (const ImportOptions& options, ImportResult& result) override;
    /** Imports one file on the instrument. */
    bool importFile (const ImportOptions& options, ImportResult& result) override;
    /** Imports one stored file held in memory. */
    bool importFromBuffer (const std::string& buffer, const ImportOptions& options, ImportResult& result) override;
    /** Replaces one object information; `firstUpdatedRowId` is the lowest updated row (0 for none). */
    bool updateObjectInfo (const ObjectInfo& info, std::int64_t& firstUpdatedRowId) override;
    /** Imports the buffers in one call. */
    bool importFromBuffer (const std::vector<std::string>& buffers, const ImportOptions& options, ImportResult& result) override;
    /** Exports the rows in one call. */
    bool exportToBuffer (const std::vector<std::int64_t>& rowIds, std::vector<std::string>& buffers, bool excludeRating) override;
    /** Replaces object information in one call. */
    bool updateObjectInfo (const std::vector<ObjectInfo>& infos, RowIdSet& updated) override;
    /** Duplicates the sounds in one call. */
    bool duplicateSound (const std::vector<std::int64_t>& sourceIds, const DuplicateOptions& options, DuplicateResult& result) override;
    /** Deletes the sounds in batches of `defaultDeleteBatchSize`. */
    bool deleteSound (const std::vector<std::int64_t>& rowIds) override;
    /** Deletes the sounds of the set in one call. */
    bool deleteSound (const RowIdSet& rowIds) override;
    /** Deletes every sound of these data types. */
    bool deleteAllSoundsForType (const std::vector<std::int32_t>& dataTypes) override;
    /** Sets the chosen columns of the rows to the example record's values. */
    bool updateMetadata (const RowIdSet& rowIds, std::set<std::int32_t> columns, const Record& example) override;
    /** Adds tags to the rows. */
    bool addTag (const RowIdSet& rowIds, const std::vector<std::string>& tags) override;
    /** Removes tags from the rows. */
    bool removeTag (const RowIdSet& rowIds, const std::vector<std::string>& tags) override;
    /** Rebuilds the instrument's database; the result is cleared first. */
    bool rebuildDatabase (const ImportOptions& options, ImportResult& result) override;
    /** The record of the sound with this UUID. */
    bool readRecord (const Uuid& uuid, Record& record) override;
    /** The record of a row. */
    bool readRecord (std::int64_t rowId, Record& record) override;
    /** The records of the rows; false unless the answer holds exactly one record per id. */
    bool readMultipleRecords (const RowIdSet& rowIds, google::protobuf::RepeatedPtrField<Record>& records) override;
    /** The values the rows share; `columns` is emptied once the call completed. */
    bool getExampleRecord (const RowIdSet& rowIds, std::set<std::int32_t>& columns, Record& example) override;
    /** The rows of these data types. */
    bool getIdsMatchingDataTypes (const std::vector<std::int32_t>& dataTypes, RowIdSet& rowIds) override;
    /** The row id of every UUID; false, with `rowIds` unchanged, unless one came back per UUID. */
    bool getRowIdsForUuids (const std::vector<Uuid>& uuids, std::vector<std::int64_t>& rowIds) override;
    /** Appends the multisamples of the named banks; entries whose UUID is not 16 bytes are skipped. */
    bool getCollectionMultiSampleList (std::vector<std::pair<Uuid, std::string>>& multiSamples, const std::set<std::string>& bankNames) override;
    /** Remaps multisample references; the log is written whenever the call completed. */
    int remapMultiSampleReferences (const std::map<Uuid, std::string>& sources, const std::set<std::string>& targetBankNames,
                                    std::string& log) override;
    /** The remap table; waits at least 30 s. */
    bool getMultiSampleRemapTable (const std::map<Uuid, std::string>& sources, const std::set<std::string>& targetBankNames,
                                   std::map<Uuid, Uuid>& table, std::string& log) override;
    /** The collection names of these data types. */
    bool getCollectionNames (const std::vector<std::int32_t>& dataTypes, std::vector<std::string>& names) override;
    /** The distinct values of a column. */
    bool getUniqueStringValues (std::int32_t column, std::set<std::string>& values, std::int32_t dataType) override;
    /** Asks the instrument to change a collection's preload flag; no call when the known flag
        (false for an unknown collection) is already the asked one. The table follows the
        instrument's notification. */
    bool setSampleCollectionPreload (const Uuid& collection, bool preload) override;
    /** The bytes of sample data on the instrument; 0 on failure. */
    std::uint64_t getTotalWaveMotionDataSize() override;
    /** The stored file of one row. */
    bool exportToBuffer (std::int64_t rowId, std::string& buffer, bool excludeRating) override;
    /** The bytes the rows' stored files take. */
    bool getStorageSize (const RowIdSet& rowIds, std::uint64_t& totalBytes) override;

    //==============================================================================
    /** Deletes the sounds, one `DeleteSound` call per `batchSize` ids in order; the first failed
        batch ends it with false. The largest 64-bit id is skipped. */
    bool deleteSounds (const std::vector<std::int64_t>& rowIds, std::int32_t batchSize);

    /** Told once whether an asynchronous folder import succeeded, with the imported path and the
        result (empty on failure); runs on an RPC worker thread, or on the caller's when sending
        failed. The arguments live only for the call. */
    using ImportFolderCompletion = void (*) (bool success, const Poco::Path& path, const ImportResult& result);

    /** Sends a folder import and returns at once; the completion runs when the instrument
        answers, with false when the call fails, the long deadline passes, the connection ends or
        sending fails. Nothing it reads belongs to the caller. */
    void importFolderAsync (const ImportOptions& options, ImportFolderCompletion completion);

    /** Completes every asynchronous call still waiting with false; the connection calls it when
        its session ends, since the RPC layer would only end them at their deadline. */
    void failPendingCalls();

    /** A copy of the sample-collection table, taken under its lock. */
    std::map<Uuid, SampleCollectionInfo> copySampleCollections() const;

    /** One notification of the instrument's library. */
    void handleServerMessage (const ZubiProtocolMessage::ServerPublishMessage& message) override;

    /** The owning connection. */
    Client& getClient() const noexcept { return client; }

private:
    /** One asynchronous call waiting for its answer; completed at most once. */
    struct PendingCall
    {
        virtual ~PendingCall() = default;
        /** Completes the call with false unless it completed already. */
        virtual void fail() = 0;
    };

    Client& client;
    std::mutex pendingMutex;
    std::vector<std::weak_ptr<PendingCall>> pendingCalls;
    mutable std::mutex collectionMutex;

    bool readRecord (const ZubiProtocolMessage::ReadRecordRequest& request, Record& record);
    void fillCollections (const ZubiProtocolMessage::GetAllSampleCollectionInfoResponse& response);
    void collectionsAddedOrRemoved (const google::protobuf::RepeatedPtrField<std::string>& names,
                                    const google::protobuf::RepeatedPtrField<std::string>& uuids, bool added);
    void preloadChanged (const std::string& uuidBytes, bool preload);
};
} // namespace Corvane
