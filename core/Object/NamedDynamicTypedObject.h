#pragma once

#include "Object/DynamicTypedObject.h"
#include "Parameter/ParameterBaseWithValue.h"

#include <string>

namespace Corvane
{
/** A typed slot with a "Name" before "Type": until the user names it, the slot carries the
    default name of its current type. */
template <typename T, typename TypeT, typename ChangeAction>
class NamedDynamicTypedObject : public DynamicTypedObject<T, TypeT, ChangeAction>
{
    using Base = DynamicTypedObject<T, TypeT, ChangeAction>;

public:
    using Base::Base;

    /** Adds "Name" (default "Unnamed") with its descriptor, then "Type" and the first object. */
    void registerNameAndTypeParameters (ParameterDescriptor* nameDescriptor, ParameterDescriptor* typeDescriptor, TypeT initialType)
    {
        this->addParameter (nameParameter, "Name", nameDescriptor, Value::makeText ("Unnamed"), 1);
        Base::registerTypeParameters (typeDescriptor, initialType);
    }

    /** The default name of the current type; "Unnamed" by default. */
    virtual std::string getDefaultName() const { return "Unnamed"; }

    /** Unless the user named the slot, sets "Name" to the default name (change type 2). */
    void applyDefaultName()
    {
        if (userNamed)
            return;

        applyingDefaultName = true;
        nameParameter.setValue (Value::makeText (getDefaultName()), 2);
        applyingDefaultName = false;
        userNamed = false;
    }

    /** True once "Name" was changed other than by `applyDefaultName`. */
    bool isUserNamed() const noexcept { return userNamed; }
    /** Marks the name as the user's (or not), as stored data tells. */
    void setUserNamed (bool isUsers) noexcept { userNamed = isUsers; }
    /** The "Name" parameter. */
    ParameterBaseWithValue<std::string>& getNameParameter() noexcept { return nameParameter; }

    /** "Type" builds the new object and applies the default name; "Name" marks the name the user's. */
    void childValueChanged (Object* child, std::int32_t changeType) override
    {
        if (child == &nameParameter)
        {
            if (! applyingDefaultName)
                userNamed = true;
        }
        else if (child == &this->typeParameter)
        {
            Base::childValueChanged (child, changeType);
            applyDefaultName();
            return;
        }

        Base::childValueChanged (child, changeType);
    }

protected:
    /** The "Name" parameter (a member). */
    ParameterBaseWithValue<std::string> nameParameter;

private:
    bool userNamed = false;
    bool applyingDefaultName = false;
};
} // namespace Corvane
