#pragma once

#include "Object/AsideBuild.h"
#include "Object/DynamicObjectTypeParameter.h"
#include "Object/SubratePauser.h"
#include "Undo/ValueChangeAction.h"

#include <stdexcept>

namespace Corvane
{
/** A slot that holds one object of a switchable type: a "Type" parameter and the current object,
    the child named "Object", built by the type factory `createTypedObject`. Changing "Type"
    replaces the object; edits that the engine could see run with the slot paused.

    T is the base class of the held objects, TypeT the type's value type and ChangeAction the undo
    action of a user's type change. Tracks, effects, step lanes, arpeggiator slots, modulators,
    processes and program patches are such slots. */
template <typename T, typename TypeT, typename ChangeAction>
class DynamicTypedObject : public ServerObject
{
public:
    /** An empty slot; `registerTypeParameters` adds "Type" and builds the first object. */
    explicit DynamicTypedObject (const char* name) : ServerObject (name) {}

    /** Deletes the current object and the type parameter. */
    ~DynamicTypedObject() override
    {
        delete current;
        current = nullptr;
    }

    /** Adds "Type" (enabled) with its descriptor and builds the object of the initial type. */
    virtual void registerTypeParameters (ParameterDescriptor* descriptor, TypeT initialType)
    {
        addParameter (typeParameter, "Type", descriptor, Value::makeInt (static_cast<std::int32_t> (initialType)), 1);
        createObject (initialType);
    }

    /** The type factory: a new object of the type (owned by the caller until placed). */
    virtual T* createTypedObject (TypeT type) = 0;
    /** Whether the new object copies the old one's state on a type change; false by default. */
    virtual bool copiesStateOnTypeChange() const { return false; }
    /** Hook after the new object took the old one's place, before the old one is deleted. */
    virtual void aboutToReplaceTypedObject (T* oldObject) { (void) oldObject; }
    /** Hook after the new object was made current. */
    virtual void typedObjectSet (T* newObject) { (void) newObject; }
    /** Hook after `typedObjectSet`. */
    virtual void typedObjectChanged (T* newObject) { (void) newObject; }

    /** Builds the object of the type and puts it in the place of the current one (or appends it). */
    void createObject (TypeT type)
    {
        T* newObject = createTypedObject (type);
        newObject->setNameWithoutNotification ("Object");

        T* oldObject = current;
        std::int32_t position = getNumChildren();

        if (oldObject != nullptr)
        {
            position = indexOfChild (oldObject);

            if (position < 0)
            {
                delete newObject;
                throw std::out_of_range ("typed object is not a child of its slot");
            }

            if (copiesStateOnTypeChange())
                newObject->copyStateFrom (*oldObject);

            replaceChild (position, newObject, false);
            aboutToReplaceTypedObject (oldObject);
        }
        else
        {
            ServerObject* child = newObject;
            insertChildren (&child, 1, position);
        }

        current = newObject;
        typeOfCurrent = static_cast<std::int32_t> (type);
        typedObjectSet (newObject);
        typedObjectChanged (newObject);

        if (oldObject != nullptr)
        {
            flushParameterSmoothing (oldObject, getProduct(), false);
            delete oldObject;
        }
        else
        {
            childrenAdded (position, 1);
            notifyChildrenAdded (position, 1);
        }
    }

    /** The current object, or null before the first type was set. */
    T* getTypedObject() const noexcept { return current; }
    /** The current type. */
    TypeT getType() const { return static_cast<TypeT> (typeParameter.getStoredInt()); }
    /** The "Type" parameter. */
    IntParameter& getTypeParameter() noexcept { return typeParameter; }
    /** The slot's pauser. */
    SubratePauser<DynamicTypedObject>& getPauser() noexcept { return pauser; }

    /** A change of "Type" builds the object of the new type. */
    void childValueChanged (Object* child, std::int32_t changeType) override
    {
        // The engine reads the current object without a lock, so the old one must not go while
        // it may still be read; an undoable change is already inside this, and nesting runs at once.
        if (child == &typeParameter && current != nullptr && static_cast<std::int32_t> (getType()) != typeOfCurrent)
        {
            runWithEngineSafety ([this] { createObject (getType()); });
            // Building a type is most of a build aside.
            AsideBuild::mayLetOthersIn();
        }

        ServerObject::childValueChanged (child, changeType);
    }

    /** Runs the function with the slot paused while the engine processes it. */
    void runWithEngineSafety (const std::function<void()>& function) override { pauser.runWithEngineSafety (function); }
    /** True while paused, else the parent's answer. */
    bool canApplyDirectly() const override { return pauser.canApplyDirectly(); }

protected:
    /** The type parameter (a member, deleted with the slot). */
    DynamicObjectTypeParameter<ChangeAction> typeParameter;

private:
    T* current = nullptr;
    std::int32_t typeOfCurrent = -1;
    SubratePauser<DynamicTypedObject> pauser { *this };
};
} // namespace Corvane
