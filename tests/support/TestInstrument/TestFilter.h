#pragma once

#include "TestFilterObject.h"

#include "Object/DynamicTypedObject.h"
#include "Undo/TypeChangeAction.h"

namespace Corvane::TestInstrument
{
/** The typed slot the filter objects are held in. */
using TestFilterSlot = DynamicTypedObject<TestFilterObject, std::int32_t, TypeChangeAction>;

/** The test voice's "Filter": "Type" (raw values 0 to 15) and the filter of that type as
    "Object", which a type change replaces. */
class TestFilter : public TestFilterSlot
{
public:
    /** The type a new filter has. */
    static constexpr std::int32_t defaultType = 6;

    /** A filter of the default type whose modulations resolve in `context`. */
    explicit TestFilter (ModulationContext* context);
    /** The filter of a raw type value. */
    TestFilterObject* createTypedObject (std::int32_t type) override;

    /** Writes the type and the current filter's values. */
    void writeTo (ZubiProtocolMessage::TestFilterData& message) const;
    /** Sets the stored type (the default when out of range), then reads the filter's values. */
    void readFrom (const ZubiProtocolMessage::TestFilterData& message);

    /** True: the filter is copied and pasted whole. */
    bool isStorable() const override { return true; }
    /** "TestFilterData". */
    const char* getTypeName() const override;
    /** The type and the filter's values. */
    bool writeToBuffer (std::string& bytes) override;
    /** Reads data written by `writeToBuffer`; false (nothing changed) when it does not parse. */
    bool readFromBuffer (const std::string& bytes) override;

private:
    ModulationContext* context;
};
} // namespace Corvane::TestInstrument
