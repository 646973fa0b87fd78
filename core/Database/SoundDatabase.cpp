/*
 * Defines the columns and indexes of the sound table, converts records between protobuf messages
 * and SQLite rows, and answers look-ups by id, UUID or another column. Each column has one handler
 * that knows the field's stored form; the column table and the handler table are both addressed by
 * the SD::COLUMN_ numbers. writeRecord chooses update or insert under the write lock, counts the
 * row for the keyword index, and notifies listeners once the lock is released. tableReady opens
 * that index, and when this fails searches go on without it. firstRowText builds the SQL that
 * several single-value look-ups share.
 */
#include "Database/SoundDatabase.h"

#include "Database/SoundDatabaseRecordTypeHandler.h"
#include "Database/SoundDatabaseVocabulary.h"
#include "Database/SqlText.h"

#include <Poco/Data/Binding.h>
#include <Poco/Data/Extraction.h>
#include <Poco/Data/SQLite/Utility.h>
#include <Poco/Exception.h>

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>

namespace Corvane
{
namespace
{
namespace SD = ZubiProtocolMessage::SoundDatabase;
using Record = SoundDatabase::Record;
using Column = SQLiteDatabase::Column;
using Index = SQLiteDatabase::Index;

// Sizes both the column table and the handler table. A new column needs this count raised and an
// entry in each: a missing entry still compiles and leaves an empty definition or a null handler.
constexpr int numColumns = 29;
constexpr std::uint8_t nocase = Column::CaseInsensitive;

// An entry's position is its column number: SD::COLUMN_UUID must select "UUID" here, and the same
// number selects its handler. Inserting or moving a row without changing the constants would pair
// names with the wrong fields.
constexpr std::array<Column, numColumns> columns { {
    { "ID", Column::Integer, Column::PrimaryKey | Column::AutoIncrement },
    { "UUID", Column::Varchar, 0 },
    { "DataType", Column::Integer, 0 },
    { "Name", Column::Varchar, nocase },
    { "FilePath", Column::Varchar, 0 },
    { "ReferenceUUID", Column::Varchar, 0 },
    { "Genre", Column::Varchar, nocase },
    { "InstrumentMainCategory", Column::Varchar, nocase },
    { "InstrumentSubCategory", Column::Varchar, nocase },
    { "Author", Column::Varchar, nocase },
    { "SongTitle", Column::Varchar, nocase },
    { "SongArtist", Column::Varchar, nocase },
    { "CreatedDateTime", Column::Integer, 0 },
    { "LastModifiedDateTime", Column::Integer, 0 },
    { "LastAccessedDateTime", Column::Integer, 0 },
    { "TotalPlayTime", Column::Integer, 0 },
    { "Tag", Column::Varchar, nocase },
    { "Rating", Column::Integer, 0 },
    { "Collection", Column::Varchar, nocase },
    { "IndexInCollection", Column::Integer, 0 },
    { "PCMMemorySize", Column::Integer, 0 },
    { "SystemMemorySize", Column::Integer, 0 },
    { "Color", Column::Integer, 0 },
    { "Note", Column::Varchar, nocase },
    { "IsInProgramBank", Column::Integer, 0 },
    { "BankAndProgram", Column::Integer, 0 },
    { "Product", Column::Varchar, nocase },
    { "AdditionalType", Column::Varchar, nocase },
    { "WriteProtected", Column::Integer, 0 },
} };

// Each entry is an index name with its columns in key order. The number beside a column selects
// how it is sorted or compared: 0 is the plain case, 1 descending, 2 comparison as stored. The
// list is a function-local static, built on first use, because its last entry calls
// hasUuidCondition and holds strings and vectors made at run time.
const std::vector<Index>& indexes()
{
    static const std::vector<Index> list {
        { "UUID", { { SD::COLUMN_UUID, 0 } } },
        { "Name", { { SD::COLUMN_NAME, 0 } } },
        // With the name, the librarian's list of one data type by name reads the index alone.
        { "DataType", { { SD::COLUMN_DATA_TYPE, 0 }, { SD::COLUMN_NAME, 0 } } },
        { "BankAndIndex", { { SD::COLUMN_COLLECTION_NAME, 0 }, { SD::COLUMN_INDEX_IN_COLLECTION, 0 } } },
        { "Rating", { { SD::COLUMN_RATING, 0 } } },
        { "Color", { { SD::COLUMN_COLOR, 0 } } },
        { "BankAndProgram", { { SD::COLUMN_IS_IN_PROGRAM_BANK, 0 }, { SD::COLUMN_BANK_AND_PROGRAM, 0 } } },
        // Its entries run by name descending and, within a name, by row id ascending: the order of
        // a list sorted by name descending, read from the index alone. The ascending index would
        // leave SQLite to sort every run of equal names again, several times the whole scan.
        { "NameDescending", { { SD::COLUMN_NAME, 1 } } },
        // The collections of a data type, one index entry each, for the load dialog's filters. The
        // names compare as stored there, as collection folders do.
        { "DataTypeAndCollection", { { SD::COLUMN_DATA_TYPE, 0 }, { SD::COLUMN_COLLECTION_NAME, 2 } } },
        // One row per UUID: a stored file is named by its UUID, and two rows of one would share it.
        // Apart from "UUID", which answers look-ups by a bound UUID that a partial index cannot.
        { SoundDatabase::uniqueUuidIndexName, { { SD::COLUMN_UUID, 0 } }, true, SoundDatabase::hasUuidCondition() },
    };
    return list;
}

//==============================================================================
template <typename Pointer>
void requirePointer (const Pointer& pointer)
{
    // Stops with an exception before the record is read or changed.
    if (pointer.isNull())
        throw Poco::NullPointerException();
}

/** The handler of a column whose value in the statement is of type T. */
template <typename T>
class ColumnTypeHandlerForValueType : public SoundDatabase::ColumnTypeHandler
{
public:
    // Reads the record's field in its stored form and hands it to the binder. T decides the SQL
    // type, so a handler's template argument must fit the column's declared type.
    void bind (std::size_t position, Poco::Data::AbstractBinder::Ptr binder, const Record& record,
               Poco::Data::AbstractBinder::Direction direction) const override
    {
        requirePointer (binder);
        const T value = getValue (record);
        binder->bind (position, value, direction);
    }

    void prepare (std::size_t position, Poco::Data::AbstractPreparator::Ptr preparator) const override
    {
        requirePointer (preparator);
        // Only the type of the value matters here; a default-constructed T supplies it.
        preparator->prepare (position, T());
    }

    void extract (std::size_t position, Poco::Data::AbstractExtractor::Ptr extractor, Record& record) const override
    {
        requirePointer (extractor);
        T value = T();
        // The extractor returns false for a NULL. Such a column then reads as an empty text, 0 or
        // false, and the setter still runs, so a record that is reused does not keep the field of
        // the row before.
        if (! extractor->extract (position, value))
            value = T();
        setValue (record, value);
    }

    Poco::Dynamic::Var getVar (const Record& record) const override { return Poco::Dynamic::Var (getValue (record)); }

    void setVar (Record& record, const Poco::Dynamic::Var& var) const override
    {
        // The conversion comes first because it throws when the value does not fit T, as with the
        // text "abc" for a number; the record is then still unchanged.
        const auto value = var.convert<T>();
        setValue (record, value);
    }

    /** The record's value of the column. */
    virtual T getValue (const Record& record) const = 0;
    /** Stores a value into the record's field. */
    virtual void setValue (Record& record, T value) const = 0;
};

/** A column handler made of three functions: the family differs only in the field it moves. */
template <typename T>
class FieldColumnTypeHandler : public ColumnTypeHandlerForValueType<T>
{
public:
    using Getter = T (*) (const Record&);
    using Setter = void (*) (Record&, T);
    using Copier = void (*) (const Record&, Record&);

    // The three are plain function pointers, so the lambdas passed in must not capture anything.
    // The handlers therefore hold no state of a record, and one table serves every database
    // object.
    FieldColumnTypeHandler (Getter getter, Setter setter, Copier copier) : get (getter), set (setter), copyField (copier) {}

    T getValue (const Record& record) const override { return get (record); }
    void setValue (Record& record, T value) const override { set (record, value); }
    // Copies the field itself, not its stored form. A reference of the wrong length, which is left
    // out when the row is written, is still carried over by a copy.
    void copy (const Record& from, Record& to) const override { copyField (from, to); }

private:
    Getter get;
    Setter set;
    Copier copyField;
};

/** The ID column: an id of 0 stays unbound, so the database hands out the next one. */
class IDColumnTypeHandler : public FieldColumnTypeHandler<Poco::UInt64>
{
public:
    // The id is signed in the message and unsigned in the binding; the casts keep all 64 bits in
    // both directions.
    IDColumnTypeHandler()
        : FieldColumnTypeHandler<Poco::UInt64> ([] (const Record& r) { return static_cast<Poco::UInt64> (r.id()); },
                                                [] (Record& r, Poco::UInt64 v) { r.set_id (static_cast<std::int64_t> (v)); },
                                                [] (const Record& from, Record& to) { to.set_id (from.id()); })
    {
    }

    void bind (std::size_t position, Poco::Data::AbstractBinder::Ptr binder, const Record& record,
               Poco::Data::AbstractBinder::Direction direction) const override
    {
        // SQLite treats a parameter without a value as NULL, and a NULL integer primary key is
        // replaced by a new id on insert. Binding the 0 would store a row whose id is really 0.
        if (record.id() == 0)
            return;
        FieldColumnTypeHandler<Poco::UInt64>::bind (position, binder, record, direction);
    }
};

using Text = std::string;
using TextList = google::protobuf::RepeatedPtrField<std::string>;

// Turns raw UUID bytes into their stored base64 text. Bytes of any other length give an empty
// text, which the unique index leaves out, so several rows without a UUID can exist side by side.
std::string uuidText (const std::string& bytes)
{
    return bytes.size() == Uuid::size ? uuidToBase64 (Uuid::fromBytes (bytes.data(), bytes.size())) : std::string();
}

void setUuidFromText (Record& record, const std::string& text)
{
    Uuid::Bytes bytes;
    // The field is changed only after the text has been decoded. Text that is not a UUID, the
    // empty one included, clears the field, so uuidText and this function agree that "no UUID" is
    // stored as an empty text.
    if (base64ToUuidBytes (text, bytes))
        record.mutable_info()->set_uuid (std::string (reinterpret_cast<const char*> (bytes.data()), bytes.size()));
    else
        record.mutable_info()->clear_uuid();
}

std::string referencesText (const Record& record)
{
    std::string text;
    text.reserve (25);
    for (const auto& reference : record.info().reference_uuid())
    {
        // A reference that is not a UUID has no stored form; writing one would read back as the null UUID.
        if (reference.size() != Uuid::size)
            continue;
        // Every reference ends with ";", the last one too: two references A and B are stored as
        // "A;B;".
        text += uuidText (reference);
        text += ';';
    }
    return text;
}

void setReferencesFromText (Record& record, const std::string& text)
{
    auto* references = record.mutable_info()->mutable_reference_uuid();
    // The stored list replaces the record's references; without the clear, reading into a used
    // record would append to the old ones.
    references->Clear();
    std::vector<std::string> pieces;
    // The split yields the pieces closed by ";", and the step after it adds an open tail. For
    // "A;B" the last ";" is at 1, and 2 is less than the length 3, so "B" is added. For "A;B;" the
    // position after the last ";" equals the length and nothing is added. A text without any ";"
    // is added whole, and an empty one is dropped by the loop below.
    splitTextList (text, pieces);
    // A last piece without its ";" still names a reference when it is one.
    if (const auto end = text.rfind (';'); end == std::string::npos || end + 1 < text.size())
        pieces.push_back (text.substr (end == std::string::npos ? 0 : end + 1));
    Uuid::Bytes bytes;
    for (const auto& piece : pieces)
        if (! piece.empty() && base64ToUuidBytes (piece, bytes))
            references->Add (std::string (reinterpret_cast<const char*> (bytes.data()), bytes.size()));
}

// Builders of the handlers, by kind of field. The macros name a field of the object information
// once for its getter, setter and copier.
#define CORVANE_TEXT_FIELD(field)                                                                        \
    std::make_unique<FieldColumnTypeHandler<Text>> (                                                     \
        [] (const Record& r) { return r.info().field(); },                                               \
        [] (Record& r, Text v) { r.mutable_info()->set_##field (std::move (v)); },                       \
        [] (const Record& from, Record& to) { to.mutable_info()->set_##field (from.info().field()); })

// A repeated field shares one text column: the getter joins its entries, the setter splits them
// again. The copier assigns the list directly, so entries do not pass through the joined form.
#define CORVANE_LIST_FIELD(field)                                                                        \
    std::make_unique<FieldColumnTypeHandler<Text>> (                                                     \
        [] (const Record& r) { return joinTexts (r.info().field()); },                                   \
        [] (Record& r, Text v) { splitTextList (v, *r.mutable_info()->mutable_##field()); },             \
        [] (const Record& from, Record& to) { *to.mutable_info()->mutable_##field() = from.info().field(); })

#define CORVANE_TIME_FIELD(field)                                                                        \
    std::make_unique<FieldColumnTypeHandler<Poco::UInt64>> (                                             \
        [] (const Record& r) { return static_cast<Poco::UInt64> (r.info().field()); },                   \
        [] (Record& r, Poco::UInt64 v) { r.mutable_info()->set_##field (v); },                           \
        [] (const Record& from, Record& to) { to.mutable_info()->set_##field (from.info().field()); })

// 32-bit fields are stored unsigned, widened to 64 bits; reading keeps the low 32 bits.
#define CORVANE_WORD_FIELD(field)                                                                        \
    std::make_unique<FieldColumnTypeHandler<Poco::Int64>> (                                              \
        [] (const Record& r) { return static_cast<Poco::Int64> (r.info().field()); },                    \
        [] (Record& r, Poco::Int64 v) { r.mutable_info()->set_##field (static_cast<std::uint32_t> (v)); }, \
        [] (const Record& from, Record& to) { to.mutable_info()->set_##field (from.info().field()); })

using HandlerTable = std::array<std::unique_ptr<SoundDatabase::ColumnTypeHandler>, numColumns>;

// Fills the slot of each of the 29 columns. The order of the assignments is free, since the
// constant picks the slot, but a column left out would hold a null handler, which
// getColumnTypeHandler would pass on as if the column did not exist.
HandlerTable makeHandlers()
{
    HandlerTable table;
    table[SD::COLUMN_ID] = std::make_unique<IDColumnTypeHandler>();
    table[SD::COLUMN_UUID] = std::make_unique<FieldColumnTypeHandler<Text>> (
        [] (const Record& r) { return uuidText (r.info().uuid()); },
        [] (Record& r, Text v) { setUuidFromText (r, v); },
        [] (const Record& from, Record& to) { to.mutable_info()->set_uuid (from.info().uuid()); });
    table[SD::COLUMN_DATA_TYPE] = std::make_unique<FieldColumnTypeHandler<Poco::Int32>> (
        [] (const Record& r) { return static_cast<Poco::Int32> (r.data_type()); },
        [] (Record& r, Poco::Int32 v) {
            // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295, which
            // is above DataType_MAX, and so reads as unknown, as does a type number larger than
            // this build knows.
            r.set_data_type (static_cast<std::uint32_t> (v) <= SD::DataType_MAX ? static_cast<SD::DataType> (v) : SD::DATA_TYPE_UNKNOWN);
        },
        [] (const Record& from, Record& to) { to.set_data_type (from.data_type()); });
    table[SD::COLUMN_NAME] = CORVANE_TEXT_FIELD (name);
    table[SD::COLUMN_FILE_PATH] = CORVANE_TEXT_FIELD (original_file_path);
    table[SD::COLUMN_REFERENCE_UUID] = std::make_unique<FieldColumnTypeHandler<Text>> (
        [] (const Record& r) { return referencesText (r); },
        [] (Record& r, Text v) { setReferencesFromText (r, v); },
        [] (const Record& from, Record& to) { *to.mutable_info()->mutable_reference_uuid() = from.info().reference_uuid(); });
    table[SD::COLUMN_GENRE] = CORVANE_LIST_FIELD (genre);
    table[SD::COLUMN_INSTRUMENT_MAIN_CATEGORY] = CORVANE_LIST_FIELD (instrument_main_category);
    table[SD::COLUMN_INSTRUMENT_SUB_CATEGORY] = CORVANE_LIST_FIELD (instrument_sub_category);
    table[SD::COLUMN_AUTHOR] = CORVANE_TEXT_FIELD (author);
    table[SD::COLUMN_SONG_TITLE] = CORVANE_LIST_FIELD (song_title);
    table[SD::COLUMN_SONG_ARTIST] = CORVANE_LIST_FIELD (song_artist);
    table[SD::COLUMN_CREATED_DATE_TIME] = CORVANE_TIME_FIELD (created_unix_time);
    table[SD::COLUMN_LAST_MODIFIED_DATE_TIME] = CORVANE_TIME_FIELD (last_modified_unix_time);
    table[SD::COLUMN_LAST_ACCESSED_DATE_TIME] = CORVANE_TIME_FIELD (last_accessed_unix_time);
    table[SD::COLUMN_TOTAL_PLAY_TIME] = CORVANE_WORD_FIELD (total_play_second);
    table[SD::COLUMN_TAG] = CORVANE_LIST_FIELD (tag);
    table[SD::COLUMN_RATING] = CORVANE_WORD_FIELD (rating);
    table[SD::COLUMN_COLLECTION_NAME] = CORVANE_TEXT_FIELD (collection_name);
    table[SD::COLUMN_INDEX_IN_COLLECTION] = CORVANE_WORD_FIELD (index_in_collection);
    table[SD::COLUMN_PCM_MEMORY_SIZE] = CORVANE_WORD_FIELD (pcm_memory_size);
    table[SD::COLUMN_SYSTEM_MEMORY_SIZE] = CORVANE_WORD_FIELD (system_memory_size);
    table[SD::COLUMN_COLOR] = CORVANE_WORD_FIELD (color_ahsv);
    table[SD::COLUMN_NOTE] = CORVANE_TEXT_FIELD (note);
    table[SD::COLUMN_IS_IN_PROGRAM_BANK] = std::make_unique<FieldColumnTypeHandler<bool>> (
        [] (const Record& r) { return r.info().is_in_program_bank(); },
        [] (Record& r, bool v) { r.mutable_info()->set_is_in_program_bank (v); },
        [] (const Record& from, Record& to) { to.mutable_info()->set_is_in_program_bank (from.info().is_in_program_bank()); });
    // Bound as a signed 32-bit number: values from 2^31 on are stored negative, and read back whole.
    table[SD::COLUMN_BANK_AND_PROGRAM] = std::make_unique<FieldColumnTypeHandler<Poco::UInt32>> (
        [] (const Record& r) { return static_cast<Poco::UInt32> (r.info().bank_and_program()); },
        [] (Record& r, Poco::UInt32 v) { r.mutable_info()->set_bank_and_program (v); },
        [] (const Record& from, Record& to) { to.mutable_info()->set_bank_and_program (from.info().bank_and_program()); });
    table[SD::COLUMN_PRODUCT] = CORVANE_TEXT_FIELD (product);
    table[SD::COLUMN_ADDITIONAL_TYPE] = CORVANE_LIST_FIELD (additional_type);
    // Written as 0 or 1, but any number other than 0 reads as protected.
    table[SD::COLUMN_WRITE_PROTECTED] = std::make_unique<FieldColumnTypeHandler<Poco::Int64>> (
        [] (const Record& r) { return static_cast<Poco::Int64> (r.info().write_protected() ? 1 : 0); },
        [] (Record& r, Poco::Int64 v) { r.mutable_info()->set_write_protected (v != 0); },
        [] (const Record& from, Record& to) { to.mutable_info()->set_write_protected (from.info().write_protected()); });
    return table;
}

#undef CORVANE_TEXT_FIELD
#undef CORVANE_LIST_FIELD
#undef CORVANE_TIME_FIELD
#undef CORVANE_WORD_FIELD

const HandlerTable& handlers()
{
    // Built once, on the first call; C++ makes other threads wait for that to finish. The table is
    // constant afterwards, so pointers handed out by getColumnTypeHandler stay valid until the
    // process ends.
    static const HandlerTable table = makeHandlers();
    return table;
}
} // namespace

//==============================================================================
SoundDatabase::SoundDatabase (const std::string& tableName) : SQLiteDatabase (tableName), keywordIndex (getTableName())
{
    // Both calls are made for their side effect: the tables exist before this object is used.
    // Being finished before the constructor returns, they are also destroyed later than a database
    // object of static lifetime.
    handlers();
    indexes();
}

int SoundDatabase::getNumColumns() const { return numColumns; }

const SQLiteDatabase::Column* SoundDatabase::getColumn (int column) const { return getColumnDefinition (column); }

const SQLiteDatabase::Column* SoundDatabase::getColumnDefinition (int column)
{
    // Null marks a number outside 0 to 28, and the look-ups below use that as their test for an
    // unknown column. The pointer leads into a constant table, so it needs no owner.
    return column >= 0 && column < numColumns ? &columns[static_cast<std::size_t> (column)] : nullptr;
}

// Selects the rows that carry a real UUID: the text is neither empty nor the base64 form of the
// null UUID. The unique index covers just these rows, so both kinds of "no UUID" may repeat.
// SQLite uses a partial index only for a query whose WHERE clause implies its condition, so a
// query meant to use it should include this text.
std::string SoundDatabase::hasUuidCondition()
{
    const std::string uuid = columns[SD::COLUMN_UUID].name;
    return "length(" + uuid + ")>0 AND " + uuid + "<>" + quoteSqlString (uuidToBase64 (Uuid()));
}

int SoundDatabase::getNumIndexes() const { return static_cast<int> (indexes().size()); }

const SQLiteDatabase::Index* SoundDatabase::getIndex (int index) const
{
    return index >= 0 && index < getNumIndexes() ? &indexes()[static_cast<std::size_t> (index)] : nullptr;
}

const SoundDatabase::ColumnTypeHandler* SoundDatabase::getColumnTypeHandler (int column)
{
    return column >= 0 && column < numColumns ? handlers()[static_cast<std::size_t> (column)].get() : nullptr;
}

std::string SoundDatabase::columnName (int column) const
{
    const auto* definition = getColumn (column);
    // An unknown column gives an empty name, which would leave a gap in the SQL built from it.
    // Test the column with getColumn before using a number that comes from outside.
    return definition != nullptr ? definition->getName() : std::string();
}

Uuid SoundDatabase::getUuidForRowId (std::int64_t rowId)
{
    // Falls back to the ID column when the table reports no primary key.
    const auto keyColumn = getPrimaryKeyColumn() >= 0 ? getPrimaryKeyColumn() : SD::COLUMN_ID;
    std::string text;
    // Exports and backups ask for one row after another: a statement prepared once answers them
    // without compiling the query again each time.
    if (getColumn (keyColumn) != nullptr && getColumn (SD::COLUMN_UUID) != nullptr)
        requireSession().selectPreparedText (firstRowText (SD::COLUMN_UUID, keyColumn, "?", 0, 0), rowId, text);
    // When no row has the id, or a column is unknown, the text is still empty at this point and
    // goes through the same conversion.
    return base64ToUuid (text);
}

void SoundDatabase::addInstrument (const InstrumentPair& instrument, Record& record)
{
    auto* info = record.mutable_info();
    // The two lists are parallel: entry n of the main categories belongs to entry n of the sub
    // categories. Both must grow together, even when one half of the pair is empty, or later pairs
    // would shift against each other.
    info->add_instrument_main_category (instrument.first);
    info->add_instrument_sub_category (instrument.second);
}

std::string SoundDatabase::getColorName (std::uint32_t colour)
{
    // The words and names of the vocabulary are parallel too, so the position of a matching word
    // picks its name. Only an exact match counts; a colour that differs in a single bit is shown
    // as a number.
    const auto& words = SoundDatabaseVocabulary::getColourWords();
    for (std::size_t i = 0; i < words.size(); ++i)
        if (words[i] == colour)
            return std::string (SoundDatabaseVocabulary::getColourNames()[i]);
    // A 32-bit number has at most 8 hexadecimal digits, and the ninth place holds the terminating
    // zero. Leading zeros are not printed: 0x00FF00FF becomes "FF00FF".
    char digits[9];
    std::snprintf (digits, sizeof (digits), "%X", colour);
    return digits;
}

//==============================================================================
void SoundDatabase::writeRecord (const Record& record)
{
    // Writes one record in three possible ways. With id 0 it is inserted and the database picks
    // the id. With an id that is in the table, that row is updated. With an id that is not in the
    // table, it is inserted under the id it brought along.
    auto& db = requireSession();
    std::int64_t rowId = record.id();
    {
        // The insert and the read of its id belong together: no other thread's insert between them.
        const auto lock = db.lockForWriting();
        std::int64_t present = 0;
        // An id of 0 skips the query. The test runs inside the lock, so its answer still holds
        // when the statement chosen from it is executed.
        const bool exists = rowId != 0
                         && db.selectPreparedInt64 ("SELECT 1 FROM " + getSqlTableName() + " WHERE rowid=?", std::to_string (rowId), present);
        // Never a replace, which would delete a row whose UUID the record takes: the write throws instead.
        std::string sql;
        if (exists)
            buildUpdateSql (sql);
        else
            buildInsertSql (sql);
        // Poco's Binding takes a non-const reference, hence the cast; binding only reads the
        // record. It refers to the record instead of copying it, so the record must stay alive
        // until this call returns.
        db.executePrepared (sql, new Poco::Data::Binding<Record> (const_cast<Record&> (record)));
        // For an insert the id comes from SQLite, which reports the one it used. It has to be read
        // before rowsWritten, since a catch-up of the keyword index may write rows of its own.
        if (! exists)
            rowId = getLastInsertRowId();
        if (record.id() == 0)
            setHighestRowId (rowId);
        // Still under the write lock, so a catch-up triggered by this row runs before another
        // thread can write.
        rowsWritten (1);
    }

    // The lock was released at the end of the block above. Listeners are called without it, and
    // they find the row already written when they read it back.
    RowIdSet written;
    written.addValue (rowId);
    if (record.id() == 0)
        notifyRowsAdded (written);
    else
        notifyRowsChanged (written);
}

void SoundDatabase::tableReady()
{
    std::vector<std::string> searchColumns;
    getSearchColumnNames (searchColumns);
    try
    {
        // Opening the index and creating whatever it needs succeed or fail as one step. If open
        // throws, `commit` has not been set when the transaction is left, and that happens before
        // the handler below runs. A commit that fails without throwing is caught by the result of
        // finish.
        ScopedTransaction transaction (*this);
        keywordIndex.open (requireSession(), searchColumns);
        transaction.commit = true;
        if (! transaction.finish())
            keywordIndex.turnOff();
    }
    catch (const std::exception& failure)
    {
        // The failure is not passed on: the table stays usable, and only the speed of keyword
        // searches suffers.
        keywordIndex.turnOff();
        std::cerr << "Sound database: table " << getTableName() << " has no keyword index (" << failure.what()
                  << "); keyword searches test every row\n";
    }
}

void SoundDatabase::rowsWritten (std::uint64_t count)
{
    // The index keeps the count and tells by its result when it wants to be brought up to date.
    // Rows are therefore not necessarily in it right after they are written.
    if (keywordIndex.countWritten (count))
        catchUpKeywordIndex();
}

void SoundDatabase::catchUpKeywordIndex()
{
    // After tableReady has turned the index off, writes go on without any work for it.
    if (! keywordIndex.isOn())
        return;
    // Callers read the id of the row they wrote after the write that may catch up.
    const auto lastInsertRowId = getLastInsertRowId();
    ScopedTransaction transaction (*this);
    keywordIndex.catchUp (requireSession());
    transaction.commit = true;
    transaction.finish();
    // SQLite keeps one last insert id for each connection, and inserts into ordinary tables during
    // the catch-up replace it. The saved value is put back on the write connection, after the
    // transaction has ended. For example, a sound stored as row 812 is still reported as 812 by
    // getLastInsertRowId.
    sqlite3_set_last_insert_rowid (Poco::Data::SQLite::Utility::dbHandle (requireSession().getWriteConnection()), lastInsertRowId);
}

std::string SoundDatabase::getKeywordCandidatesTest (const ZubiProtocolMessage::SoundDatabase::SearchCondition& search)
{
    // An empty result means that there is no test to narrow the search with, which is not the same
    // as a keyword without matches.
    if (! keywordIndex.isOn() || search.keyword().empty())
        return {};
    // A rebuild whose transaction was rolled back takes an index made in it away again.
    auto& db = requireSession();
    std::int64_t present = 0;
    // The flag of the index object alone is not enough, because it does not follow a rollback;
    // asking the schema on each search does.
    if (! db.selectPreparedInt64 ("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?", keywordIndex.getIndexTableName(), present))
        return {};
    return keywordIndex.candidatesTest (db, search, getHighestRowId());
}

// Every column of a row costs more to prepare than to read: the statement is kept, one for each
// column a record is looked up by.
bool SoundDatabase::readFirstRecordWhere (int column, Poco::Data::AbstractBinding::Ptr value, Record& record)
{
    // Fetches each matching row and keeps the front one. The query has no ORDER BY, so when
    // several rows match, SQLite's choice of plan decides which comes first; use a column whose
    // value names one row if that matters.
    std::vector<Record> rows;
    requireSession().selectPrepared ("SELECT * FROM " + getSqlTableName() + " WHERE " + columnName (column) + "=?", std::move (value),
                                     new Poco::Data::Extraction<std::vector<Record>> (rows));
    if (rows.empty())
        return false;
    record.Clear();
    // Swapping hands over the strings and lists of the row without copying them. A look-up without
    // a match returns earlier and leaves the caller's record as it was.
    record.Swap (&rows.front());
    return true;
}

bool SoundDatabase::readRecordWhereInt (int column, std::int64_t value, Record& record)
{
    // The binding refers to this variable, so it must be a named one of Poco's integer type that
    // lives until the query has run.
    Poco::Int64 parameter = value;
    return readFirstRecordWhere (column, new Poco::Data::Binding<Poco::Int64> (parameter), record);
}

bool SoundDatabase::readRecordWhereString (int column, const std::string& value, Record& record)
{
    // A local copy gives the binding a non-const string that lasts for the whole call.
    std::string parameter = value;
    return readFirstRecordWhere (column, new Poco::Data::Binding<std::string> (parameter), record);
}

bool SoundDatabase::readRecordByUuid (const Uuid& uuid, Record& record)
{
    // The column holds base64 text, so the UUID is put into the same form that uuidText writes;
    // comparing raw bytes would find nothing.
    return readRecordWhereString (SD::COLUMN_UUID, uuidToBase64 (uuid), record);
}

bool SoundDatabase::hasRowForUuid (const Uuid& uuid)
{
    std::int64_t rowId = 0;
    // Asks for the row id alone. The "UUID" index holds it beside the key, so this answer does not
    // need the row itself, unlike readRecordByUuid, which loads every column.
    return requireSession().selectPreparedInt64 (
        "SELECT rowid FROM " + getSqlTableName() + " WHERE " + columnName (SD::COLUMN_UUID) + "=?", uuidToBase64 (uuid), rowId);
}

std::string SoundDatabase::firstRowText (int selectColumn, int whereColumn, const std::string& literal, int orderColumn, int limit) const
{
    // `literal` goes into the SQL as it stands: callers pass "?" for a bound value, the digits of
    // a number, or text that quoteSqlString has quoted. With "?" and 0 for order and limit,
    // looking up an ID by UUID ends in "WHERE UUID=? ORDER BY rowid LIMIT 1".
    auto sql = "SELECT " + columnName (selectColumn) + " FROM " + getSqlTableName() + " WHERE " + columnName (whereColumn) + "=" + literal;
    // Rows may share a key (only the UUID is unique): the first by row id answers.
    sql += " ORDER BY " + (orderColumn != 0 ? columnName (orderColumn) : std::string ("rowid"));
    sql += " LIMIT ";
    // A limit of 0 means 1 here, whereas selectStringsWhere takes 0 as no limit.
    appendInt64ToString (sql, limit != 0 ? limit : 1);
    return sql;
}

void SoundDatabase::selectInt64Where (int whereColumn, const std::string& value, int selectColumn, std::int64_t& result, int orderColumn,
                                      int limit)
{
    // An unknown column ends the call without an error and leaves `result` untouched. Callers
    // should set it to a value that means "not found" beforehand.
    if (getColumn (whereColumn) == nullptr || getColumn (selectColumn) == nullptr)
        return;
    // Most ask for a row's id by its UUID, once for each sound of an import or a list: the
    // statement is kept instead of prepared again for each.
    requireSession().selectPreparedInt64 (firstRowText (selectColumn, whereColumn, "?", orderColumn, limit), value, result);
}

void SoundDatabase::selectColumnWhere (int whereColumn, std::int64_t value, int selectColumn, std::string& text, int orderColumn, int limit)
{
    if (getColumn (whereColumn) == nullptr || getColumn (selectColumn) == nullptr)
        return;
    std::string literal;
    // A number needs no quoting, so its digits are placed in the SQL directly.
    appendInt64ToString (literal, value);
    std::vector<std::string> values;
    requireSession().selectStrings (firstRowText (selectColumn, whereColumn, literal, orderColumn, limit), values);
    // Without a row the caller's text stays as it was; a limit above 1 fetches more rows, but only
    // the first is used.
    if (! values.empty())
        text = std::move (values.front());
}

void SoundDatabase::selectStringWhere (int whereColumn, const std::string& value, int selectColumn, std::string& text, int orderColumn,
                                       int limit)
{
    if (getColumn (whereColumn) == nullptr || getColumn (selectColumn) == nullptr)
        return;
    std::vector<std::string> values;
    // The value becomes part of the SQL text, so it must pass through quoteSqlString: a name such
    // as "Rock 'n' Roll" would otherwise end the literal at its first quote.
    requireSession().selectStrings (firstRowText (selectColumn, whereColumn, quoteSqlString (value), orderColumn, limit), values);
    if (! values.empty())
        text = std::move (values.front());
}

void SoundDatabase::selectStringsWhere (int keyColumn, const std::string& keyText, int resultColumn, std::vector<std::string>& results,
                                        int orderColumn, int limit)
{
    if (getColumn (keyColumn) == nullptr || getColumn (resultColumn) == nullptr)
        return;
    // Built apart from firstRowText because the defaults differ: this one is meant for lists and
    // adds neither an order nor a limit unless asked.
    auto sql = "SELECT " + columnName (resultColumn) + " FROM " + getSqlTableName() + " WHERE " + columnName (keyColumn) + "="
             + quoteSqlString (keyText);
    // With 0 there is no ORDER BY at all, and the order of the results is up to SQLite.
    if (orderColumn != 0)
        sql += " ORDER BY " + columnName (orderColumn);
    if (limit != 0)
    {
        sql += " LIMIT ";
        appendInt64ToString (sql, limit);
    }
    requireSession().selectStrings (sql, results);
}

bool SoundDatabase::selectFirstStringWhere (int keyColumn, const std::string& keyText, int resultColumn, std::string& text, int orderColumn)
{
    std::vector<std::string> results;
    // Limits the list query to one row. Unlike selectStringWhere, the return value tells a missing
    // row from a row whose column is empty: false leaves `text` unchanged, true may set it to an
    // empty text.
    selectStringsWhere (keyColumn, keyText, resultColumn, results, orderColumn, 1);
    if (results.empty())
        return false;
    text = std::move (results.front());
    return true;
}
} // namespace Corvane
