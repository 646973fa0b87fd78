/*
 * Pins down the fixed tables behind the sound database: column definitions, indexes, data type
 * names, colours, file extensions and slot names. Expected values are written out by hand and
 * compared with what the lookup functions return, so a renamed column or a shifted table entry
 * fails here. The tests share no state and open no database; the column test builds its own table
 * object and asks it for definitions. Lookups are also tried just outside their range, where the
 * expected answer is a null pointer, an empty string or a default.
 */
#include "Database/SoundDatabase.h"
#include "Database/SoundDatabaseVocabulary.h"
#include "Database/SoundListSlot.h"
#include "Library/SoundTypes.h"

#include <gtest/gtest.h>

#include <string>

using namespace Corvane;
namespace SD = ZubiProtocolMessage::SoundDatabase;

TEST (SoundDatabaseColumns, NamesTypesFlagsAndIndexes)
{
    struct Case
    {
        int column;
        const char* definition;
        // Expected state of the CaseInsensitive flag, which also decides whether
        // getSearchColumnNames lists the column.
        bool searchable;
    };
    // Each row carries its own column constant, so the order of the rows does not matter, but
    // there must be one row for each column of the table.
    const Case cases[] = {
        { SD::COLUMN_ID, "ID INTEGER PRIMARY KEY AUTOINCREMENT", false },
        { SD::COLUMN_UUID, "UUID VARCHAR", false },
        { SD::COLUMN_DATA_TYPE, "DataType INTEGER", false },
        { SD::COLUMN_NAME, "Name VARCHAR", true },
        { SD::COLUMN_FILE_PATH, "FilePath VARCHAR", false },
        { SD::COLUMN_REFERENCE_UUID, "ReferenceUUID VARCHAR", false },
        { SD::COLUMN_GENRE, "Genre VARCHAR", true },
        { SD::COLUMN_INSTRUMENT_MAIN_CATEGORY, "InstrumentMainCategory VARCHAR", true },
        { SD::COLUMN_INSTRUMENT_SUB_CATEGORY, "InstrumentSubCategory VARCHAR", true },
        { SD::COLUMN_AUTHOR, "Author VARCHAR", true },
        { SD::COLUMN_SONG_TITLE, "SongTitle VARCHAR", true },
        { SD::COLUMN_SONG_ARTIST, "SongArtist VARCHAR", true },
        { SD::COLUMN_CREATED_DATE_TIME, "CreatedDateTime INTEGER", false },
        { SD::COLUMN_LAST_MODIFIED_DATE_TIME, "LastModifiedDateTime INTEGER", false },
        { SD::COLUMN_LAST_ACCESSED_DATE_TIME, "LastAccessedDateTime INTEGER", false },
        { SD::COLUMN_TOTAL_PLAY_TIME, "TotalPlayTime INTEGER", false },
        { SD::COLUMN_TAG, "Tag VARCHAR", true },
        { SD::COLUMN_RATING, "Rating INTEGER", false },
        { SD::COLUMN_COLLECTION_NAME, "Collection VARCHAR", true },
        { SD::COLUMN_INDEX_IN_COLLECTION, "IndexInCollection INTEGER", false },
        { SD::COLUMN_PCM_MEMORY_SIZE, "PCMMemorySize INTEGER", false },
        { SD::COLUMN_SYSTEM_MEMORY_SIZE, "SystemMemorySize INTEGER", false },
        { SD::COLUMN_COLOR, "Color INTEGER", false },
        { SD::COLUMN_NOTE, "Note VARCHAR", true },
        { SD::COLUMN_IS_IN_PROGRAM_BANK, "IsInProgramBank INTEGER", false },
        { SD::COLUMN_BANK_AND_PROGRAM, "BankAndProgram INTEGER", false },
        { SD::COLUMN_PRODUCT, "Product VARCHAR", true },
        { SD::COLUMN_ADDITIONAL_TYPE, "AdditionalType VARCHAR", true },
        { SD::COLUMN_WRITE_PROTECTED, "WriteProtected INTEGER", false },
    };
    const SoundDatabase table;
    // Comparing the counts first makes a column added to the table without a row here fail,
    // instead of going unchecked.
    ASSERT_EQ (std::size (cases), static_cast<size_t> (table.getNumColumns()));
    for (const auto& c : cases)
    {
        const auto* column = table.getColumn (c.column);
        ASSERT_NE (column, nullptr) << c.definition;
        // appendDefinition adds to the string it is given, so each column needs a fresh one.
        std::string definition;
        column->appendDefinition (definition);
        EXPECT_EQ (definition, c.definition);
        EXPECT_EQ (column->hasFlag (SQLiteDatabase::Column::CaseInsensitive), c.searchable) << c.definition;
        EXPECT_NE (SoundDatabase::getColumnTypeHandler (c.column), nullptr);
    }
    // With 29 columns counted from 0, index 28 is the last and 29 is the first one outside.
    for (int outside : { -1, 29, 1000 })
    {
        EXPECT_EQ (table.getColumn (outside), nullptr);
        EXPECT_EQ (SoundDatabase::getColumnTypeHandler (outside), nullptr);
    }

    // A stored column matches when it is the start of the definition.
    const auto* id = table.getColumn (SD::COLUMN_ID);
    // The stored text may be shorter than the definition: here it lacks AUTOINCREMENT and still
    // matches. The next check has extra text at the end, and the one after differs in type, so
    // both fail.
    EXPECT_TRUE (id->matchesDefinition ("ID INTEGER PRIMARY KEY"));
    EXPECT_FALSE (id->matchesDefinition ("ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL"));
    EXPECT_FALSE (table.getColumn (SD::COLUMN_NAME)->matchesDefinition ("Name INTEGER"));

    // The count is asserted because the lines below dereference indexes 3, 7 and 8 without a null
    // check.
    ASSERT_EQ (table.getNumIndexes(), 10);
    EXPECT_EQ (table.getIndex (10), nullptr);
    EXPECT_EQ (table.getIndex (-1), nullptr);
    EXPECT_EQ (table.getIndex (3)->name, "BankAndIndex");
    // Guards the access to columns[1] below; the order of the two columns matters, with the
    // position inside the collection coming second.
    ASSERT_EQ (table.getIndex (3)->columns.size(), 2u);
    EXPECT_EQ (table.getIndex (3)->columns[1].column, static_cast<std::uint32_t> (SD::COLUMN_INDEX_IN_COLLECTION));
    EXPECT_EQ (table.getIndex (7)->name, "NameDescending");
    ASSERT_EQ (table.getIndex (7)->columns.size(), 1u);
    EXPECT_EQ (table.getIndex (7)->columns[0].flags, 1) << "descending";
    EXPECT_EQ (table.getIndex (8)->name, "DataTypeAndCollection");

    // One entry is put in beforehand to show that the call appends and does not clear: 1 + 12 =
    // 13.
    std::vector<std::string> searchColumns { "first" };
    table.getSearchColumnNames (searchColumns);
    EXPECT_EQ (searchColumns.size(), 13u) << "appended: the twelve case-insensitive columns";
}

TEST (SoundDatabaseVocabulary, TablesByIndex)
{
    EXPECT_EQ (SoundDatabaseVocabulary::getDataTypeName (SD::DATA_TYPE_ORRERY_PHYSICS), "Orrery Physics");
    EXPECT_EQ (SoundDatabaseVocabulary::getDataTypeName (SD::DATA_TYPE_SOUND_LIST), "Sound List");
    // The types run from 0 to 19, so 20 is the first without a name and gives an empty string.
    EXPECT_EQ (SoundDatabaseVocabulary::getDataTypeName (20), "");
    EXPECT_EQ (SoundDatabaseVocabulary::getInstrumentCategories()[4].second, "Tonewheel Orgran");
    EXPECT_EQ (SoundDatabaseVocabulary::getInstrumentCategories()[3].first, "Organ");
    EXPECT_EQ (SoundDatabaseVocabulary::getGenres().back(), "70's Fusion");

    EXPECT_EQ (SoundDatabase::getColorName (0), "Off");
    EXPECT_EQ (SoundDatabase::getColorName (0xFF6C9999u), "Teal");
    // A colour without a name is shown as its hex digits, with neither a prefix nor leading zeros.
    EXPECT_EQ (SoundDatabase::getColorName (0x00ABCDEFu), "ABCDEF");
}

TEST (SoundTypes, ExtensionsByDataType)
{
    // The position in this array is the data type number, so the order must follow the numbering:
    // entry 4 is ".program" and entry 16 is ".soundlist".
    const char* extensions[] = { ".corvane",     ".sample",        ".multisample",      ".multisampleset",
                                 ".program",     ".performance",   ".arpeggiopattern",  ".rvxpianotype",
                                 ".scale",       ".waveseq",       ".stepseq",          ".classicveg",
                                 ".effect",      ".rsgmastercontrol", ".rsgtiminglane", ".rsgvaluelane",
                                 ".soundlist",   ".multilanestepseq", ".orreryphysics", ".wavetable" };
    for (int type = 0; type < 20; ++type)
        EXPECT_EQ (getFileExtensionForDataType (type), extensions[type]) << type;
    // Numbers outside the table fall back to the extension that type 0 also has, so the result is
    // never empty.
    for (int outside : { -1, 20, 25 })
        EXPECT_EQ (getFileExtensionForDataType (outside), ".corvane") << outside;
}

TEST (SoundListSlot, NamesRunFromA1ToD16)
{
    // Sixteen slots share a letter: the letter comes from index / 16 and the number is index % 16
    // + 1. For 47 that is 2 and 15 + 1, hence "C16"; 48 begins the next letter at "D1". Indexes 64
    // and -1 have no name.
    const std::pair<int, const char*> cases[] = { { 0, "A1" }, { 15, "A16" }, { 16, "B1" }, { 17, "B2" },
                                                  { 47, "C16" }, { 48, "D1" }, { 63, "D16" }, { 64, "" }, { -1, "" } };
    for (const auto& [index, name] : cases)
        EXPECT_EQ (SoundListSlot::getName (index), name) << index;
}
