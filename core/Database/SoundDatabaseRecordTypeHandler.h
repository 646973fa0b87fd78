#pragma once

// Lets the database library bind a whole sound-database record to a statement and extract one
// from a result row like a single value: its 29 columns go through the column type handlers.

#include "Database/SoundDatabase.h"

#include <Poco/Data/TypeHandler.h>

namespace Poco::Data
{
/** The record occupies the 29 columns of the table, in column order. */
template <>
class TypeHandler<ZubiProtocolMessage::SoundDatabase::Record> : public AbstractTypeHandler
{
public:
    /** The number of columns a record occupies. */
    static std::size_t size() { return columnCount; }

    /** Binds every column of the record from `pos` on. */
    static void bind (std::size_t pos, const ZubiProtocolMessage::SoundDatabase::Record& record, AbstractBinder::Ptr binder,
                      AbstractBinder::Direction direction)
    {
        for (int i = 0; i < columnCount; ++i)
            handler (i).bind (pos + static_cast<std::size_t> (i), binder, record, direction);
    }

    /** Prepares every column from `pos` on. */
    static void prepare (std::size_t pos, const ZubiProtocolMessage::SoundDatabase::Record&, AbstractPreparator::Ptr preparator)
    {
        for (int i = 0; i < columnCount; ++i)
            handler (i).prepare (pos + static_cast<std::size_t> (i), preparator);
    }

    /** Extracts every column from `pos` on into the record. */
    static void extract (std::size_t pos, ZubiProtocolMessage::SoundDatabase::Record& record,
                         const ZubiProtocolMessage::SoundDatabase::Record&, AbstractExtractor::Ptr extractor)
    {
        for (int i = 0; i < columnCount; ++i)
            handler (i).extract (pos + static_cast<std::size_t> (i), extractor, record);
    }

private:
    static constexpr int columnCount = 29;

    static const Corvane::SoundDatabase::ColumnTypeHandler& handler (int column)
    {
        return *Corvane::SoundDatabase::getColumnTypeHandler (column);
    }
};
} // namespace Poco::Data
