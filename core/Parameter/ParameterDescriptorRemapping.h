#pragma once

#include "Parameter/ParameterDescriptorStorage.h"

#include <memory>
#include <string>

namespace ZubiProtocolMessage
{
class ParameterDescriptorRemapping;
}

namespace Corvane
{
class ParameterTextConverter;

/** Tells the client to present the parameter whose descriptor has a given name through another
    descriptor, converting values between the two. Remappings are shared by the lists that hold them. */
class ParameterDescriptorRemapping
{
public:
    /** How the values are converted; numbered as on the wire. */
    enum TransformType : std::int32_t
    {
        TRANSFORM_LINEAR = 0,
        TRANSFORM_TABLE = 1
    };

    /** An empty remapping. */
    ParameterDescriptorRemapping() = default;
    /** Destroys the remapping. */
    virtual ~ParameterDescriptorRemapping() = default;

    ParameterDescriptorRemapping (const ParameterDescriptorRemapping&) = delete;
    ParameterDescriptorRemapping& operator= (const ParameterDescriptorRemapping&) = delete;

    /** A value of `descriptor` carried onto the remap-to descriptor. */
    virtual Value mapValue (const ParameterDescriptor& descriptor, const Value& value) const = 0;
    /** A value of the remap-to descriptor carried back onto `descriptor`. */
    virtual Value mapValueBack (const ParameterDescriptor& descriptor, const Value& value) const = 0;
    /** Writes the kind-specific part of the wire form. */
    virtual void writeTransform (ZubiProtocolMessage::ParameterDescriptorRemapping& message) const = 0;
    /** Reads the kind-specific part of the wire form. */
    virtual void readTransform (const ZubiProtocolMessage::ParameterDescriptorRemapping& message) = 0;
    /** The kind of conversion. */
    virtual TransformType getTransformType() const = 0;

    /** The same as `mapValue`: an instrument value in the local descriptor's terms. */
    Value convertToTarget (const ParameterDescriptor& descriptor, const Value& value) const { return mapValue (descriptor, value); }
    /** The same as `mapValueBack`: a local value in the instrument descriptor's terms. */
    Value convertToSource (const ParameterDescriptor& descriptor, const Value& value) const { return mapValueBack (descriptor, value); }

    /** A remapping of the message's kind filled from it; empty for an unknown transform type. */
    static std::shared_ptr<ParameterDescriptorRemapping> createFromMessage (const ZubiProtocolMessage::ParameterDescriptorRemapping& message);

    /** Fills name, remap-to descriptor, transform and text converter from the message. */
    void readFromMessage (const ZubiProtocolMessage::ParameterDescriptorRemapping& message);
    /** Writes the remapping's wire form. */
    void toMessage (ZubiProtocolMessage::ParameterDescriptorRemapping& message) const;

    /** The name of the descriptor to be replaced. */
    const std::string& getRemapFromName() const noexcept { return remapFromName; }
    /** Sets the name of the descriptor to be replaced. */
    void setRemapFromName (const std::string& name) { remapFromName = name; }
    /** The descriptor presented instead. */
    const ParameterDescriptorStorage& getRemapToDescriptor() const noexcept { return remapTo; }
    /** The descriptor presented instead, for filling. */
    ParameterDescriptorStorage& getRemapToDescriptor() noexcept { return remapTo; }
    /** The integer text converter, or null when the remap-to descriptor holds texts. */
    const ParameterTextConverter* getTextConverter() const noexcept { return textConverter; }

private:
    std::string remapFromName;
    ParameterDescriptorStorage remapTo;
    const ParameterTextConverter* textConverter = nullptr;
};
} // namespace Corvane
