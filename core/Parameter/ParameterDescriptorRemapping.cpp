/*
 * Builds a remapping from its wire form and writes it back, leaving the conversion data to the
 * subclasses. The factory picks the subclass by transform type, then `readFromMessage` fills the
 * shared fields and calls the virtual `readTransform`. Writing mirrors this through
 * `getTransformType` and `writeTransform`.
 */
#include "Parameter/ParameterDescriptorRemapping.h"

#include "API/Client/ParameterDescriptorRemapping.pb.h"
#include "Parameter/IntegerNumberParameterTextConverter.h"
#include "Parameter/ParameterDescriptorLinearRemapping.h"
#include "Parameter/ParameterDescriptorTableRemapping.h"

namespace Corvane
{
std::shared_ptr<ParameterDescriptorRemapping> ParameterDescriptorRemapping::createFromMessage (const ZubiProtocolMessage::ParameterDescriptorRemapping& message)
{
    std::shared_ptr<ParameterDescriptorRemapping> remapping;
    switch (message.transform_type())
    {
        case ZubiProtocolMessage::ParameterDescriptorRemapping::TRANSFORM_LINEAR:
            remapping = std::make_shared<ParameterDescriptorLinearRemapping>();
            break;
        case ZubiProtocolMessage::ParameterDescriptorRemapping::TRANSFORM_TABLE:
            remapping = std::make_shared<ParameterDescriptorTableRemapping>();
            break;
        default: return {};
    }
    // The concrete object has to exist first, since this call dispatches to its `readTransform`.
    remapping->readFromMessage (message);
    return remapping;
}

void ParameterDescriptorRemapping::readFromMessage (const ZubiProtocolMessage::ParameterDescriptorRemapping& message)
{
    remapFromName = message.remap_from_descriptor_name();
    remapTo.fromMessage (message.remap_to_descriptor());
    readTransform (message);

    // Read only after `remapTo` is filled, because the type comes from the message. The converter
    // chosen from it is a shared instance that this object does not own.
    const auto type = remapTo.getType();
    textConverter = (type == ParameterDescriptor::STRING || type == ParameterDescriptor::STRING_LIST)
                        ? nullptr
                        : &IntegerNumberParameterTextConverter<0>::getInstance();
}

void ParameterDescriptorRemapping::toMessage (ZubiProtocolMessage::ParameterDescriptorRemapping& message) const
{
    message.set_remap_from_descriptor_name (remapFromName);
    remapTo.toMessage (*message.mutable_remap_to_descriptor());
    // The enumerator is cast by number, so both enums must keep the same numbering.
    message.set_transform_type (static_cast<ZubiProtocolMessage::ParameterDescriptorRemapping_TransformType> (getTransformType()));
    writeTransform (message);
}
} // namespace Corvane
