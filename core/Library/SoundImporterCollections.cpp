// The import of sample-bank files and collection files: rows for a bank's multisamples or for
// the object information a collection file carries.

#include "Library/SoundImporter.h"

#include "Database/SoundDatabase.h"
#include "Database/SqlText.h"
#include "Library/SoundTypes.h"
#include "Storage/CodedStreamInput.h"
#include "Storage/CollectionFileCacheManager.h"
#include "Utility/ReservedUuid.h"
#include "Utility/TextUtilities.h"

#include "Storage/ObjectInfo.pb.h"

#include <filesystem>
#include <set>

namespace Corvane
{
namespace
{
namespace SD = ZubiProtocolMessage::SoundDatabase;

// The LIKE pattern of every UUID sharing the first 12 bytes (16 base64 characters) with `uuid`.
std::string uuidPrefixPattern (const Uuid& uuid) { return uuidToBase64 (uuid).substr (0, 16) + "%"; }

void bookRemoved (SoundImporter::RowIdSet& rows, const SoundImporter::RowIdSet& removed)
{
    for (std::size_t i = 0; i < removed.getNumRanges(); ++i)
        rows.removeRange (removed.getRangeStart (i), removed.getRangeEnd (i));
}
} // namespace

bool SoundImporter::importCollection (const std::string& path, const Uuid& collection, bool isSampleBank, Placement placement)
{
    if (isSampleBank ? ! importSampleBankFile (path, collection) : ! importCollectionFile (path, collection))
        return false;
    // Put in place with the rows' commit: a refused one leaves the collection's file as it was.
    if (placement != Placement::leave && ! stageStoredFile (collection, path, placement, nullptr, false))
        return false;
    if (! isSampleBank)
        return true;

    bool preload = options.forcePreload;
    if (const auto known = library.findSampleCollection (collection); ! preload && known)
        preload = known->preload;
    addedCollections.push_back ({ collection, preload });
    return true;
}

bool SoundImporter::importSampleBankFile (const std::string& path, const Uuid& collection)
{
    auto* root = LibraryRoot::of (options.systemRoot);
    // Read through the file opened for the import; its PCM files are looked for beside its name.
    auto bank = root != nullptr ? root->loadSampleBankFile (sourceOf (path), std::filesystem::path (path).parent_path().string()) : nullptr;
    // A bank is the one its file's name says: a file that names another would take that bank's
    // place and rows.
    if (bank == nullptr || ReservedUuid::bankKey (ReservedUuid::forSampleBank (bank->contents.owner, bank->contents.index).toUuid())
                               != ReservedUuid::bankKey (collection))
        return false;
    // The manager has the bank once its rows are committed; rows taken back take it along.
    if (! addSampleBankMultiSamples (bank->contents, path))
        return false;
    loadedBanks.push_back (std::move (bank));
    return true;
}

bool SoundImporter::findSampleBank (std::int32_t key, LibraryRoot::SampleBankContents& contents)
{
    for (auto bank = loadedBanks.rbegin(); bank != loadedBanks.rend(); ++bank)
        if (ReservedUuid::bankKey (ReservedUuid::forSampleBank ((*bank)->contents.owner, (*bank)->contents.index).toUuid()) == key)
        {
            contents = (*bank)->contents;
            return true;
        }
    auto* root = LibraryRoot::of (options.systemRoot);
    return root != nullptr && root->findRegisteredSampleBank (key, contents);
}

bool SoundImporter::addSampleBankMultiSamples (const LibraryRoot::SampleBankContents& bank, const std::string& sourcePath)
{
    removeSampleCollectionRows (ReservedUuid::forSampleBank (bank.owner, bank.index).toUuid());

    // With the bank's earlier rows gone, each multisample's UUID is its own: a reserved one of
    // this bank, or one that only a multisample row holds that this bank left (a user bank's rows
    // name the bank by their reference), never twice in the bank.
    const auto key = ReservedUuid::bankKey (ReservedUuid::forSampleBank (bank.owner, bank.index).toUuid());
    const auto isThisBanks = [key] (const Uuid& uuid)
    {
        return isReservedUuid (uuid) && ReservedUuid::getKind (uuid) == ReservedUuid::multiSample && ReservedUuid::bankKey (uuid) == key;
    };
    std::set<Uuid> taken;
    for (const auto& multiSample : bank.multiSamples)
    {
        const auto& uuid = multiSample.uuid;
        if (uuid.isNull() || ! taken.insert (uuid).second || (isReservedUuid (uuid) && ! isThisBanks (uuid)))
            return false;
        Record holder;
        if (isReservedUuid (uuid) || ! library.getDatabase()->readRecordByUuid (uuid, holder))
            continue;
        Uuid reference;
        const bool named = holder.info().reference_uuid_size() > 0 && uuidFromBinaryString (holder.info().reference_uuid (0), reference)
                        && isThisBanks (reference);
        if (holder.data_type() != SD::DATA_TYPE_MULTISAMPLE || (bank.owner == ReservedUuid::user && ! named))
            return false;
    }

    constexpr std::uint8_t userOwner = 2;
    const bool userBank = bank.owner == userOwner;
    Record record;
    auto& info = *record.mutable_info();
    info.set_collection_name (makeValidUtf8 (bank.name));
    if (userBank)
        info.add_tag ("UserBank");

    for (std::size_t i = 0; i < bank.multiSamples.size(); ++i)
    {
        const auto& multiSample = bank.multiSamples[i];
        record.set_id (0);
        info.set_index_in_collection (static_cast<std::uint32_t> (i));
        // A bank file's texts are not checked where they are read; a row's must be UTF-8.
        info.set_name (makeValidUtf8 (multiSample.name));
        info.set_author (makeValidUtf8 (multiSample.author));
        info.clear_instrument_main_category();
        for (const auto& category : multiSample.categories)
            info.add_instrument_main_category (makeValidUtf8 (category));
        info.set_uuid (uuidToBinaryString (multiSample.uuid));
        info.clear_reference_uuid();
        if (userBank)
            info.add_reference_uuid (uuidToBinaryString (
                ReservedUuid (userOwner, ReservedUuid::multiSample, bank.index, static_cast<std::uint32_t> (i)).toUuid()));
        if (! importRecord ("MultiSample", sourcePath, record, nullptr))
            return false;
    }
    // The new rows are announced with the rest of the import once it is committed.
    return true;
}

void SoundImporter::removeSampleCollectionRows (const Uuid& collection)
{
    auto& database = *library.getDatabase();
    RowIdSet rows;
    LibraryRoot::SampleBankContents registered;
    if (! findSampleBank (ReservedUuid::bankKey (collection), registered) || registered.onlyReservedUuids)
    {
        auto bytes = collection.getBytes();
        bytes[9] = ReservedUuid::multiSample;
        database.selectRowIdsWhereLike (rows, SD::COLUMN_UUID, uuidPrefixPattern (Uuid (bytes)));
    }
    else
    {
        for (const auto& multiSample : registered.multiSamples)
        {
            std::int64_t id = 0;
            database.selectInt64Where (SD::COLUMN_UUID, uuidToBase64 (multiSample.uuid), SD::COLUMN_ID, id);
            if (id != 0)
                rows.addValue (id);
        }
    }

    database.deleteRows (rows);
    rowsRemoved = true;
    // Rows this call wrote and now removed are no longer news to the listeners.
    bookRemoved (addedRows, rows);
    bookRemoved (changedRows, rows);
    // Told after the commit, with the tree lock first: listeners take it.
    for (std::size_t range = 0; range < rows.getNumRanges(); ++range)
        removedRows.addRange (rows.getRangeStart (range), rows.getRangeEnd (range));
}

bool SoundImporter::importCollectionFile (const std::string& path, const Uuid& collection)
{
    // A file opened for the import is indexed anew: the path through its descriptor names
    // another file once the descriptor's number is used again.
    const auto& from = sourceOf (path);
    auto index = from == path ? CollectionFileCacheManager::getInstance()->getIndex (path) : nullptr;
    if (auto opened = std::make_shared<CollectionFileIndex>(); from != path && CollectionFileCacheManager::readIndex (*opened, from))
        index = std::move (opened);
    CodedStreamInput input;
    if (index == nullptr || ! input.openFile (from, 0))
        return false;

    RowIdSet rows;
    auto& database = *library.getDatabase();
    database.selectRowIdsWhereLike (rows, SD::COLUMN_UUID, uuidPrefixPattern (collection));
    database.deleteRows (rows);
    bookRemoved (addedRows, rows);
    bookRemoved (changedRows, rows);

    auto* root = LibraryRoot::of (options.systemRoot);
    std::unique_ptr<LibraryRoot::Progress> progress;
    const auto& payloads = index->fileInfo.payload_info();
    for (int pair = 0; pair + 1 < payloads.size(); pair += 2)
    {
        const auto& typeName = payloads.Get (pair).type();
        const auto count = payloads.Get (pair).num_items();
        if (payloads.Get (pair + 1).num_items() != count)
            break;

        progress.reset();
        if (root != nullptr)
            progress = library.makeProgress (options.systemRoot, "Importing " + typeName + "s", count);

        // Each record is read from its indexed position, so one damaged record cannot shift the rest.
        for (const auto position : index->itemOffsets[static_cast<std::size_t> (pair + 1)])
        {
            Record record;
            if (! input.seekTo (position) || ! input.readMessage (*record.mutable_info()))
                record.mutable_info()->Clear();
            importRecord (typeName, path, record, nullptr);
            if (progress != nullptr)
                progress->advance (1);
        }
    }
    return true;
}
} // namespace Corvane
