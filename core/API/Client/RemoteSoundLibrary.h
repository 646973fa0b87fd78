#pragma once

#include "API/Client/ServerMessageListener.h"
#include "Library/SoundLibraryBase.h"
#include "Object/ObjectReference.h"

#include <atomic>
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
class Object;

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
    /** The most separate runs of ids, or UUIDs, that one call of a read names; the instrument
        refuses more. */
    static constexpr std::size_t maxRunsPerRead = 16384;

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
    /** Deletes the sounds of the set in one call, or in halves when the instrument finds it holds
        more rows than one call may delete. */
    bool deleteSound (const RowIdSet& rowIds) override;
    /** Deletes every sound of these data types. */
    bool deleteAllSoundsForType (const std::vector<std::int32_t>& dataTypes) override;
    /** Sets the chosen columns of the rows to the example record's values (in halves as deletions go). */
    bool updateMetadata (const RowIdSet& rowIds, std::set<std::int32_t> columns, const Record& example) override;
    /** Adds tags to the rows (in halves as deletions go). */
    bool addTag (const RowIdSet& rowIds, const std::vector<std::string>& tags) override;
    /** Removes tags from the rows (in halves as deletions go). */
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
    /** The row id of every UUID, one call per `maxRunsPerRead` UUIDs; false, with `rowIds`
        unchanged, unless one came back per UUID. */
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
    /** The bytes the rows' stored files take, one call per `maxRunsPerRead` runs of the set. */
    bool getStorageSize (const RowIdSet& rowIds, std::uint64_t& totalBytes) override;

    //==============================================================================
    /** Appends the instrument categories (main, sub) the instrument knows for a data type (all
        for 0): its built-in ones first, `numPresets` of them, then those stored in its sounds.
        A missing sub category is an empty text. On failure nothing is changed. */
    void getInstruments (std::int32_t dataType, std::vector<std::pair<std::string, std::string>>& instruments, std::int32_t& numPresets);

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

    // The asynchronous forms below send and return at once. Each completion runs exactly once, on
    // an RPC worker thread (or on the caller's when sending failed): with success when the
    // instrument answered RESULT_OK, with false when the call failed, the long deadline passed,
    // the connection ended or sending failed. Outputs given as pointers belong to the caller and
    // must outlive the completion; they are written only on success.

    /** Told the number of files exported (the instrument's count whatever the result; 0 without an answer). */
    using ExportCompletion = void (*) (bool success, int numFilesExported);
    /** Also told the exported ids, a copy made at the send. */
    using ExportLibraryCompletion = void (*) (bool success, const RowIdSet& rowIds, int numFilesExported);
    /** Also told the sound lists, held (one more reference each) until the completion ran. */
    using ExportSoundListCompletion = void (*) (bool success, const std::vector<ObjectReference<Object>>& soundLists, int numFilesExported);
    /** Also told the sound list, held until the completion ran. */
    using ExportSoundListBundleCompletion = void (*) (bool success, ObjectReference<Object> soundList, int numFilesExported);
    /** Told what the update did to each performance (whatever records the answer holds). */
    using UpdateProgramInPerformanceCompletion = void (*) (bool success, const UpdateProgramInPerformanceResult& result);
    /** Told the caller's set, rebuilt from the answer on success. */
    using SoundConversionCompletion = void (*) (bool success, RowIdSet* rowIds);
    /** Told the caller's text, the report on success. */
    using GenerateReportCompletion = void (*) (bool success, std::string* report);
    /** Told the caller's list, with one pair appended per answered multisample on success. */
    using MultiSampleListCompletion = void (*) (bool success, std::vector<std::pair<Uuid, std::string>>* multiSamples);
    /** Told the caller's table and log, filled on success. */
    using RemapTableCompletion = void (*) (bool success, std::map<Uuid, Uuid>* table, std::string* log);
    /** Told the caller's log, the instrument's on success (the changed count is not passed on). */
    using RemapReferencesCompletion = void (*) (bool success, std::string* log);

    /** Exports every sound to the options' folder. */
    void exportAll (const ExportOptions& options, ExportCompletion completion);
    /** Exports the rows to the options' folder, optionally their object information only. */
    void exportLibrary (const RowIdSet& rowIds, const ExportOptions& options, ExportLibraryCompletion completion);
    /** Exports the non-null sound lists, each with its sounds, to the options' folder. */
    void exportSoundList (const std::vector<ObjectReference<Object>>& soundLists, const ExportOptions& options,
                          ExportSoundListCompletion completion);
    /** Exports one sound list (not null) with its sounds as one bundle file, the options' path. */
    void exportSoundListBundle (ObjectReference<Object> soundList, const ExportOptions& options, ExportSoundListBundleCompletion completion);
    /** Points the performances of the rows at the current programs, optionally backing each up first. */
    void updateProgramInPerformance (const RowIdSet& rowIds, bool makeBackup, UpdateProgramInPerformanceCompletion completion);
    /** Runs the instrument's sound conversion of a type (0 general, 1 create derived, 2 update derived). */
    void performSoundConversionTasks (RowIdSet* rowIds, std::int32_t conversionType, SoundConversionCompletion completion);
    /** Has the instrument write a report of a type. */
    void generateReport (std::string* report, std::int32_t reportType, GenerateReportCompletion completion);
    /** Appends the multisamples of the named banks. */
    void getCollectionMultiSampleListAsync (std::vector<std::pair<Uuid, std::string>>* multiSamples, const std::set<std::string>& bankNames,
                                            MultiSampleListCompletion completion);
    /** The remap table from the sources onto the target banks. */
    void getMultiSampleRemapTableAsync (const std::map<Uuid, std::string>& sources, const std::set<std::string>& targetBankNames,
                                        std::map<Uuid, Uuid>* table, std::string* log, RemapTableCompletion completion);
    /** Remaps the sources' references onto the target banks. */
    virtual void remapMultiSampleReferencesAsync (const std::map<Uuid, std::string>& sources, const std::set<std::string>& targetBankNames,
                                                  std::string* log, RemapReferencesCompletion completion);

    /** Completes every asynchronous call still waiting with false and makes every later call fail
        at once; the connection calls it when its session ends, since the RPC layer would only end
        them at their deadline. */
    void failPendingCalls();

    /** True once the session this library was made for has ended (also when the connection has
        since opened another): its calls then fail at once. */
    bool isSessionGone() const noexcept;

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
    const std::uint64_t session;
    std::atomic<bool> sessionEnded { false };
    std::mutex pendingMutex;
    std::vector<std::weak_ptr<PendingCall>> pendingCalls;

    /** Sends one asynchronous call: `send (stub, response, call, closure)` makes the stub call;
        `finish (answered, response)` runs once, `answered` false (and the response empty) when no
        answer came. */
    template <typename Response, typename Send, typename Finish>
    void sendAsync (Send&& send, Finish&& finish);

    bool readRecord (const ZubiProtocolMessage::ReadRecordRequest& request, Record& record);
    void fillCollections (const ZubiProtocolMessage::GetAllSampleCollectionInfoResponse& response);
    void collectionsAddedOrRemoved (const google::protobuf::RepeatedPtrField<std::string>& names,
                                    const google::protobuf::RepeatedPtrField<std::string>& uuids, bool added);
    void preloadChanged (const std::string& uuidBytes, bool preload);
};
} // namespace Corvane
