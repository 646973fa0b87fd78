/*
 * Gives tests a sound library that does nothing, for them to derive from and override in part. No
 * operation touches its arguments, so whatever a caller passes by reference comes back with the
 * value it had. The using declarations keep base overloads of three names visible, which the
 * overrides here would otherwise hide.
 */
#pragma once

// A sound library whose every operation answers false (or nothing); a test overrides the few it
// serves.

#include "Library/SoundLibraryBase.h"

namespace CorvaneTest
{
/** Every operation of the sound-library interface refused. */
class SoundLibraryStub : public Corvane::SoundLibraryBase
{
public:
    using SoundLibraryBase::duplicateSound;
    using SoundLibraryBase::readMultipleRecords;
    using SoundLibraryBase::updateMetadata;
    using Uuid = Corvane::Uuid;

    // Both forms answer nullptr, so code under test that goes on to use a view needs an override
    // of the form it calls.
    std::unique_ptr<Corvane::SoundDatabaseViewBase> createView (const std::vector<std::int32_t>&,
                                                                const ZubiProtocolMessage::SoundDatabase::SortCondition&,
                                                                const ZubiProtocolMessage::SoundDatabase::SearchCondition&) override
    {
        return nullptr;
    }
    std::unique_ptr<Corvane::SoundDatabaseViewBase> createView() override { return nullptr; }
    bool importFolder (const ImportOptions&, ImportResult&) override { return false; }
    bool importFile (const ImportOptions&, ImportResult&) override { return false; }
    // A test class that overrides one overload hides the others for calls through its own type;
    // calls through the base still find them.
    bool importFromBuffer (const std::string&, const ImportOptions&, ImportResult&) override { return false; }
    bool updateObjectInfo (const ObjectInfo&, std::int64_t&) override { return false; }
    bool importFromBuffer (const std::vector<std::string>&, const ImportOptions&, ImportResult&) override { return false; }
    // The vector is not cleared, so one used before still holds its old entries after the refusal.
    bool exportToBuffer (const std::vector<std::int64_t>&, std::vector<std::string>&, bool) override { return false; }
    bool updateObjectInfo (const std::vector<ObjectInfo>&, RowIdSet&) override { return false; }
    bool duplicateSound (const std::vector<std::int64_t>&, const DuplicateOptions&, DuplicateResult&) override { return false; }
    // The two forms do not call each other: overriding the one for a vector of ids leaves the one
    // for a RowIdSet refusing.
    bool deleteSound (const std::vector<std::int64_t>&) override { return false; }
    bool deleteSound (const RowIdSet&) override { return false; }
    bool deleteAllSoundsForType (const std::vector<std::int32_t>&) override { return false; }
    bool updateMetadata (const RowIdSet&, std::set<std::int32_t>, const Record&) override { return false; }
    bool addTag (const RowIdSet&, const std::vector<std::string>&) override { return false; }
    bool removeTag (const RowIdSet&, const std::vector<std::string>&) override { return false; }
    bool rebuildDatabase (const ImportOptions&, ImportResult&) override { return false; }
    bool readRecord (const Uuid&, Record&) override { return false; }
    bool readRecord (std::int64_t, Record&) override { return false; }
    bool readMultipleRecords (const RowIdSet&, google::protobuf::RepeatedPtrField<Record>&) override { return false; }
    bool getExampleRecord (const RowIdSet&, std::set<std::int32_t>&, Record&) override { return false; }
    bool getIdsMatchingDataTypes (const std::vector<std::int32_t>&, RowIdSet&) override { return false; }
    bool getRowIdsForUuids (const std::vector<Uuid>&, std::vector<std::int64_t>&) override { return false; }
    bool getCollectionMultiSampleList (std::vector<std::pair<Uuid, std::string>>&, const std::set<std::string>&) override { return false; }
    // Answers an int where its neighbours answer a bool. The string stays as passed, so it
    // explains nothing about the 0.
    int remapMultiSampleReferences (const std::map<Uuid, std::string>&, const std::set<std::string>&, std::string&) override { return 0; }
    bool getMultiSampleRemapTable (const std::map<Uuid, std::string>&, const std::set<std::string>&, std::map<Uuid, Uuid>&, std::string&) override
    {
        return false;
    }
    bool getCollectionNames (const std::vector<std::int32_t>&, std::vector<std::string>&) override { return false; }
    bool getUniqueStringValues (std::int32_t, std::set<std::string>&, std::int32_t) override { return false; }
    // There is no separate sign of failure here: a caller cannot tell this 0 from a library
    // without such data.
    std::uint64_t getTotalWaveMotionDataSize() override { return 0; }
    bool exportToBuffer (std::int64_t, std::string&, bool) override { return false; }
    // Unlike the total above, this one can refuse. The size keeps its earlier value, so a caller
    // that ignores the false reads whatever it set before.
    bool getStorageSize (const RowIdSet&, std::uint64_t&) override { return false; }
};
} // namespace CorvaneTest
