/*
 * Keeps one filter whose type value decides which TestFilterObject exists; the values other than
 * the type are written and read by that object. The byte buffer methods wrap the same message path
 * as writeTo and readFrom, so both ways of storing carry the same data.
 */
#include "TestFilter.h"

#include "TestInstrument.pb.h"
#include "TestVoiceTables.h"

namespace Corvane::TestInstrument
{
TestFilter::TestFilter (ModulationContext* modulationContext) : TestFilterSlot ("Filter"), context (modulationContext)
{
    registerTypeParameters (&getFilterTypeDescriptor(), defaultType);
}

TestFilterObject* TestFilter::createTypedObject (std::int32_t type)
{
    return new TestFilterObject (type, context);
}

void TestFilter::writeTo (ZubiProtocolMessage::TestFilterData& message) const
{
    message.set_type (getType());
    if (const auto* object = getTypedObject())
        object->writeTo (message);
}

void TestFilter::readFrom (const ZubiProtocolMessage::TestFilterData& message)
{
    // A stored type of -1 becomes 6 here. The type is set before getTypedObject is called, since a
    // type change replaces the object that has to receive the values.
    const auto type = message.type() >= 0 && message.type() < numFilterTypes ? message.type() : defaultType;
    typeParameter.setValue (Value::makeInt (type), ChangeType::direct);
    if (auto* object = getTypedObject())
        object->readFrom (message);
}

const char* TestFilter::getTypeName() const
{
    return "TestFilterData";
}

bool TestFilter::writeToBuffer (std::string& bytes)
{
    ZubiProtocolMessage::TestFilterData message;
    writeTo (message);
    return message.SerializeToString (&bytes);
}

bool TestFilter::readFromBuffer (const std::string& bytes)
{
    ZubiProtocolMessage::TestFilterData message;

    if (! message.ParseFromString (bytes))
        return false;

    readFrom (message);
    return true;
}
} // namespace Corvane::TestInstrument
