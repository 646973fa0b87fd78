#pragma once

#include "TestInstrument.pb.h"

#include "Database/SetList.h"
#include "Object/ServerObject.h"
#include "Parameter/IntParameter.h"
#include "Parameter/ParameterBaseWithValue.h"
#include "Storage/StorableServerObject.h"

#include <cstdint>

namespace Corvane::TestInstrument
{
/** The product object "sonavex": "Set List Select" (the row id of the active set list), "Set List
    Slot" (-1 for none) and the live "Set List". It is the product's settings object, so the
    engine keeps it beside the system preferences in "sonavex.settings". "Set List Select" is stored
    as its row's UUID, so that another library finds the same set list; "Set List Slot" as it is. */
class ProductObject : public StorableServerObject<ZubiProtocolMessage::TestProductSettings, ServerObject, 0>
{
public:
    /** The object's name at the root of the object tree. */
    static constexpr const char* objectName = "sonavex";

    /** Names its parameters and holds the live set list. */
    ProductObject();
    /** Detaches the live set list before it goes. */
    ~ProductObject() override;

    /** Writes "Set List Select" as its row's UUID, and the slot. */
    void writeToMessage (ZubiProtocolMessage::TestProductSettings& message) override;
    /** Reads "Set List Select" back as the row holding the UUID (0 when none does); a stored form
        without a slot keeps the current one. */
    void readFromMessage (const ZubiProtocolMessage::TestProductSettings& message) override;

    ParameterBaseWithValue<std::int64_t> setListSelect; ///< "Set List Select"
    IntParameter setListSlot;                           ///< "Set List Slot"

private:
    SetList setList;
};
} // namespace Corvane::TestInstrument
