#pragma once

#include "Database/SoundDatabase.h"
#include "Library/SoundLibrary.h"
#include "Library/SoundTypes.h"
#include "Storage/MessageFile.h"
#include "Storage/ObjectDescription.h"

#include "Database/SoundList.pb.h"
#include "Storage/ObjectInfo.pb.h"

#include "RecordingLibraryRoot.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace CorvaneTest
{
/** The process's sound library opened on a temporary data folder, with helpers that store
    set-list sounds (row and stored file) and record what the listeners hear. */
class StoredSoundLibrary : public ::testing::Test, public Corvane::SoundLibraryBase::Listener
{
protected:
    using Record = ZubiProtocolMessage::SoundDatabase::Record;
    using Info = ZubiProtocolMessage::ObjectInfo;
    using RowIdSet = Corvane::SoundLibraryBase::RowIdSet;
    using Options = Corvane::SoundLibraryBase::ImportOptions;
    using Result = Corvane::SoundLibraryBase::ImportResult;

    StoredSoundLibrary()
    {
        EXPECT_TRUE (library.open (folder.path().string(), &root));
        library.addListener (this);
    }

    ~StoredSoundLibrary() override
    {
        library.removeListener (this);
        library.close();
    }

    /** The bytes of a stored sound carrying this information: a set list, or a message of
        another type name (its content is not looked at by the library). */
    static std::string soundBytes (const Info& info, const std::string& listName = "List", const std::string& typeName = "SoundList")
    {
        ZubiProtocolMessage::SoundList list;
        list.set_name (listName);
        std::string bytes;
        EXPECT_TRUE (Corvane::writeMessageToBuffer (bytes, list, typeName, 0, &info));
        return bytes;
    }

    /** Information with a new UUID and this name. */
    static Info makeInfo (const std::string& name)
    {
        Info info;
        info.set_name (name);
        info.set_uuid (Corvane::uuidToBinaryString (Corvane::SoundLibrary::makeTimeBasedUuid()));
        return info;
    }

    /** Stores a set list as the library does (row and stored file); answers its row id. */
    std::int64_t addSound (const Info& info, std::int32_t dataType = ZubiProtocolMessage::SoundDatabase::DATA_TYPE_SOUND_LIST)
    {
        Record record;
        record.set_data_type (static_cast<ZubiProtocolMessage::SoundDatabase::DataType> (dataType));
        *record.mutable_info() = info;
        library.getDatabase()->writeRecord (record);
        const auto id = library.getDatabase()->getLastInsertRowId();
        const auto path = pathOf (info);
        std::filesystem::create_directories (std::filesystem::path (path).parent_path());
        std::ofstream (path, std::ios::binary | std::ios::trunc) << soundBytes (info);
        return id;
    }

    std::int64_t addSound (const std::string& name) { return addSound (makeInfo (name)); }

    /** The stored path of the UUID in the information. */
    std::string pathOf (const Info& info) const
    {
        Corvane::Uuid uuid;
        Corvane::uuidFromBinaryString (info.uuid(), uuid);
        return library.getFilePathForUuid (uuid);
    }

    /** The row of an id (failing the test when there is none). */
    Record row (std::int64_t id)
    {
        Record record;
        EXPECT_TRUE (library.readRecord (id, record)) << id;
        return record;
    }

    /** The information in the stored file of a row. */
    Info fileInfo (std::int64_t id)
    {
        Info info;
        EXPECT_TRUE (Corvane::readObjectInfoFromFile (pathOf (row (id).info()), info)) << id;
        return info;
    }

    /** The number of rows of the table. */
    std::int64_t rowCount()
    {
        std::int64_t rows = -1;
        library.getDatabase()->getSession()->selectInt64 ("SELECT COUNT(*) FROM SoundDatabase", rows);
        return rows;
    }

    static std::vector<std::int64_t> ids (const RowIdSet& set)
    {
        std::vector<std::int64_t> list;
        for (std::size_t r = 0; r < set.getNumRanges(); ++r)
            for (auto id = set.getRangeStart (r); id < set.getRangeEnd (r); ++id)
                list.push_back (id);
        return list;
    }

    void soundsAdded (Corvane::SoundLibraryBase&, const RowIdSet& rows) override { added.push_back (ids (rows)); }
    void soundsRemoved (Corvane::SoundLibraryBase&, const RowIdSet& rows) override { removed.push_back (ids (rows)); }
    void soundsChanged (Corvane::SoundLibraryBase&, const RowIdSet& rows) override { changed.push_back (ids (rows)); }
    void storedObjectChanged (Corvane::SoundLibraryBase&, std::int64_t rowId, bool metadataOnly) override
    {
        storedChanges.push_back ({ rowId, metadataOnly });
    }

    TemporaryFolder folder;
    RecordingLibraryRoot root;
    Corvane::SoundLibrary& library = *Corvane::SoundLibrary::getInstance();
    std::vector<std::vector<std::int64_t>> added, removed, changed;
    std::vector<std::pair<std::int64_t, bool>> storedChanges;
};
} // namespace CorvaneTest
