/*
 * Checks how the library moves stored sounds from one sample bank's multisamples to another's, and
 * how it registers, preloads and deletes banks. The fixture writes rows straight into the database
 * and files beside them, runs one library call, and compares the files' bytes, the returned count
 * and the exact log. A remap has two steps: a table is built by matching multisample names in the
 * target banks, then a pass rewrites the files whose references the table changes. Failures are
 * forced through a refused commit, a failing sync or a file size limit, and must leave the stored
 * bytes as they were. The bank tests follow the notifications that the fixture records.
 */
#include "Database/SQLiteSession.h"
#include "Library/FileSyncQueue.h"
#include "Library/SampleReferenceRemapper.h"
#include "Utility/ReservedUuid.h"

#include "Bank/PCM/MultiSampleSet.pb.h"
#include "Bank/Performance.pb.h"
#include "Bank/Program.pb.h"
#include "SubRate/Components/RvxPianoType/RvxPianoType.pb.h"

#include "FileSizeLimit.h"
#include "StoredSoundLibrary.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

namespace CorvaneTest
{
namespace
{
using Corvane::ReservedUuid;
using Corvane::SampleReferenceRemapper;
using Corvane::Uuid;
namespace M = ZubiProtocolMessage;
namespace SD = ZubiProtocolMessage::SoundDatabase;

// Only the first and the last byte are set, so equal arguments give equal UUIDs: uuidNumber (10)
// is the fixture's oldPiano. `first` lets a test choose how the UUIDs sort.
Uuid uuidNumber (std::uint8_t n, std::uint8_t first = 0x40)
{
    Uuid::Bytes bytes {};
    bytes[0] = first;
    bytes[15] = n;
    return Uuid (bytes);
}

// Messages hold a UUID in this binary form, while the log shows the text of toString().
std::string raw (const Uuid& uuid) { return Corvane::uuidToBinaryString (uuid); }

// Makes one velocity zone for each reference, in the order given, so velocity_zone (0) holds the
// first.
M::MultiSampleSet setOf (std::initializer_list<Uuid> references)
{
    M::MultiSampleSet set;
    for (const auto& r : references)
        set.add_velocity_zone()->mutable_multisample_reference()->set_uuid (raw (r));
    return set;
}

// Adds to the stored library a patch remapper, helpers that write rows and files, and lists of the
// collection notifications. The lists have no lock, so a test that lets another thread notify must
// join it before reading them.
class SampleCollectionsTest : public StoredSoundLibrary
{
protected:
    SampleCollectionsTest()
    {
        // Patches hold a multisample set in their data, as a sampling voice model might.
        root.remapPatch = [] (M::VoiceModelPatch& patch, const SampleReferenceRemapper::RemapTable& t, std::string& log)
        {
            // The set lies serialized in the patch's data, so it is unpacked, remapped and packed
            // again. The count goes back to the pass, which adds it to the sound's remappings: a
            // patch with two changed references gives 2.
            M::MultiSampleSet set;
            set.ParseFromString (patch.data());
            const int count = SampleReferenceRemapper::remapMultiSampleSetReferences (set, t, log);
            patch.set_data (set.SerializeAsString());
            return count;
        };
    }

    /** Stores a sound (row and file under `version`); answers its file's path. */
    template <typename Message>
    std::string store (SD::DataType dataType, const Uuid& uuid, const std::string& name, const Message& message,
                       std::int32_t version, bool withFile = true)
    {
        Info info;
        info.set_name (name);
        info.set_uuid (raw (uuid));
        Record record;
        record.set_data_type (dataType);
        *record.mutable_info() = info;
        // The row is written whether or not a file follows; with `withFile` false it names a file
        // that does not exist.
        library.getDatabase()->writeRecord (record);
        const auto path = pathOf (info);
        if (withFile)
        {
            // The file carries the same object information as the row, so a test can check that a
            // rewrite keeps it. `version` may be an older one than the message's current version.
            EXPECT_TRUE (Corvane::writeMessageToFile (path, message, Message::descriptor()->name(), version, &info, true));
        }
        return path;
    }

    /** A multisample row of a bank. */
    void addMultiSample (const Uuid& uuid, const std::string& name, const std::string& bank)
    {
        // Writes the row only: names are matched in the database, so no sample file is needed.
        Record record;
        record.set_data_type (SD::DATA_TYPE_MULTISAMPLE);
        record.mutable_info()->set_name (name);
        record.mutable_info()->set_collection_name (bank);
        record.mutable_info()->set_uuid (raw (uuid));
        library.getDatabase()->writeRecord (record);
    }

    // All references go into a single patch, so the count that its remapper returns is the whole
    // program's.
    static M::Program programOf (std::initializer_list<Uuid> references)
    {
        M::Program program;
        program.add_patch()->set_data (setOf (references).SerializeAsString());
        return program;
    }

    // The log line of one changed reference; a reference that occurs twice is logged twice.
    static std::string remapped (const Uuid& from, const Uuid& to) { return "Remapped '" + from.toString() + "' to '" + to.toString() + "'\n"; }

    static std::string readBytes (const std::string& path)
    {
        std::string bytes;
        // A failed read marks the test as failed but does not end it.
        EXPECT_TRUE (Corvane::SoundLibrary::readWholeFile (path, bytes)) << path;
        return bytes;
    }

    // These record what the library announces, in order. The preload one drops the UUID and keeps
    // the flag only.
    void sampleCollectionAdded (Corvane::SoundLibraryBase&, const std::map<Uuid, std::string>& c) override { collectionsAdded.push_back (c); }
    void sampleCollectionRemoved (Corvane::SoundLibraryBase&, const std::map<Uuid, std::string>& c) override { collectionsRemoved.push_back (c); }
    void sampleCollectionPreloadChanged (Corvane::SoundLibraryBase&, const Uuid&, bool preload) override { preloads.push_back (preload); }

    std::vector<std::map<Uuid, std::string>> collectionsAdded, collectionsRemoved;
    std::vector<bool> preloads;

    // Declared before the table, which is initialized from them. `unknown` stays out of the table
    // on purpose.
    const Uuid oldPiano = uuidNumber (10), newPiano = uuidNumber (20), kept = uuidNumber (11), unknown = uuidNumber (12);
    // `kept` maps to itself: the pass knows it, so it is no error, yet it changes nothing and is
    // not counted.
    SampleReferenceRemapper::RemapTable table { { oldPiano, newPiano }, { kept, kept } };
};

TEST_F (SampleCollectionsTest, ThePassRewritesChangedFilesKindByKindAndLogsEveryStep)
{
    // UUIDs run against the visiting order, which goes by kind first.
    M::Performance performance;
    performance.add_track()->mutable_instrument_track()->mutable_program()->CopyFrom (programOf ({ oldPiano }));
    // A track without a program: the pass must step over it and still count the instrument track's
    // reference.
    performance.add_track()->mutable_audio_track();
    // The leading bytes fall from 0x90 here through 0x80 and 0x70 to 0x10 for the piano, while the
    // log below goes from the performance to the piano. A pass in ascending UUID order would begin
    // with the piano.
    const auto performancePath = store (SD::DATA_TYPE_PERFORMANCE, uuidNumber (9, 0x90), "Show", performance, M::Performance::CURRENT_VERSION);
    // The same reference twice in one patch gives two log lines and two remappings, but one
    // rewritten file.
    const auto programPath = store (SD::DATA_TYPE_PROGRAM, uuidNumber (8, 0x80), "Keys", programOf ({ oldPiano, oldPiano }),
                                    M::Program::CURRENT_VERSION);
    const auto setPath = store (SD::DATA_TYPE_MULTISAMPLE_SET, uuidNumber (1, 0x70), "Layer", setOf ({ oldPiano, kept }),
                                M::MultiSampleSet::CURRENT_VERSION);
    const auto oldSetPath = store (SD::DATA_TYPE_MULTISAMPLE_SET, uuidNumber (2, 0x70), "Old", setOf ({ oldPiano }), 0);
    // A row without its file: the pass has to report it and go on with the rest.
    const auto missingPath = store (SD::DATA_TYPE_MULTISAMPLE_SET, uuidNumber (3, 0x70), "Gone", setOf ({ oldPiano }),
                                    M::MultiSampleSet::CURRENT_VERSION, false);
    // Holds only the reference that maps to itself, so the file must not be rewritten and leaves
    // no line in the log.
    const auto unchangedPath = store (SD::DATA_TYPE_MULTISAMPLE_SET, uuidNumber (4, 0x70), "Same", setOf ({ kept }),
                                      M::MultiSampleSet::CURRENT_VERSION);
    M::RvxPianoType piano;
    *piano.mutable_osc()->mutable_multi_sample_set() = setOf ({ unknown });
    // Its one reference is not in the table, which gives an error line and leaves the file alone.
    const auto pianoPath = store (SD::DATA_TYPE_PIANO_TYPE, uuidNumber (5, 0x10), "Grand", piano, M::RvxPianoType::CURRENT_VERSION);
    // Taken before the pass, as it is the bytes that tell a rewritten file from an untouched one.
    const auto oldSetBytes = readBytes (oldSetPath);
    const auto unchangedBytes = readBytes (unchangedPath);
    const auto pianoBytes = readBytes (pianoPath);

    std::string log = "table\n";
    // Counts references, not files: 1 in the performance, 2 in the program and 1 in each of two
    // sets make 5, spread over four rewritten files.
    EXPECT_EQ (library.remapStoredSampleReferences (table, log), 5);

    const auto line = remapped (oldPiano, newPiano);
    // The pass appends to the log it is given, so the line "table" stays in front. Comparing the
    // whole text also fixes the order of the kinds and shows that 'Same' is not mentioned.
    EXPECT_EQ (log, "table\n" + line + "Success: Rewrote Performance 'Show' with 1 remappings at " + performancePath + "\n"
                   + line + line + "Success: Rewrote Program 'Keys' with 2 remappings at " + programPath + "\n"
                   + line + "Success: Rewrote MultiSampleSet 'Layer' with 1 remappings at " + setPath + "\n"
                   + line + "Success: Rewrote MultiSampleSet 'Old' with 1 remappings at " + oldSetPath + "\n"
                   + "ERROR: Unable to find file for MultiSampleSet at " + missingPath + "\n"
                   + "ERROR: Unable to remap unknown sample reference '" + unknown.toString() + "'\n");

    M::MultiSampleSet set;
    Info info;
    ASSERT_TRUE (Corvane::readMessageFromFile (setPath, set, "MultiSampleSet", M::MultiSampleSet::CURRENT_VERSION, &info));
    EXPECT_EQ (set.velocity_zone (0).multisample_reference().uuid(), raw (newPiano));
    EXPECT_EQ (set.velocity_zone (1).multisample_reference().uuid(), raw (kept));
    EXPECT_EQ (info.name(), "Layer") << "the object information is written back as read";
    M::Performance performanceRead;
    ASSERT_TRUE (Corvane::readMessageFromFile (performancePath, performanceRead, "Performance", M::Performance::CURRENT_VERSION, nullptr));
    // The performance holds its program's set as serialized patch data, so the message is read
    // first and the set parsed out of it.
    ASSERT_TRUE (set.ParseFromString (performanceRead.track (0).instrument_track().program().patch (0).data()));
    EXPECT_EQ (set.velocity_zone (0).multisample_reference().uuid(), raw (newPiano));

    // A set saved under version 0 has the same form: it is remapped and written current.
    EXPECT_NE (readBytes (oldSetPath), oldSetBytes);
    ASSERT_TRUE (Corvane::readMessageFromFile (oldSetPath, set, "MultiSampleSet", M::MultiSampleSet::CURRENT_VERSION, &info));
    EXPECT_EQ (set.velocity_zone (0).multisample_reference().uuid(), raw (newPiano));
    EXPECT_EQ (info.name(), "Old");
    EXPECT_EQ (readBytes (unchangedPath), unchangedBytes);
    EXPECT_EQ (readBytes (pianoPath), pianoBytes);
    // Reporting the missing file must not create one.
    EXPECT_FALSE (std::filesystem::exists (missingPath));
    EXPECT_TRUE (changed.empty() && added.empty()) << "the pass changes files only";

    // A second pass finds nothing left to change; an empty table changes nothing anywhere.
    log.clear();
    // The references now name newPiano, so none is left to change. Only "Success" is looked for,
    // since the row without a file and the unknown reference are still there to be reported.
    EXPECT_EQ (library.remapStoredSampleReferences (table, log), 0);
    EXPECT_EQ (log.find ("Success"), std::string::npos);
    log.clear();
    // Without entries every reference is unknown, which must not count as a change.
    EXPECT_EQ (library.remapStoredSampleReferences ({}, log), 0);
    EXPECT_EQ (log.find ("Success"), std::string::npos);
}

TEST_F (SampleCollectionsTest, AFileThatCannotBeWrittenKeepsItsBytesAndIsNotCounted)
{
    const auto path = store (SD::DATA_TYPE_MULTISAMPLE_SET, uuidNumber (1), "Layer", setOf ({ oldPiano }), M::MultiSampleSet::CURRENT_VERSION);
    const auto before = readBytes (path);
    std::string log;
    // Starts at a value the pass does not return here, so the 0 below must come from the call.
    int count = -1;
    {
        // Lives in a block of its own so that the limit is lifted before the checks run.
        const FileSizeLimit fullDisk (16);
        count = library.remapStoredSampleReferences (table, log);
    }
    EXPECT_EQ (count, 0);
    // The reference's line comes first although nothing was saved: the remapping is done in
    // memory, and only the writing of the file fails.
    EXPECT_EQ (log, remapped (oldPiano, newPiano) + "ERROR: Error rewriting modified file for MultiSampleSet'Layer' at " + path + "\n");
    // The stored file must not be cut short or half written by the failed attempt.
    EXPECT_EQ (readBytes (path), before);
}

TEST_F (SampleCollectionsTest, APassThatIsNotCommittedRewritesNoFileAndCountsNothing)
{
    // Two sounds of different kinds, so the test can tell a pass that fails as a whole from one
    // that keeps its first file.
    const auto programPath = store (SD::DATA_TYPE_PROGRAM, uuidNumber (8, 0x80), "Keys", programOf ({ oldPiano }), M::Program::CURRENT_VERSION);
    const auto setPath = store (SD::DATA_TYPE_MULTISAMPLE_SET, uuidNumber (1, 0x70), "Layer", setOf ({ oldPiano }), M::MultiSampleSet::CURRENT_VERSION);
    const auto before = std::make_pair (readBytes (programPath), readBytes (setPath));

    // Each entry switches one failure on with true and off with false, so both run through the
    // same checks.
    const struct
    {
        const char* failure;
        std::function<void (bool)> arrange;
    } failures[] = {
        { "a refused commit", [] (bool on) { Corvane::SQLiteSession::refuseNextCommits (on ? 1 : 0); } },
        { "a file that cannot be synced",
          [] (bool on) {
              // An observer that answers false makes each sync count as failed; nullptr takes it
              // away again.
              Corvane::FileSyncQueue::setSyncObserver (on ? std::function<bool (const std::string&)> ([] (const std::string&) { return false; })
                                                          : nullptr);
          } },
    };
    for (const auto& f : failures)
    {
        SCOPED_TRACE (f.failure);
        std::string log;
        f.arrange (true);
        EXPECT_EQ (library.remapStoredSampleReferences (table, log), 0);
        // Both switches outlast the call, so the failure is turned off before anything else uses
        // the library.
        f.arrange (false);
        // Each file gets its own error line, because neither rewrite took effect, although the
        // failure struck the pass and not one sound.
        EXPECT_EQ (log, remapped (oldPiano, newPiano) + "ERROR: Error rewriting modified file for Program'Keys' at " + programPath + "\n"
                            + remapped (oldPiano, newPiano) + "ERROR: Error rewriting modified file for MultiSampleSet'Layer' at " + setPath + "\n");
        EXPECT_EQ (std::make_pair (readBytes (programPath), readBytes (setPath)), before);
        // Rewritten content that was never put in place must not stay behind under a temporary
        // name anywhere in the library's folder.
        for (const auto& entry : std::filesystem::recursive_directory_iterator (folder.path()))
            EXPECT_EQ (entry.path().filename().string().find (".tmp-"), std::string::npos) << entry.path();
    }

    std::string log;
    // The same library with no failure arranged: both references are remapped now, so the failed
    // passes left nothing that blocks a later one.
    EXPECT_EQ (library.remapStoredSampleReferences (table, log), 2);
    EXPECT_NE (readBytes (programPath), before.first);
    EXPECT_NE (readBytes (setPath), before.second);
}

TEST_F (SampleCollectionsTest, TheRemapTableMatchesNamesInTheTargetBanksAndLogsHowWell)
{
    addMultiSample (uuidNumber (50), "Grand", "New Bank");
    addMultiSample (uuidNumber (51), "Strings", "New Bank");
    // The second "Strings" in a target bank makes that match a duplicate; it is still used, and
    // the table gets number 51.
    addMultiSample (uuidNumber (52), "Strings", "Other Bank");
    // In a bank that is not among the targets, so "Choir" finds no match.
    addMultiSample (uuidNumber (53), "Choir", "Unused Bank");
    // The source's own row, in a bank that is not a target: it neither matches itself nor makes
    // "Grand" a duplicate.
    addMultiSample (uuidNumber (10), "Grand", "Old Bank");

    const std::map<Uuid, std::string> sources { { uuidNumber (10), "Grand" }, { uuidNumber (11), "Strings" }, { uuidNumber (12), "Choir" } };
    // An entry and a log line from before the call: both must survive, as the call adds to what it
    // is given.
    std::map<Uuid, Uuid> found { { uuidNumber (99), uuidNumber (98) } };
    std::string log = "kept\n";
    // True although "Choir" has no match: a missing match is logged and is no failure.
    EXPECT_TRUE (library.getMultiSampleRemapTable (sources, { "New Bank", "Other Bank" }, found, log));
    EXPECT_EQ (found, (std::map<Uuid, Uuid> { { uuidNumber (10), uuidNumber (50) }, { uuidNumber (11), uuidNumber (51) },
                                              { uuidNumber (99), uuidNumber (98) } }));
    EXPECT_EQ (log, "kept\nMatched '" + uuidNumber (10).toString() + "' ('Grand') at " + uuidNumber (50).toString() + " uniquely\n"
                   + "Matched '" + uuidNumber (11).toString() + "' ('Strings') at " + uuidNumber (51).toString() + " WITH DUPLICATE\n"
                   + "No match found for 'Choir'\n");

    std::vector<std::pair<Uuid, std::string>> list;
    EXPECT_TRUE (library.getCollectionMultiSampleList (list, { "New Bank" }));
    // "Grand" and "Strings"; the second "Strings" belongs to the other bank.
    EXPECT_EQ (list.size(), 2u);

    // The whole operation: table, then the pass.
    const auto path = store (SD::DATA_TYPE_MULTISAMPLE_SET, uuidNumber (1), "Layer", setOf ({ uuidNumber (10), uuidNumber (12) }),
                             M::MultiSampleSet::CURRENT_VERSION);
    log.clear();
    // Number 10 becomes 50, while 12 ("Choir") has no match in the bank and stays, so one
    // reference of the two is counted.
    EXPECT_EQ (library.remapMultiSampleReferences (sources, { "New Bank" }, log), 1);
    EXPECT_NE (log.find ("Success: Rewrote MultiSampleSet 'Layer' with 1 remappings at " + path), std::string::npos) << log;
}

TEST_F (SampleCollectionsTest, OnlyAMultisampleOfTheSourcesNameTakesItsPlaceInTheReferences)
{
    // Rows of other types carry names and collections too: a bank's samples, a set.
    const auto addRow = [this] (SD::DataType type, const Uuid& uuid, const std::string& name)
    {
        Record record;
        record.set_data_type (type);
        record.mutable_info()->set_name (name);
        record.mutable_info()->set_collection_name ("New Bank");
        record.mutable_info()->set_uuid (raw (uuid));
        library.getDatabase()->writeRecord (record);
    };
    // A sample and a set named like the multisample, both written before it: a lookup by name
    // alone would meet three rows called "Grand".
    addRow (SD::DATA_TYPE_SAMPLE, uuidNumber (60), "Grand");
    addRow (SD::DATA_TYPE_MULTISAMPLE_SET, uuidNumber (61), "Grand");
    addMultiSample (uuidNumber (62), "Grand", "New Bank");
    // The only "Choir" in the bank is a sample, so the name must count as not found.
    addRow (SD::DATA_TYPE_SAMPLE, uuidNumber (63), "Choir");

    const std::map<Uuid, std::string> sources { { uuidNumber (10), "Grand" }, { uuidNumber (12), "Choir" } };
    std::map<Uuid, Uuid> found;
    std::string log;
    EXPECT_TRUE (library.getMultiSampleRemapTable (sources, { "New Bank" }, found, log));
    // One entry only: 10 goes to the multisample 62 and not to 60 or 61, and 12 gets none.
    EXPECT_EQ (found, (std::map<Uuid, Uuid> { { uuidNumber (10), uuidNumber (62) } })) << log;
    // "uniquely" shows that rows of other types do not count as duplicates either.
    EXPECT_NE (log.find ("' ('Grand') at " + uuidNumber (62).toString() + " uniquely"), std::string::npos) << log;

    // A stored set keeps a reference that only a sample's name matches.
    const auto path = store (SD::DATA_TYPE_MULTISAMPLE_SET, uuidNumber (1), "Layer", setOf ({ uuidNumber (12) }), M::MultiSampleSet::CURRENT_VERSION);
    const auto before = readBytes (path);
    log.clear();
    // The table stays empty for this source, so the set's reference is left as it is and nothing
    // is counted.
    EXPECT_EQ (library.remapMultiSampleReferences ({ { uuidNumber (12), "Choir" } }, { "New Bank" }, log), 0) << log;
    EXPECT_EQ (readBytes (path), before);
}

TEST_F (SampleCollectionsTest, DeletingACollectionTakesItsFilesRowsAndBankButKeepsItsEntry)
{
    // The bank and its multisamples share the numbers 2 and 7 in their UUIDs. The row made with 8
    // below belongs to another bank and has to survive.
    const auto bank = ReservedUuid::forSampleBank (2, 7).toUuid();
    const auto folder = std::filesystem::path (Corvane::getReservedUuidFolder (library.getCollectionsFolder(), bank));
    std::filesystem::create_directories (folder);
    std::ofstream (folder / "samples.pcm") << "pcm";
    addMultiSample (ReservedUuid (2, ReservedUuid::multiSample, 7, 0).toUuid(), "Grand", "User Bank");
    addMultiSample (ReservedUuid (2, ReservedUuid::multiSample, 7, 1).toUuid(), "Strings", "User Bank");
    addMultiSample (ReservedUuid (2, ReservedUuid::multiSample, 8, 0).toUuid(), "Grand", "Another Bank");
    library.addSampleCollectionAndNotify (bank, false);
    ASSERT_EQ (collectionsAdded.size(), 1u);
    EXPECT_EQ (collectionsAdded[0], (std::map<Uuid, std::string> { { bank, "User Bank" } }));

    // Only a bank's UUID is taken: a multisample's deletes nothing.
    EXPECT_FALSE (library.deleteSampleCollection (&root, ReservedUuid (2, ReservedUuid::multiSample, 7, 0).toUuid()));
    EXPECT_TRUE (std::filesystem::exists (folder));
    EXPECT_EQ (rowCount(), 3);

    // A refused commit keeps the rows, and so the files they name and the bank.
    Corvane::SQLiteSession::refuseNextCommits (1);
    // The refused commit comes before any lasting step: the folder is back in its place with its
    // content, the root is not told to remove the bank, and no removal of the collection is
    // announced.
    EXPECT_FALSE (library.deleteSampleCollection (&root, bank));
    Corvane::SQLiteSession::refuseNextCommits (0);
    EXPECT_EQ (readBytes ((folder / "samples.pcm").string()), "pcm");
    EXPECT_EQ (rowCount(), 3);
    EXPECT_TRUE (root.removedBanks.empty());
    EXPECT_TRUE (collectionsRemoved.empty());
    // Drops whatever the refused attempt announced, so that the count below belongs to the
    // successful deletion alone.
    removed.clear();

    EXPECT_TRUE (library.deleteSampleCollection (&root, bank));
    EXPECT_FALSE (std::filesystem::exists (folder));
    // Of three rows, the two of this bank are gone.
    EXPECT_EQ (rowCount(), 1);
    // One notification covers both rows of the bank.
    EXPECT_EQ (removed.size(), 1u);
    EXPECT_EQ (root.removedBanks, (std::vector<std::int32_t> { ReservedUuid::bankKey (bank) }));
    EXPECT_EQ (collectionsRemoved, (std::vector<std::map<Uuid, std::string>> { { { bank, "User Bank" } } }));
    // The collection is still listed after its files and rows have gone.
    EXPECT_EQ (library.getSampleCollections().count (bank), 1u);
}

TEST_F (SampleCollectionsTest, CollectionsRegisteredOnOneThreadAreListedAndSavedOnAnother)
{
    // As a legacy transfer registers its banks while the service's workers list them and save
    // the preload flags (a thread sanitizer build sees any access that is not guarded).
    constexpr int banks = 100;
    // Atomic because the transfer thread sets it while this thread reads it as the loop's
    // condition.
    std::atomic<bool> registered { false };
    std::thread transfer (
        [this, &registered]
        {
            for (int i = 0; i < banks; ++i)
                library.addSampleCollectionAndNotify (ReservedUuid::forSampleBank (2, std::uint16_t (i)).toUuid(), false);
            registered = true;
        });

    // May not be registered yet when the loop first sets its preload flag; an unknown bank is
    // accepted there.
    const auto first = ReservedUuid::forSampleBank (2, 0).toUuid();
    std::size_t listed = 0;
    // Tests its condition at the end, so the list is read and the flag saved at least once even if
    // the transfer has already finished.
    do
    {
        for (const auto& [uuid, info] : library.getSampleCollections())
            listed += info.ownerName == "User" ? 1 : 0;
        // The running total is odd or even by chance, so the flag changes now and then and saving
        // meets real changes too.
        library.setSampleCollectionPreload (first, listed % 2 == 0);
    } while (! registered);
    // Must come before the checks: collectionsAdded is filled while the transfer runs and has no
    // lock.
    transfer.join();

    // All 100 banks are there, and each was announced once: none was lost to the listing or the
    // saving beside it.
    EXPECT_EQ (library.getSampleCollections().size(), std::size_t (banks));
    EXPECT_EQ (collectionsAdded.size(), std::size_t (banks));
}

TEST_F (SampleCollectionsTest, PreloadChangesAreSavedEvenWhenNothingChanged)
{
    const auto bank = ReservedUuid::forSampleBank (1, 3).toUuid();
    root.ramSizes[bank] = 4096;
    library.addSampleCollection (bank, true);
    // Deleted before each call that is checked, so that finding the file again proves the call has
    // saved it.
    std::filesystem::remove (library.getPreferencesFile());

    // A bank that was never added: the call still answers true and writes the file.
    EXPECT_TRUE (library.setSampleCollectionPreload (ReservedUuid::forSampleBank (1, 4).toUuid(), false)) << "unknown";
    EXPECT_TRUE (std::filesystem::exists (library.getPreferencesFile()));
    std::filesystem::remove (library.getPreferencesFile());
    EXPECT_TRUE (library.setSampleCollectionPreload (bank, true)) << "the same flag";
    EXPECT_TRUE (std::filesystem::exists (library.getPreferencesFile()));
    // Neither the unknown bank nor the unchanged flag may be announced, although both calls saved.
    EXPECT_TRUE (preloads.empty());
    EXPECT_TRUE (library.setSampleCollectionPreload (bank, false));
    // Only the step from true to false is a change, so it is the one notification.
    EXPECT_EQ (preloads, std::vector<bool> { false });
}
} // namespace
} // namespace CorvaneTest
