#pragma once

#include "Database/SQLiteDatabase.h"
#include "Database/SoundDatabaseKeywordIndex.h"
#include "Database/SoundDatabaseRecord.pb.h"
#include "Utility/Uuid.h"

#include <Poco/Data/AbstractBinder.h>
#include <Poco/Data/AbstractExtractor.h>
#include <Poco/Data/AbstractPreparator.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Corvane
{
/** The table "SoundDatabase": one row per stored sound, in 29 typed columns numbered by the
    values of ZubiProtocolMessage::SoundDatabase::Column, with its indexes. Rows are written and
    read as whole records (ZubiProtocolMessage::SoundDatabase::Record) through one column type
    handler per column; the fixed queries of the sound library run here.

    No two rows hold one UUID (rows without one aside); several may hold one name, and a lookup
    that expects one row reads the first by row id. */
class SoundDatabase : public SQLiteDatabase
{
public:
    /** A record of the table. */
    using Record = ZubiProtocolMessage::SoundDatabase::Record;
    /** An instrument category: main and sub category. */
    using InstrumentPair = std::pair<std::string, std::string>;
    /** A multisample of a collection: its UUID and name. */
    using MultiSampleEntry = std::pair<Uuid, std::string>;
    /** A set of row ids. */
    using RowIdSet = SparseSet<std::int64_t>;
    /** The base name of the index that keeps one row per UUID. A table stored before it existed
        whose rows share UUIDs opens without it, until those rows are mended. */
    static constexpr const char* uniqueUuidIndexName = "UUIDUnique";
    /** The SQL condition of a row that holds a UUID: one neither empty nor null. */
    static std::string hasUuidCondition();

    /** Moves one column between a record and the database library's statements, in the
        column's stored form. Handlers are stateless; one table of 29 serves every thread. */
    class ColumnTypeHandler
    {
    public:
        /** Destroys the handler. */
        virtual ~ColumnTypeHandler() = default;
        /** Binds the record's value at the statement parameter position. */
        virtual void bind (std::size_t position, Poco::Data::AbstractBinder::Ptr binder, const Record& record,
                           Poco::Data::AbstractBinder::Direction direction) const = 0;
        /** Prepares the result column at the position for the column's value type. */
        virtual void prepare (std::size_t position, Poco::Data::AbstractPreparator::Ptr preparator) const = 0;
        /** Reads the result column at the position into the record (NULL gives the zero value). */
        virtual void extract (std::size_t position, Poco::Data::AbstractExtractor::Ptr extractor, Record& record) const = 0;
        /** The record's value of the column as a dynamic value. */
        virtual Poco::Dynamic::Var getVar (const Record& record) const = 0;
        /** Stores a dynamic value into the record; throws, leaving the record alone, when it does
            not convert. */
        virtual void setVar (Record& record, const Poco::Dynamic::Var& value) const = 0;
        /** Copies the column's field from one record to another (a list is replaced). */
        virtual void copy (const Record& from, Record& to) const = 0;
    };

    /** The table of this name (the library passes "SoundDatabase"); not open yet. */
    explicit SoundDatabase (const std::string& tableName = "SoundDatabase");

    /** 29. */
    int getNumColumns() const override;
    /** The definition of a column; null outside 0 to 28. */
    const Column* getColumn (int column) const override;
    /** 7. */
    int getNumIndexes() const override;
    /** The definition of an index; null outside 0 to 6. */
    const Index* getIndex (int index) const override;

    /** The definition of a column without a table object; null outside 0 to 28. */
    static const Column* getColumnDefinition (int column);
    /** The handler of a column; null outside 0 to 28. */
    static const ColumnTypeHandler* getColumnTypeHandler (int column);

    /** The UUID stored in a row; the null UUID when there is no such row or its text is not one. */
    Uuid getUuidForRowId (std::int64_t rowId);
    /** The trigram index of the keyword-searchable columns; off when the file has none. */
    const SoundDatabaseKeywordIndex& getKeywordIndex() const noexcept { return keywordIndex; }
    /** The index's test that narrows the search's keyword down to the rows it may match (see
        `SoundDatabaseKeywordIndex::candidatesTest`); empty when every row has to be tested. */
    std::string getKeywordCandidatesTest (const ZubiProtocolMessage::SoundDatabase::SearchCondition& search);
    /** Brings the keyword index up to date with the rows written since it last was. */
    void catchUpKeywordIndex();

    /** Appends an instrument category to the record's two parallel category lists. */
    static void addInstrument (const InstrumentPair& instrument, Record& record);
    /** The display name of a colour word ("Off" for 0), else its upper-case hex digits. */
    static std::string getColorName (std::uint32_t colour);

    //==============================================================================
    /** Writes one record: id 0 inserts a row under a new id, any other id replaces (or creates)
        the row of that id. Tells the listeners `rowsAdded` or `rowsChanged`. Throws, writing
        nothing, when another row holds the record's UUID. */
    void writeRecord (const Record& record);
    /** The whole record of the first row whose column equals the integer; false (and `record`
        untouched) when none does. */
    bool readRecordWhereInt (int column, std::int64_t value, Record& record);
    /** The whole record of the first row whose column equals the text; false when none does. */
    bool readRecordWhereString (int column, const std::string& value, Record& record);
    /** The record of the first row holding the UUID; false when none does. */
    bool readRecordByUuid (const Uuid& uuid, Record& record);
    /** Whether a row holds the UUID (a reader's view: any thread, without the write lock). */
    bool hasRowForUuid (const Uuid& uuid);

    /** One integer column of the first row whose column equals the text (the row id of a UUID).
        `result` keeps its value when no row matches or a column is unknown. Order column 0 means
        by row id, limit 0 means the first row. */
    void selectInt64Where (int whereColumn, const std::string& value, int selectColumn, std::int64_t& result,
                           int orderColumn = 0, int limit = 0);
    /** One text column of the first row whose integer column equals the value; `text` keeps its
        value when no row matches or a column is unknown. */
    void selectColumnWhere (int whereColumn, std::int64_t value, int selectColumn, std::string& text, int orderColumn = 0,
                            int limit = 0);
    /** One text column of the first row whose column equals the text; as `selectColumnWhere`. */
    void selectStringWhere (int whereColumn, const std::string& value, int selectColumn, std::string& text, int orderColumn = 0,
                            int limit = 0);
    /** The texts of `resultColumn` of the rows whose `keyColumn` equals the text (emptied first);
        untouched when a column is unknown. */
    void selectStringsWhere (int keyColumn, const std::string& keyText, int resultColumn, std::vector<std::string>& results,
                             int orderColumn = 0, int limit = 0);
    /** The first text `selectStringsWhere` finds; false when no row matches. */
    bool selectFirstStringWhere (int keyColumn, const std::string& keyText, int resultColumn, std::string& text, int orderColumn = 0);

    //==============================================================================
    /** The texts of a column for a set of rows, in statement order (the list is emptied first). */
    void selectColumnForRowIds (const RowIdSet& rowIds, int column, std::vector<std::string>& texts);
    /** The UUIDs of a set of rows (the null UUID for an invalid text). */
    void getUuidsForRowIds (const RowIdSet& rowIds, std::vector<Uuid>& uuids);
    /** The row in the program bank at position (a, b, c); 0 when none. */
    std::int64_t getRowIdForBankAndProgram (std::uint32_t a, std::uint32_t b, std::uint32_t c);
    /** Appends the multisamples of the collections (all collections for an empty set). */
    void getCollectionMultiSamples (const std::set<std::string>& collections, std::vector<MultiSampleEntry>& multiSamples);
    /** The UUID of the row of that exact name in one of the collections (the null UUID when
        none); `unique` tells whether no second row matched, and is untouched when none did. */
    void findUuidByNameInCollections (Uuid& uuid, const std::string& name, const std::set<std::string>& collections, bool& unique);
    /** The ids of the rows of these data types (all rows for none). */
    void getIdsForDataTypes (const std::vector<std::int32_t>& dataTypes, RowIdSet& rowIds);
    /** The row id of every row by its UUID (rows without a valid UUID left out); read inside
        the caller's transaction for a consistent answer. */
    void getRowIdsByUuid (std::map<Uuid, std::int64_t>& rowIds);
    /** The id of the first row of the data type with exactly that name; 0 when none. */
    std::int64_t getIdForTypeAndName (std::int32_t dataType, const std::string& name);
    /** The distinct texts of a column among the rows whose integer column equals the value. */
    void selectDistinctColumnWhere (int whereColumn, std::int32_t value, int selectColumn, std::vector<std::string>& texts);
    /** Adds the UUIDs of the rows of a data type to the set. */
    void getUuidsForDataType (std::int32_t dataType, std::set<Uuid>& uuids);
    /** The distinct names of a data type that match a LIKE pattern, among the rows listing the
        additional type when one is given. */
    void getNamesLike (std::int32_t dataType, const std::string& additionalType, const std::string& pattern, char escape,
                       std::vector<std::string>& names);
    /** Sets the chosen columns of the rows to the example record's values (unknown numbers skipped). */
    void updateColumns (const RowIdSet& rowIds, const std::set<int>& columns, const Record& example);
    /** The distinct collection names of rows of these data types, ascending. */
    void getCollectionNames (const std::vector<std::int32_t>& dataTypes, std::vector<std::string>& names);
    /** The preset instrument categories followed by those the rows of the data type (all for 0)
        hold and the presets lack; `presetCount` is the number of presets. Database errors end the
        list where they occur. */
    void getInstruments (std::int32_t dataType, std::vector<InstrumentPair>& instruments, int& presetCount);

    //==============================================================================
    /** The rows whose column starts with the prefix ("%" and "_" in it stay wildcards). */
    void selectRowIdsWhereLike (RowIdSet& rowIds, int column, const std::string& prefix);
    /** The rows whose column equals the value. */
    void selectRowIdsWhereInt (RowIdSet& rowIds, int column, std::int64_t value, int orderColumn = 0);
    /** The distinct values of a column as texts. */
    void selectDistinctStrings (int column, std::set<std::string>& texts);
    /** The distinct values of a column as integers, NULL as 0 (the list is emptied first). */
    void selectDistinctInt64s (int column, std::vector<std::int64_t>& values);
    /** The distinct texts of a column among the rows whose integer column equals the value. */
    void selectDistinctStringsWhereInt (int whereColumn, std::int32_t value, int selectColumn, std::set<std::string>& texts);

protected:
    void tableReady() override;
    void rowsWritten (std::uint64_t count) override;

private:
    std::string columnName (int column) const;
    std::string firstRowText (int selectColumn, int whereColumn, const std::string& literal, int orderColumn, int limit) const;
    /** Reads into `record` the first row whose column holds the bound value; false when there is none. */
    bool readFirstRecordWhere (int column, Poco::Data::AbstractBinding::Ptr value, Record& record);

    SoundDatabaseKeywordIndex keywordIndex;
};
} // namespace Corvane
