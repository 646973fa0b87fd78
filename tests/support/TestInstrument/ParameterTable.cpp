/*
 * Turns a table of rows into live parameters below an owner object, and stores and restores their
 * values by path. The constructor makes a parameter per row, creating groups for the path's
 * earlier elements on demand, and takes each descriptor from a process-wide store that equal
 * ranges share. writeTo and readFrom walk the same entries, so a path is what ties a stored value
 * to its row. A mutex guards the descriptor store only; the tables themselves have no lock.
 */
#include "ParameterTable.h"

#include "TestInstrument.pb.h"

#include "Catalogue/GenericDescriptors.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/BoolParameter.h"
#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"
#include "Parameter/IntParameter.h"
#include "Parameter/ScaledFloatParameterStorageConverter.h"

#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>
#include <tuple>

namespace Corvane::TestInstrument
{
namespace
{
using Key = std::tuple<RowRange::Kind, std::int32_t, float, float, bool, const char* const*, std::string>;

// Holds the shared descriptors and their names. A deque does not move its strings when it grows,
// so the c_str pointers given to earlier descriptors stay valid.
struct DescriptorStore
{
    std::mutex mutex;
    std::map<Key, std::unique_ptr<ParameterDescriptor>> descriptors;
    std::deque<std::string> names;
};

DescriptorStore& store()
{
    // Descriptors are registered with the process for good: the store is never destroyed.
    static auto* instance = new DescriptorStore;
    return *instance;
}

/** A number of 1/N steps shown with the row's unit. */
template <int N>
class NumberDescriptor : public ScaledValueParameterDescriptor<N>
{
public:
    // The unit is copied into a string, so the range's pointer is not needed afterwards.
    NumberDescriptor (const char* name, const RowRange& range)
        : ScaledValueParameterDescriptor<N> (name, range.minimum, range.maximum, range.modulatable, false),
          unit (range.unit != nullptr ? range.unit : "")
    {
    }

    std::string getUnitText() const override { return unit; }

private:
    std::string unit;
};

// The scale is a template argument and must be known when compiling, hence one case per supported
// scale; others throw.
std::unique_ptr<ParameterDescriptor> makeNumber (const char* name, const RowRange& range)
{
    switch (range.scale)
    {
        case 1: return std::make_unique<NumberDescriptor<1>> (name, range);
        case 10: return std::make_unique<NumberDescriptor<10>> (name, range);
        case 100: return std::make_unique<NumberDescriptor<100>> (name, range);
        case 1000: return std::make_unique<NumberDescriptor<1000>> (name, range);
        default: throw std::invalid_argument ("a test parameter's scale is 1, 10, 100 or 1000");
    }
}

// The int a row's parameter holds for a shown value.
std::int32_t heldValue (const RowRange& range, float shown)
{
    // At scale 10 a shown 2.5 is held as 25. Rounding rather than cutting off keeps a product just
    // below a whole number from losing a step.
    if (range.kind == RowRange::Kind::number)
        return static_cast<std::int32_t> (std::lround (shown * static_cast<float> (range.scale)));
    return static_cast<std::int32_t> (std::lround (shown));
}

} // namespace

ParameterDescriptor& ParameterTable::descriptorFor (const RowRange& range)
{
    // Switches use the two generic descriptors and need neither the store nor its lock.
    if (range.kind == RowRange::Kind::toggle)
        return range.modulatable ? static_cast<ParameterDescriptor&> (GenericDescriptors::boolModulatable())
                                 : static_cast<ParameterDescriptor&> (GenericDescriptors::boolNonModulatable());

    auto& shared = store();
    const std::lock_guard lock (shared.mutex);
    // Choices are compared by the address of their array, units by their text: two arrays with the
    // same texts get two descriptors, two equal unit strings share one.
    const Key key { range.kind, range.scale, range.minimum, range.maximum, range.modulatable, range.choices,
                    range.unit != nullptr ? range.unit : "" };
    // Inserts an empty entry for a new key, so the size used in the name below already counts it:
    // the first name ends in 1.
    auto& descriptor = shared.descriptors[key];

    if (descriptor == nullptr)
    {
        auto& name = shared.names.emplace_back ("Test Instrument " + std::to_string (shared.descriptors.size()));
        if (range.kind == RowRange::Kind::choice)
            descriptor = std::make_unique<FixedStringListParameterDescriptor> (name.c_str(), range.choices, range.numChoices,
                                                                               &ScaledFloatParameterStorageConverter<1>::getInstance(),
                                                                               range.modulatable, 0);
        else
            descriptor = makeNumber (name.c_str(), range);
    }
    return *descriptor;
}

// Makes the descriptors ahead of time; tables built later from the same rows then only look them
// up.
void ParameterTable::prepareDescriptors (const RowTable& rows)
{
    for (const auto& row : rows)
        descriptorFor (row.range);
}

ParameterTable::ParameterTable (ServerObject& owner, const RowTable& rows)
{
    entries.reserve (rows.size());

    for (const auto& row : rows)
    {
        const std::string path = row.path;
        const auto bar = path.rfind ('|');
        // "Band 1|Gain" splits at its last bar into the group "Band 1" and the name "Gain"; a path
        // without a bar sits directly on the owner.
        auto& parent = bar == std::string::npos ? owner : groupFor (owner, path.substr (0, bar));
        auto& name = names.emplace_back (bar == std::string::npos ? path : path.substr (bar + 1));

        Entry entry;
        // Only a pointer is kept, and reset and writeTo read it later: the row table must outlive
        // this object and must not be resized.
        entry.row = &row;
        entry.path = path;
        if (row.range.kind == RowRange::Kind::toggle)
            entry.parameter = std::make_unique<BoolParameter>();
        else
            entry.parameter = std::make_unique<IntParameter>();
        // The parent gets a reference while the entry owns the parameter. Moving the entry into
        // the list does not move the parameter itself, so the reference holds.
        parent.addParameter (*entry.parameter, name.c_str(), &descriptorFor (row.range), Value::makeInt (heldValue (row.range, row.initial)), 1);
        entries.push_back (std::move (entry));
    }
}

ParameterTable::~ParameterTable()
{
    // Parameters first (they may sit in the groups), then the groups, innermost first.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        it->parameter.reset();
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        it->second.reset();
}

// Finds the group of a path or makes it, with any outer groups it still lacks. Rows with the same
// group path thus share one object.
ServerObject& ParameterTable::groupFor (ServerObject& owner, const std::string& path)
{
    for (auto& [groupPath, group] : groups)
        if (groupPath == path)
            return *group;

    const auto bar = path.rfind ('|');
    // For "A|B" this first finds or makes "A", and the recursion ends at a path without a bar.
    auto& parent = bar == std::string::npos ? owner : groupFor (owner, path.substr (0, bar));
    auto& name = names.emplace_back (bar == std::string::npos ? path : path.substr (bar + 1));
    auto group = std::make_unique<ServerObject> (name.c_str());
    parent.addChild (group.get());
    // Added only after its parent, so outer groups come before inner ones; the destructor relies
    // on this when it goes backwards.
    groups.emplace_back (path, std::move (group));
    return *groups.back().second;
}

// Writes every entry with its full path, in row order, switches as bool messages and numbers and
// choices as float messages.
void ParameterTable::writeTo (ZubiProtocolMessage::TestTableValues& message) const
{
    for (const auto& entry : entries)
    {
        auto& stored = *message.add_parameter();
        stored.set_path (entry.path);
        if (entry.row->range.kind == RowRange::Kind::toggle)
            entry.parameter->writeToBoolParameterMessage (*stored.mutable_toggle());
        else
            entry.parameter->writeToFloatParameterMessage (*stored.mutable_number());
    }
}

void ParameterTable::readFrom (const ZubiProtocolMessage::TestTableValues& message)
{
    // Marks the entries that got a stored value, so the last loop can find those that did not.
    std::vector<bool> read (entries.size(), false);

    for (const auto& stored : message.parameter())
    {
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            auto& entry = entries[i];
            // A path stored twice does not overwrite the first value: the second goes to a later
            // row with the same path, or is ignored if there is none, as is an unknown path.
            if (read[i] || entry.path != stored.path())
                continue;
            if (entry.row->range.kind == RowRange::Kind::toggle)
                entry.parameter->readFromBoolParameterMessage (stored.toggle());
            else
                entry.parameter->readFromFloatParameterMessage (stored.number());
            read[i] = true;
            break;
        }
    }

    // Rows that the message lacks return to their initial value instead of keeping what the object
    // held before.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (! read[i])
            reset (entries[i]);
}

void ParameterTable::reset (Entry& entry)
{
    entry.parameter->setValue (Value::makeInt (heldValue (entry.row->range, entry.row->initial)), ChangeType::direct);
    // The value alone is not the whole state: the parameter's children are removed too.
    entry.parameter->setNumChildren (0);
}

// Needs the full path: "Gain" does not find "Band 1|Gain". The result is null when nothing
// matches, and otherwise belongs to the table and is valid only as long as it lives.
ParameterBase* ParameterTable::find (std::string_view path) const
{
    for (const auto& entry : entries)
        if (entry.path == path)
            return entry.parameter.get();
    return nullptr;
}
} // namespace Corvane::TestInstrument
