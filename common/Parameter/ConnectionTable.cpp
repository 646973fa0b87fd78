/*
 * Turns constant rows into live connections, which the table owns and the section refers to by
 * pointer. Construction takes two passes: the first creates and registers each connection, the
 * second links modulated connections to their intensity connections by name. Host parameters are
 * created later from separate rows, which find their connections through the same name lookup.
 */
#include "common/Parameter/ConnectionTable.h"

#include "common/Parameter/ModulatableParameterConnection.h"
#include "common/Parameter/NonNumericParameterConnection.h"
#include "common/Parameter/ParameterModelSection.h"

namespace Corvane::Common
{
namespace
{
std::unique_ptr<ParameterConnection> makeConnection (const ConnectionRow& row)
{
    // The concrete class has to be chosen first, because the kind is fixed by the type created
    // here. Null pointers in the row skip their setter and leave the connection's own behaviour in
    // place.
    std::unique_ptr<ParameterConnection> connection;

    if (row.kind == ConnectionKind::modulatable)
        connection = std::make_unique<ModulatableParameterConnection>();
    else if (row.kind == ConnectionKind::text)
        connection = std::make_unique<NonNumericParameterConnection>();
    else
        connection = std::make_unique<ParameterConnection> (false, true);

    // The row holds both default types as a float, so the type tag decides which kind of Value is
    // made. Integers are exact up to 16777216 in magnitude; with type none no default is set.
    if (row.defaultValue.type == ConnectionDefault::Type::integer)
        connection->setDefaultValue (Value::makeInt ((std::int32_t) row.defaultValue.value));
    else if (row.defaultValue.type == ConnectionDefault::Type::real)
        connection->setDefaultValue (Value::makeFloat (row.defaultValue.value));

    if (row.indexMap != nullptr)
        connection->setIndexMap (row.indexMap);

    if (row.itemText != nullptr)
        connection->setItemTextFunction (row.itemText);

    if (row.textParser != nullptr)
        connection->setTextParser (row.textParser);

    if (row.unitText != nullptr)
        connection->setUnitText (row.unitText);

    connection->setUnipolarDisplay (row.unipolarDisplay);
    connection->setModulationChildOffset (row.modulationChildOffset);
    return connection;
}
} // namespace

ConnectionTable::ConnectionTable (ParameterModelSection& section, std::span<const ConnectionRow> rows, std::span<const IntensityRow> intensities,
                                  std::span<const int> sourceIds)
{
    connections.reserve (rows.size());

    for (const auto& row : rows)
    {
        connections.push_back (makeConnection (row));
        // The section receives a raw pointer. It stays valid as the vector grows because each
        // connection has its own heap allocation.
        section.addConnection (ParameterModelSection::makeConnectionEntry (&section, connections.back().get(), row.name, row.path));
    }

    // This runs after all rows are registered, so an intensity row may name connections in any
    // order.
    for (const auto& row : intensities)
    {
        // With source ids 10 and 20, a sourceIndex of 1 picks 20, while -1 takes fixedSourceId.
        // The index must lie within sourceIds.
        const auto source = row.sourceIndex >= 0 ? sourceIds[(size_t) row.sourceIndex] : row.fixedSourceId;
        auto& intensity = (*this)[row.intensity];
        auto& modulated = (*this)[row.modulated];
        modulated.addIntensityConnection (source, &intensity, row.label);

        if (row.linksParent)
            intensity.setParentConnection (&modulated, source);
    }
}

ConnectionTable::~ConnectionTable()
{
    // Popping from the back destroys the connections in reverse order of creation, an order the
    // vector's own destructor does not promise.
    while (! connections.empty())
        connections.pop_back();
}

ParameterConnection* ConnectionTable::find (const juce::String& name) const
{
    // The search is linear, and the first match wins if a name occurs twice.
    for (const auto& connection : connections)
        if (connection->getName() == name)
            return connection.get();

    return nullptr;
}

ParameterConnection& ConnectionTable::operator[] (const juce::String& name) const
{
    auto* connection = find (name);
    // The name must be in the table, as the result is dereferenced; find suits names that may be
    // absent.
    jassert (connection != nullptr);
    return *connection;
}

void ConnectionTable::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix,
                                            std::span<const HostParameterRow> rows) const
{
    for (const auto& row : rows)
    {
        auto& connection = (*this)[row.connection];

        switch (row.kind)
        {
            case HostParameterKind::boolean:
                ParameterModelSection::createHostParameterBool (connection, processor, prefix, row.defaultValue != 0.0f);
                break;
            case HostParameterKind::integer:
                // The row's float limits and default are cut to whole numbers, dropping any
                // fraction.
                ParameterModelSection::createHostParameterInt (connection, processor, prefix, (int) row.low, (int) row.high,
                                                               (int) row.defaultValue);
                break;
            case HostParameterKind::real:
                ParameterModelSection::createHostParameterFloat (connection, processor, prefix, row.low, row.high, row.defaultValue);
                break;
            case HostParameterKind::choice:
                // A choice row must supply items, since the pointer is dereferenced here; low and
                // high are not used.
                ParameterModelSection::createHostParameterChoice (connection, processor, prefix, *row.items, (int) row.defaultValue);
                break;
        }
    }
}
} // namespace Corvane::Common
