#pragma once

#include "Parameter/Descriptors/ObjectIdParameterDescriptor.h"

#include <string>

namespace Corvane
{
class ModulationContext;

/** The values of a routing's target: object ids of the modulatable parameters in one context's
    scope, that is below objects whose context is this one or lies inside it. Shown as the
    target's path relative to the context's root object. */
class ModulationTargetParameterDescriptor : public ObjectIdParameterDescriptor
{
public:
    /** A descriptor of the context's targets; the name is copied. */
    ModulationTargetParameterDescriptor (ModulationContext& context, std::string name);

    /** The id of a live, modulatable object whose context is this one or lies inside it. */
    bool isValidValue (const Value& value) const override;
    /** Always object id 0: targets are picked, not typed. */
    Value convertTextToValue (const std::string& text) const override;
    /** The target's path relative to the root object; empty for an id of no live object. */
    std::string convertValueToText (const Value& value) const override;
    /** 256. */
    std::int32_t getMaxTextLength() const override;
    /** Empty. */
    const char* getValueGroupName (std::int32_t index) const override;
    /** The value unchanged. */
    Value convertValueToStorage (const Value& value) const override;
    /** The value unchanged. */
    Value convertValueFromStorage (const Value& stored) const override;
    /** The context's root object. */
    Object* getAssociatedRootObject() const override;
    /** Whether the object can be modulated. */
    bool isAssociatedLeafObject (const Object* object) const override;

private:
    ModulationContext& context;
    const std::string nameText;
};

} // namespace Corvane
