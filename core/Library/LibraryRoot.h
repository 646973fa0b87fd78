#pragma once

#include "Utility/Uuid.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZubiProtocolMessage
{
class MultiSampleSet;
class VoiceModelPatch;
}

namespace Corvane
{
class GlobalProgressItem;
class ProductContext;

/** What the sound library needs of the instrument's system root: progress items that clients
    see, the sample bank code's sizes of collections and the product's decision on time stamps.
    The system root implements it, so that the library never depends on the instrument model.
    The library reaches it from the product context it is handed (the system root is both). */
class LibraryRoot
{
public:
    /** One running operation's progress item below the root's "Progress" folder; it leaves the
        folder when it is destroyed. */
    class Progress
    {
    public:
        /** Takes the item out of the folder, under the object-tree lock. */
        virtual ~Progress() = default;
        /** Adds to the done count and publishes the percentage. */
        virtual void advance (std::int64_t amount) = 0;
        /** Sets the done count and publishes the percentage. */
        virtual void setDone (std::int64_t done) = 0;
        /** The item itself, to be advanced by copies as an import's outer item (null when none). */
        virtual GlobalProgressItem* getItem() noexcept { return nullptr; }
    };

    /** A sample bank as the library reads it to write one row per multisample. */
    struct SampleBankContents
    {
        /** One multisample of the bank. */
        struct MultiSample
        {
            /** Its name. */
            std::string name;
            /** Its author. */
            std::string author;
            /** Its categories in order. */
            std::vector<std::string> categories;
            /** Its UUID. */
            Uuid uuid;
        };
        /** The bank's name. */
        std::string name;
        /** The owner byte (2: a user bank). */
        std::uint8_t owner = 0;
        /** The bank's index. */
        std::uint16_t index = 0;
        /** The multisamples in bank order. */
        std::vector<MultiSample> multiSamples;
        /** Whether every multisample has a reserved UUID. */
        bool onlyReservedUuids = true;
    };

    /** A bank loaded from a file and not yet handed to the sample bank manager; deleting it
        without `registerWithManager` deletes the bank. */
    class LoadedSampleBank
    {
    public:
        virtual ~LoadedSampleBank() = default;
        /** Hands the bank to the manager under (owner x 65536 + index), replacing the bank
            registered there, with its PCM files in `folder`: where the import's files lie once
            committed, not where they were read. An empty folder keeps the one it was loaded with.
            Called once. */
        virtual void registerWithManager (const std::string& folder) = 0;
        /** What the bank holds. */
        SampleBankContents contents;
    };

    virtual ~LibraryRoot() = default;

    /** The root behind a product context, or null when the context is no library root. */
    static LibraryRoot* of (ProductContext* context) noexcept;

    /** A new progress item named `name` with `total` steps, made under the object-tree lock. */
    virtual std::unique_ptr<Progress> createLibraryProgress (const std::string& name, std::int64_t total) = 0;

    /** A new progress item for a thread in the library's write (or in its line), which must not
        take the object-tree lock: it is made, advanced and removed without it, and shows for
        clients shortly after each change. Null where the root shows none. */
    virtual std::unique_ptr<Progress> createProgressInWrite (const std::string& name, std::int64_t total)
    {
        (void) name;
        (void) total;
        return nullptr;
    }

    /** Whether `createLibraryProgress` takes no lock that comes before the library's write in the
        lock order, so that the library uses it inside its write too. */
    virtual bool makesProgressWithoutTreeLock() const { return false; }

    /** Advances a caller's progress item (an import's outer one) by `amount` steps. */
    virtual void advanceLibraryProgress (GlobalProgressItem& item, std::int64_t amount) = 0;

    /** Whether objects written to the library from this context get time stamps. */
    virtual bool writesGetTimeStamps (ProductContext& context) = 0;

    /** The bytes of the files below a collection's folder (0 when it is missing); `ramSize` gets
        the sample memory its monolithic PCM file asks for, and stays as it was without one. */
    virtual std::uint64_t getCollectionFolderInfo (const std::string& collectionsFolder, const Uuid& collection,
                                                   std::uint64_t& ramSize) = 0;

    /** The sample memory of a loaded bank; 0 when no such bank is loaded. */
    virtual std::uint64_t getSampleBankMemorySize (const Uuid& collection) = 0;

    /** Loads a sample-bank metadata file, read from `path`, through the sample bank manager
        without registering it; its PCM files are those in `folder`. Null when the file holds no
        valid bank or the root keeps no sample banks. */
    virtual std::unique_ptr<LoadedSampleBank> loadSampleBankFile (const std::string& path, const std::string& folder)
    {
        (void) path;
        (void) folder;
        return nullptr;
    }

    /** The contents of the bank registered under the key (owner x 65536 + index); false when
        none is. */
    virtual bool findRegisteredSampleBank (std::int32_t key, SampleBankContents& contents)
    {
        (void) key;
        (void) contents;
        return false;
    }

    /** Points the sample references inside a stored patch's data through the table, by the voice
        model the patch names, logging one line per reference met; answers how many changed. A
        root without voice models treats every patch as the "Off" model's: 0. */
    virtual int remapPatchSampleReferences (ZubiProtocolMessage::VoiceModelPatch& patch, const std::map<Uuid, Uuid>& table,
                                            std::string& log)
    {
        (void) patch;
        (void) table;
        (void) log;
        return 0;
    }

    /** Appends copies of the multisample sets a stored patch uses, by its voice model; none by default. */
    virtual void collectPatchMultiSampleSets (const ZubiProtocolMessage::VoiceModelPatch& patch,
                                              std::vector<ZubiProtocolMessage::MultiSampleSet>& sets)
    {
        (void) patch;
        (void) sets;
    }

    /** Takes the bank registered under the key (owner x 65536 + index) out of the sample bank
        manager; nothing when none is. */
    virtual void removeRegisteredSampleBank (std::int32_t key) { (void) key; }

    /** The row id the performance selector's "Select" holds; 0 for a root without one. */
    virtual std::int64_t getSelectedPerformanceRow() { return 0; }

    /** Sets "Select" (applied directly), holding the object-tree lock for it when `underLock`. */
    virtual void setSelectedPerformanceRow (std::int64_t rowId, bool underLock)
    {
        (void) rowId;
        (void) underLock;
    }

    /** What became of a stored performance whose programs were to be reloaded. */
    enum class ProgramsReload
    {
        /** The pool gave no performance, or none that loads: nothing was written. */
        notLoaded,
        /** The performance is written back, its backup too. */
        written,
        /** A write failed (or its sync did, which took it back); the performance's row is as it
            was, and so is the backup's unless its own write was the one before. */
        notWritten
    };

    /** Takes the stored performance of a row from the performance pool, loads it, saves a copy
        named with "_bak" appended as a new row when `makeBackup` (its row id in `backupRowId`,
        else 0), reloads its programs from the library (their names before and after appended)
        and writes it back to its own row. */
    virtual ProgramsReload reloadProgramsOfStoredPerformance (std::int64_t rowId, bool makeBackup, std::int64_t& backupRowId,
                                                              std::vector<std::string>& namesBefore, std::vector<std::string>& namesAfter)
    {
        (void) rowId;
        (void) makeBackup;
        (void) backupRowId;
        (void) namesBefore;
        (void) namesAfter;
        return ProgramsReload::notLoaded;
    }

    /** Runs the product's conversion task of a type (0 general, 1 create derived objects, 2
        update them; others nothing), appending the rows it changed. */
    virtual void performSoundConversion (std::int32_t type, std::vector<std::int64_t>& changedRows)
    {
        (void) type;
        (void) changedRows;
    }

    /** The product's report of a type; empty by default. */
    virtual std::string generateProductReport (std::int32_t reportType)
    {
        (void) reportType;
        return {};
    }
};
} // namespace Corvane
