#pragma once

#include "Object/ObjectReference.h"
#include "Object/StorableObjectBase.h"
#include "Parameter/ParameterDescriptor.h"
#include "Parameter/Value.h"
#include "Utility/Uuid.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <functional>
#include <string>
#include <vector>

namespace Corvane
{
class UndoManagerBase;

/** Change types passed with every value and child change. */
namespace ChangeType
{
/** A user's action: goes through undo where the object allows it. */
constexpr std::int32_t userAction = 0;
/** An internal change, made also by undo actions, undo and redo: never creates an undo action. */
constexpr std::int32_t internal = 1;
/** Applied directly, in reaction to other changes or when reading stored data. */
constexpr std::int32_t direct = 2;
/** An automation value. */
constexpr std::int32_t automation = 3;
} // namespace ChangeType

/** A node of the object tree, on the instrument side (server objects) and on the editor side
    (proxies of instrument objects): a parent, ordered children, a name, an id, optionally a value
    governed by a parameter descriptor, an undo manager, and listeners told of every change.

    Deliveries share one notification context per tree: its mutex guards every listener list
    and is released around every callback, so a callback may add or remove listeners and make
    further changes on the same thread. */
class Object : public StorableObjectBase
{
public:
    /** Hears the changes of an object. Every callback does nothing by default. */
    class Listener
    {
    public:
        /** Destroys the listener; it must have been removed from its objects first. */
        virtual ~Listener() = default;
        /** The object is being destroyed; the last callback from it. */
        virtual void objectDeleted (Object* object);
        /** The enabled flag changed. */
        virtual void objectEnablementChanged (Object* object);
        /** The name changed. */
        virtual void objectRenamed (Object* object);
        /** A new value is about to be stored. */
        virtual void objectValueAboutToChange (Object* object);
        /** A value was stored. */
        virtual void objectValueChanged (Object* object, std::int32_t changeType);
        /** The parameter descriptor was replaced. */
        virtual void objectValueDescriptorReassigned (Object* object);
        /** The stored descriptive record changed. */
        virtual void objectInfoChanged (Object* object);
        /** The database record the object belongs to changed. */
        virtual void objectDatabaseIdChanged (Object* object);
        /** Reading stored data into the object begins. */
        virtual void objectRecallStarted (Object* object);
        /** Reading stored data has ended (always paired with the start). */
        virtual void objectRecallCompleted (Object* object);
        /** The child at index is about to be replaced. */
        virtual void objectChildAboutToChange (Object* parent, std::int32_t index, Object* child);
        /** The child at index was replaced; `replacedChild` is the old one. */
        virtual void objectChildChanged (Object* parent, std::int32_t index, Object* replacedChild);
        /** count children were inserted at index. */
        virtual void objectChildAdded (Object* parent, std::int32_t index, std::int32_t count);
        /** count children were removed from index. */
        virtual void objectChildRemoved (Object* parent, std::int32_t index, std::int32_t count);
        /** The children were reordered; entry i is the new position of the child that was at i. */
        virtual void objectChildRearranged (Object* parent, const std::vector<std::int32_t>& newOrder);
    };

    /** A fresh object: not published, enabled, no parent, no listeners; id 0 until the
        implementing class sets it. */
    Object();

    /** Frees the listener list; implementing classes have told the listeners already. */
    ~Object() override;

    Object (const Object&) = delete;
    Object& operator= (const Object&) = delete;

    //==============================================================================
    // Virtual operations, in their fixed order.

    /** True when the object has a parent. */
    virtual bool hasParent() const = 0;
    /** The object's id. */
    virtual std::int64_t getId() const;
    /** Replaces the name; no listener is told. */
    virtual void setNameWithoutNotification (const char* newName) = 0;
    /** The name. */
    virtual const char* getName() const = 0;
    /** The names from the root joined by "|"; the root's path is empty. */
    virtual std::string getFullPath() const = 0;
    /** A readable path up to (not including) the stop object, elements joined by ": ". */
    virtual std::string getDisplayPath (const Object* stop) const = 0;
    /** The parent, or null. */
    virtual Object* getParent() const;
    /** The sound-database types the object is stored as, closed by 0; null when none. */
    virtual const std::int32_t* getDatabaseDataTypes() const = 0;
    /** The UUID of the object's database record. */
    virtual Uuid getObjectUuid() const = 0;
    /** The row id of the object's database record; 0 when none. */
    virtual std::int64_t getDatabaseId() const = 0;
    /** The UUID of the record the object was last loaded from; the null UUID by default. */
    virtual Uuid getLoadedUuid() const;
    /** The row id of that record; 0 by default. */
    virtual std::int64_t getLoadedRowId() const;
    /** Ties the object to a database record; nothing by default. */
    virtual void setDatabaseUuid (const Uuid& uuid);
    /** Saves the object at this row (0: a new row), with the new UUID when given; the row written, 0 on failure. */
    virtual std::int64_t writeToDatabase (std::int64_t rowId, const Uuid* newUuid) = 0;
    /** Loads the object from a database row; `applyDirectly` bypasses the undo manager. */
    virtual bool copyFromDatabase (std::int64_t rowId, bool applyDirectly) = 0;
    /** A counted reference to this object. */
    virtual ObjectReference<Object> getReference();
    /** The number of children. */
    virtual std::int32_t getNumChildren() const = 0;
    /** The first child with this name, or null. */
    virtual Object* getChildByName (const char* childName) const;
    /** The child at index, or null when out of range. */
    virtual Object* getChild (std::int32_t index) const = 0;
    /** The object reached along a relative path ("|"-separated, ".." for the parent), or null. */
    virtual Object* getObjectByPath (const std::string& relativePath);
    /** The object reached from `origin` along a relative path, each child found by `childNamed`. */
    static Object* followPath (Object* origin, const std::string& relativePath,
                               const std::function<Object* (Object& parent, const char* childName)>& childNamed);
    /** The index of the first child with this name; -1 when none. */
    virtual std::int32_t indexOfChildByName (const char* childName) const;
    /** The index of this child; -1 when it is not a child. */
    virtual std::int32_t indexOfChild (const Object* child) const;
    /** True when children can be created and deleted at run time. */
    virtual bool hasDynamicChildren() const = 0;
    /** True when a child can be created; false by default. */
    virtual bool canCreateChild() const;
    /** The type name of creatable children. */
    virtual const char* getChildTypeName() const = 0;
    /** True when children of this type can be created. */
    virtual bool canCreateChildOfType (const char* typeName) const = 0;
    /** Creates count children at index; answers how many were created. */
    virtual std::int32_t createChildren (std::int32_t index, std::int32_t count, std::int32_t changeType) = 0;
    /** Deletes count children from index. */
    virtual bool deleteChildren (std::int32_t index, std::int32_t count, std::int32_t changeType) = 0;
    /** Reorders the children; entry i is the new position of the child now at i. */
    virtual void rearrangeChildren (const std::vector<std::int32_t>& newOrder) = 0;
    /** Adds a counted reference; nothing by default. */
    virtual void addReference();
    /** Releases a counted reference; nothing by default. */
    virtual void releaseReference();
    /** The number of counted references; 0 by default. */
    virtual std::int32_t getReferenceCount() const;
    /** The descriptor of the value; never null (objects without a value answer the dummy). */
    virtual ParameterDescriptor* getParameterDescriptor() const = 0;
    /** True when the object has a value. */
    virtual bool hasParameterDescriptor() const = 0;
    /** The value. */
    virtual Value getValue() const = 0;
    /** The one entry point of value changes. */
    virtual void setValue (const Value& value, std::int32_t changeType) = 0;
    /** Moves the value by relative steps. */
    virtual void setValueByRelativeSteps (std::int32_t steps, bool useControlTravel, std::int32_t changeType) = 0;
    /** Offers a value without storing it. */
    virtual void suggestValue (const Value& value) = 0;
    /** True when user changes of the object can be undone. */
    virtual bool isUndoable() const = 0;
    /** Reads stored data as one undoable step. */
    virtual bool readFromBufferUndoable (const std::string& bytes) = 0;
    /** Returns to the default settings as one undoable step. */
    virtual bool recallDefaultSettings() = 0;
    /** Appends references to the modulatable objects of the object's subtree. */
    virtual void collectModulationTargets (std::vector<ObjectReference<Object>>& targets) = 0;
    /** The descriptor's text for a value. */
    virtual std::string getTextForValue (const Value& value) const = 0;
    /** Adds a listener; one already present is not added again. */
    virtual void addListener (Listener* listener);
    /** Removes a listener; during a delivery its entry is cleared and compacted afterwards. */
    virtual void removeListener (Listener* listener);
    /** The undo manager the object answers to; never null. */
    virtual UndoManagerBase* getUndoManager() = 0;
    /** Stores an already normalised value and notifies. */
    virtual void applyValue (const Value& value, std::int32_t changeType) = 0;
    /** Hook for the parent, before a child's value changes. */
    virtual void childValueAboutToChange (Object* child, const Value& newValue);
    /** Hook for the parent, after a child's value changed. */
    virtual void childValueChanged (Object* child, std::int32_t changeType);
    /** Hook after children were inserted. */
    virtual void childrenAdded (std::int32_t index, std::int32_t count);
    /** Hook before children are removed. */
    virtual void childrenAboutToBeRemoved (std::int32_t index, std::int32_t count);
    /** Hook after children were removed. */
    virtual void childrenRemoved (std::int32_t index, std::int32_t count);
    /** Hook after the children were reordered. */
    virtual void childrenRearranged (const std::vector<std::int32_t>& newOrder);
    /** Writes the value into the object, nothing else. */
    virtual void storeValue (const Value& value) = 0;
    /** The child at index; an index out of range throws std::out_of_range. */
    virtual Object* getChildAt (std::int32_t index) const = 0;
    /** Detaches the children from index on (deleting them when `destroy`). */
    virtual void removeChildrenInternal (std::int32_t index, std::int32_t count, bool destroy) = 0;
    /** Adds to the notification depth of the object's tree. */
    virtual void adjustNotificationDepth (std::int32_t delta) = 0;
    /** The notification depth of the object's tree. */
    virtual std::int32_t getNotificationDepth() const = 0;
    /** The tree's observer, or null. */
    virtual Listener* getNotificationObserver() const = 0;
    /** The mutex that guards the tree's listener lists. */
    virtual std::mutex& getListenerMutex() const = 0;
    /** The tree's objects whose listener lists wait for compaction. */
    virtual std::set<Object*>& getPendingListenerCompactions() const = 0;

    //==============================================================================
    /** Renames the object and tells its listeners; nothing when the name is the same. */
    void rename (const char* newName);
    /** Changes the enabled flag and tells the listeners when it differs. */
    void setEnabled (bool shouldBeEnabled);
    /** The enabled flag. */
    bool isEnabled() const noexcept { return enabled.load(); }
    /** This object or its nearest storable ancestor, or null. */
    Object* findStorableAncestor();
    /** True when `ancestor` is this object's parent, grandparent or further up. */
    bool isDescendantOf (const Object* ancestor) const;
    /** True when `getObjectUuid` is not the null UUID. */
    bool hasObjectUuid() const;
    /** `getObjectUuid` when the object is saved in the database, else `getLoadedUuid`. */
    Uuid getEffectiveUuid() const;
    /** Marks this object and its ancestors as published, so the observer hears of their changes. */
    void markPublished();
    /** True once the object was handed to a client. */
    bool isPublished() const noexcept { return publishNotifications.load(); }
    /** Removes children without undo; false (and nothing changes) for an invalid index or count. */
    bool removeChildren (std::int32_t index, std::int32_t count, bool destroy);

    /** Tells the listeners that the enabled flag changed. */
    void notifyEnablementChanged();
    /** Tells the listeners that the name changed. */
    void notifyRenamed();
    /** Tells the listeners that the descriptor was replaced. */
    void notifyValueDescriptorReassigned();
    /** Tells the listeners that the descriptive record changed. */
    void notifyInfoChanged();
    /** Tells the listeners that the database record changed. */
    void notifyDatabaseIdChanged();
    /** Tells the listeners that reading stored data begins. */
    void notifyRecallStarted();
    /** Tells the listeners that reading stored data has ended. */
    void notifyRecallCompleted();
    /** Tells the listeners that the child at index is about to be replaced. */
    void notifyChildAboutToChange (std::int32_t index, Object* child);
    /** Tells the listeners that the child at index was replaced. */
    void notifyChildChanged (std::int32_t index, Object* replacedChild);
    /** Tells the listeners that children were inserted. */
    void notifyChildrenAdded (std::int32_t index, std::int32_t count);
    /** Tells the listeners that children were removed. */
    void notifyChildrenRemoved (std::int32_t index, std::int32_t count);
    /** Tells the listeners that the children were reordered (each gets a copy of the order). */
    void notifyChildrenRearranged (const std::vector<std::int32_t>& newOrder);
    /** Calls the parent's `childValueAboutToChange`, then tells the listeners. */
    void notifyValueAboutToChange (const Value& newValue);
    /** Calls the parent's `childValueChanged`, then tells the listeners. */
    void notifyValueChanged (std::int32_t changeType);
    /** Tells the listeners only, without the parent's hook. */
    void notifyValueAboutToChangeListenersOnly();
    /** Tells the listeners only, without the parent's hook. */
    void notifyValueChangedListenersOnly (std::int32_t changeType);
    /** Tells the listeners that the object is being destroyed, then empties the listener list. */
    void notifyDeleted();
    /** As `notifyDeleted`, then takes the object out of the pending compactions (for destructors). */
    void notifyDeletedAndDetachListeners();
    /** Empties the listener list without a callback. */
    void removeAllListeners();
    /** Removes the cleared entries of the listener list, keeping the order of the others. */
    void compactListeners();

    /** The descriptor's lowest value. */
    Value getMinValue() const;
    /** The descriptor's highest value. */
    Value getMaxValue() const;
    /** True when the descriptor accepts the value. */
    bool isValidValue (const Value& value) const;
    /** Brings the value into the descriptor's range, in place. */
    void clipValue (Value& value) const;
    /** The descriptor's type. */
    ParameterDescriptor::ParameterType getDescriptorType() const;
    /** True when the object can be a modulation target. */
    bool canModulate() const;
    /** The longest text of a value; 0 when not known. */
    std::int32_t getMaxTextLength() const;
    /** The unit shown after the value. */
    std::string getUnitText() const;
    /** The object a modulation source id stands for, or null. */
    Object* getModulationSourceObject (std::int32_t sourceId) const;
    /** The value a text stands for. */
    Value convertTextToValue (const std::string& text) const;
    /** Sets the value a text stands for. */
    void setValueFromText (const std::string& text, std::int32_t changeType);
    /** The stored form of the value. */
    Value getValueForStorage() const;
    /** Sets the value of a stored form, as a direct change. */
    void setValueFromStorage (const Value& stored);
    /** The value's text followed by the unit ("%" directly, any other unit after a blank). */
    std::string getValueTextWithUnit (const Value& value) const;
    /** The current value as text, with or without the unit. */
    std::string getValueAsString (bool withUnit) const;

    /** Creates or deletes children at the end until there are n (direct changes). */
    void setNumChildren (std::int32_t n);
    /** Creates one child at the end; the new child, or null when none was created. */
    Object* appendObject (std::int32_t changeType);

    /** The number of listener entries, cleared entries included. */
    std::size_t getNumListenerEntries() const;

protected:
    /** Sets the id; done once by the implementing class. */
    void setId (std::int64_t newId) noexcept { id = newId; }
    /** Sets the parent pointer. */
    void setParent (Object* newParent) noexcept { parent = newParent; }
    /** Stores the enabled flag without telling the listeners. */
    void storeEnabled (bool shouldBeEnabled) noexcept { enabled.store (shouldBeEnabled); }

    /** The full path from the parent's path and the name. */
    std::string composeFullPath() const;
    /** The display path built by the shared rules. */
    std::string composeDisplayPath (const Object* stop) const;

private:
    template <typename Callback>
    void deliver (Callback&& callback);
    void emptyListenerList(); // the listener mutex is held

    std::atomic<bool> publishNotifications { false };
    std::atomic<bool> enabled { true };
    Object* parent = nullptr;
    std::int64_t id = 0;
    std::unique_ptr<std::vector<Listener*>> listeners;
};

/** False for a null text and for a text containing "|" or a line feed; the empty name is valid. */
bool isValidObjectName (const char* name);

/** True for the type names that display paths leave out: "Object" and "Filter Matrix". */
bool isGenericObjectName (const char* name);
} // namespace Corvane
