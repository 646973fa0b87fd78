#pragma once

#include "ParameterRow.h"

#include "Object/ServerObject.h"
#include "Parameter/ParameterBase.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ZubiProtocolMessage
{
class TestTableValues;
}

namespace Corvane
{
class ParameterDescriptor;
}

namespace Corvane::TestInstrument
{
/** The parameters of one row table, built as children of an owner object: each row's parameter
    goes below the groups its path names (made once, in the order they first appear) and keeps
    its value as the row's range says. Stores the values in the table's order, by path. */
class ParameterTable
{
public:
    /** Builds the rows below `owner`, after the owner's children so far. */
    ParameterTable (ServerObject& owner, const RowTable& rows);
    /** Detaches the parameters and groups from their parents. */
    ~ParameterTable();

    ParameterTable (const ParameterTable&) = delete;
    ParameterTable& operator= (const ParameterTable&) = delete;

    /** Appends every row's value, with its routings, in table order. */
    void writeTo (ZubiProtocolMessage::TestTableValues& message) const;
    /** Reads the values by path; a row the message lacks goes back to its initial value without
        routings, and a path no row has is ignored. */
    void readFrom (const ZubiProtocolMessage::TestTableValues& message);

    /** The parameter at a path below the owner, or null. */
    ParameterBase* find (std::string_view path) const;
    /** The number of rows. */
    std::size_t size() const noexcept { return entries.size(); }

    /** The descriptor every row of this range uses; made on first use and kept for the process
        (made for every table when its model is registered, before any client can ask). */
    static ParameterDescriptor& descriptorFor (const RowRange& range);
    /** Makes the descriptors of every row of a table. */
    static void prepareDescriptors (const RowTable& rows);

private:
    struct Entry
    {
        const ParameterRow* row = nullptr;
        std::string path;
        std::unique_ptr<ParameterBase> parameter;
    };

    ServerObject& groupFor (ServerObject& owner, const std::string& path);
    void reset (Entry& entry);

    std::deque<std::string> names; // objects keep pointers to their names
    std::vector<std::pair<std::string, std::unique_ptr<ServerObject>>> groups;
    std::vector<Entry> entries;
};
} // namespace Corvane::TestInstrument
