#pragma once

#include "ParameterTable.h"

#include "Object/ServerObject.h"
#include "Voice/PitchMod/BuiltInModulation.h"

#include <array>
#include <memory>

namespace ZubiProtocolMessage
{
class TestFilterData;
}

namespace Corvane
{
class ModulationContext;
}

namespace Corvane::TestInstrument
{
/** The filter of one type, the test voice filter's "Object": the parameters of its type's rows,
    then the three built-in modulations of "Frequency" by the filter's LFO, envelope and key track
    ("Frequency LFO Modulation", "Frequency EG Modulation", "Frequency Key Track Modulation"). */
class TestFilterObject : public ServerObject
{
public:
    /** The filter of `type` (a raw "Type" value) whose modulations resolve in `context`. */
    TestFilterObject (std::int32_t type, ModulationContext* context);
    /** Deletes the built-ins and detaches the table's parameters. */
    ~TestFilterObject() override;

    /** The context given at construction. */
    ModulationContext* getModulationContext() const override;

    /** Writes the rows' values and the built-ins (not the type). */
    void writeTo (ZubiProtocolMessage::TestFilterData& message) const;
    /** Reads them; a row or built-in the message lacks reads its default. */
    void readFrom (const ZubiProtocolMessage::TestFilterData& message);

    /** The parameter at a path of the rows, or null. */
    ParameterBase* find (std::string_view path) const { return table.find (path); }

private:
    ModulationContext* context;
    ParameterTable table;
    std::array<std::unique_ptr<BuiltInModulation>, 3> frequencyModulations;
};
} // namespace Corvane::TestInstrument
