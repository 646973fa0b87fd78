#include "Database/SoundDatabaseColumns.h"
#include "Database/SoundDatabaseDataTypes.h"
#include "Database/SoundListSlot.h"

#include <gtest/gtest.h>

#include <string>

using Corvane::SoundDatabaseColumns;
using Corvane::SoundDatabaseDataTypes;
using Corvane::SoundListSlot;
namespace SD = ZubiProtocolMessage::SoundDatabase;

TEST (SoundDatabaseColumns, NamesTypesAndKinds)
{
    struct Case
    {
        int column;
        const char* name;
        const char* type;
        bool list;
        bool searchable;
    };
    const Case cases[] = {
        { SD::COLUMN_ID, "ID", "INTEGER", false, false },
        { SD::COLUMN_UUID, "UUID", "VARCHAR", false, false },
        { SD::COLUMN_DATA_TYPE, "DataType", "INTEGER", false, false },
        { SD::COLUMN_NAME, "Name", "VARCHAR", false, true },
        { SD::COLUMN_FILE_PATH, "FilePath", "VARCHAR", false, false },
        { SD::COLUMN_REFERENCE_UUID, "ReferenceUUID", "VARCHAR", false, false },
        { SD::COLUMN_GENRE, "Genre", "VARCHAR", true, true },
        { SD::COLUMN_INSTRUMENT_MAIN_CATEGORY, "InstrumentMainCategory", "VARCHAR", true, true },
        { SD::COLUMN_INSTRUMENT_SUB_CATEGORY, "InstrumentSubCategory", "VARCHAR", true, true },
        { SD::COLUMN_AUTHOR, "Author", "VARCHAR", false, true },
        { SD::COLUMN_SONG_TITLE, "SongTitle", "VARCHAR", true, true },
        { SD::COLUMN_SONG_ARTIST, "SongArtist", "VARCHAR", true, true },
        { SD::COLUMN_CREATED_DATE_TIME, "CreatedDateTime", "INTEGER", false, false },
        { SD::COLUMN_LAST_MODIFIED_DATE_TIME, "LastModifiedDateTime", "INTEGER", false, false },
        { SD::COLUMN_LAST_ACCESSED_DATE_TIME, "LastAccessedDateTime", "INTEGER", false, false },
        { SD::COLUMN_TOTAL_PLAY_TIME, "TotalPlayTime", "INTEGER", false, false },
        { SD::COLUMN_TAG, "Tag", "VARCHAR", true, true },
        { SD::COLUMN_RATING, "Rating", "INTEGER", false, false },
        { SD::COLUMN_COLLECTION_NAME, "Collection", "VARCHAR", false, true },
        { SD::COLUMN_INDEX_IN_COLLECTION, "IndexInCollection", "INTEGER", false, false },
        { SD::COLUMN_PCM_MEMORY_SIZE, "PCMMemorySize", "INTEGER", false, false },
        { SD::COLUMN_SYSTEM_MEMORY_SIZE, "SystemMemorySize", "INTEGER", false, false },
        { SD::COLUMN_COLOR, "Color", "INTEGER", false, false },
        { SD::COLUMN_NOTE, "Note", "VARCHAR", false, true },
        { SD::COLUMN_IS_IN_PROGRAM_BANK, "IsInProgramBank", "INTEGER", false, false },
        { SD::COLUMN_BANK_AND_PROGRAM, "BankAndProgram", "INTEGER", false, false },
        { SD::COLUMN_PRODUCT, "Product", "VARCHAR", false, true },
        { SD::COLUMN_ADDITIONAL_TYPE, "AdditionalType", "VARCHAR", true, true },
        { SD::COLUMN_WRITE_PROTECTED, "WriteProtected", "INTEGER", false, false },
    };
    ASSERT_EQ (std::size (cases), static_cast<size_t> (SoundDatabaseColumns::count));
    for (const auto& c : cases)
    {
        EXPECT_EQ (SoundDatabaseColumns::getName (c.column), c.name);
        EXPECT_EQ (SoundDatabaseColumns::getSqlType (c.column), c.type) << c.name;
        EXPECT_EQ (SoundDatabaseColumns::holdsTextList (c.column), c.list) << c.name;
        EXPECT_EQ (SoundDatabaseColumns::isKeywordSearchable (c.column), c.searchable) << c.name;
    }
    for (int outside : { -1, 29, 1000 })
    {
        EXPECT_FALSE (SoundDatabaseColumns::isValid (outside));
        EXPECT_EQ (SoundDatabaseColumns::getName (outside), "");
        EXPECT_FALSE (SoundDatabaseColumns::isKeywordSearchable (outside));
    }
}

TEST (SoundDatabaseDataTypes, ExtensionsAndStoredNumbers)
{
    const char* extensions[] = { ".corvane",       ".sample",      ".multisample",      ".multisampleset",
                                 ".program",       ".performance", ".arpeggiopattern",  ".rvxpianotype",
                                 ".scale",         ".waveseq",     ".stepseq",          ".classicveg",
                                 ".effect",        ".rsgmastercontrol", ".rsgtiminglane", ".rsgvaluelane",
                                 ".soundlist",     ".multilanestepseq", ".orreryphysics", ".wavetable" };
    for (int type = 0; type < 20; ++type)
    {
        EXPECT_EQ (SoundDatabaseDataTypes::getFileExtension (type), extensions[type]) << type;
        EXPECT_EQ (SoundDatabaseDataTypes::fromStoredValue (type), type);
    }
    for (long long outside : { -1LL, 20LL, 25LL, 1LL << 40 })
    {
        EXPECT_EQ (SoundDatabaseDataTypes::fromStoredValue (outside), SD::DATA_TYPE_UNKNOWN) << outside;
        EXPECT_EQ (SoundDatabaseDataTypes::getFileExtension (static_cast<int> (outside)), ".corvane") << outside;
    }
}

TEST (SoundListSlot, NamesRunFromA1ToD16)
{
    const std::pair<int, const char*> cases[] = { { 0, "A1" }, { 15, "A16" }, { 16, "B1" }, { 17, "B2" },
                                                  { 47, "C16" }, { 48, "D1" }, { 63, "D16" }, { 64, "" }, { -1, "" } };
    for (const auto& [index, name] : cases)
        EXPECT_EQ (SoundListSlot::getName (index), name) << index;
}
