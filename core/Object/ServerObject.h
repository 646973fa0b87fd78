#pragma once

#include "Object/Object.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Corvane
{
class ChildCreateAction;
class ChildDeleteAction;
class ModulationContext;
class ParameterBase;
class ParameterSmoother;
class Performance;
class ProductContext;
class ProgramPatchBase;
class ReadFromBufferAction;
class RecallDefaultSettingsAction;
class SoundingVoiceVector;
class StoredObjectWrite;
class ValueChangeAction;
struct AutomationValueEntry;
struct NotificationContext;

/** Base of every object of the instrument's model. Implements `Object` with a name, a child
    list, an id registered in the current object map, and the machinery that decides for every
    change whether it goes through the undo manager, is handed to the engine thread, or is
    applied at once.

    Context questions (product, undo manager, performance, live, may apply directly, engine
    safety) are asked up the parent chain, so a subclass answers for its whole subtree by
    overriding one operation. The engine reads child lists without locks: a child list is never
    edited in place but replaced by a new vector in one pointer store. */
class ServerObject : public Object
{
public:
    /** Makes an object with this name (not copied: it must outlive the object) and registers it
        in the current object map under a new id. */
    explicit ServerObject (const char* name);

    /** Unregisters the object, detaches (does not delete) its children, leaves its parent and
        tells its listeners `objectDeleted`. */
    ~ServerObject() override;

    //==============================================================================
    // Object

    /** True when the object has a parent. */
    bool hasParent() const override;
    /** Stores the name pointer; the text must outlive the object. */
    void setNameWithoutNotification (const char* newName) override;
    /** The name. */
    const char* getName() const override;
    /** The names from the root joined by "|". */
    std::string getFullPath() const override;
    /** The readable path up to the stop object. */
    std::string getDisplayPath (const Object* stop) const override;
    /** Null: plain server objects are not database objects. */
    const std::int32_t* getDatabaseDataTypes() const override;
    /** The null UUID. */
    Uuid getObjectUuid() const override;
    /** 0. */
    std::int64_t getDatabaseId() const override;
    /** 0: plain server objects cannot be saved as records. */
    std::int64_t writeToDatabase (std::int64_t rowId, const Uuid* newUuid) override;
    /** Under the tree's lock: the first step of `writeToDatabase` for a writer that waits for
        the commit holding no lock (see `StoredObjectWrite`); null when the object cannot be
        written. None for plain server objects. */
    virtual std::unique_ptr<StoredObjectWrite> beginWriteToDatabase (std::int64_t rowId, const Uuid* newUuid);
    /** False. */
    bool copyFromDatabase (std::int64_t rowId, bool applyDirectly) override;
    /** The number of children. */
    std::int32_t getNumChildren() const override;
    /** The child at index, or null. */
    ServerObject* getChild (std::int32_t index) const override;
    /** False. */
    bool hasDynamicChildren() const override;
    /** The empty text. */
    const char* getChildTypeName() const override;
    /** True when the type name equals `getChildTypeName`. */
    bool canCreateChildOfType (const char* typeName) const override;
    /** Creates children: through the undo manager for user changes, else `createChildrenInternal`. */
    std::int32_t createChildren (std::int32_t index, std::int32_t count, std::int32_t changeType) override;
    /** Deletes children: through the undo manager for user changes, else removes and deletes them. */
    bool deleteChildren (std::int32_t index, std::int32_t count, std::int32_t changeType) override;
    /** Reorders the children; an invalid order or one of another length changes nothing. */
    void rearrangeChildren (const std::vector<std::int32_t>& newOrder) override;
    /** The dummy descriptor: plain server objects have no value. */
    ParameterDescriptor* getParameterDescriptor() const override;
    /** True when the descriptor is not the dummy. */
    bool hasParameterDescriptor() const override;
    /** The null value. */
    Value getValue() const override;
    /** The one entry point of value changes; see the change types. */
    void setValue (const Value& value, std::int32_t changeType) override;
    /** Moves the value by the descriptor's relative steps. */
    void setValueByRelativeSteps (std::int32_t steps, bool useControlTravel, std::int32_t changeType) override;
    /** Offers a real change to `valueSuggested` and the parent's `childValueSuggested`. */
    void suggestValue (const Value& value) override;
    /** True. */
    bool isUndoable() const override;
    /** Reads stored data through the undo manager (storable objects only). */
    bool readFromBufferUndoable (const std::string& bytes) override;
    /** Loads the default settings through the undo manager (storable objects only). */
    bool recallDefaultSettings() override;
    /** Appends the modulatable children, and those of value-less children of the same modulation context. */
    void collectModulationTargets (std::vector<ObjectReference<Object>>& targets) override;
    /** The descriptor's text for the value. */
    std::string getTextForValue (const Value& value) const override;
    /** The parent's undo manager; at a root the global instance, which keeps no history. */
    UndoManagerBase* getUndoManager() override;
    /** Tells, stores (on the engine side when needed) and tells again. */
    void applyValue (const Value& value, std::int32_t changeType) override;
    /** Nothing: objects with a value override it. */
    void storeValue (const Value& value) override;
    /** The child at index; throws std::out_of_range outside the list. */
    ServerObject* getChildAt (std::int32_t index) const override;
    /** Detaches the children from index on, deleting them when `destroy`. */
    void removeChildrenInternal (std::int32_t index, std::int32_t count, bool destroy) override;
    /** Adds to the depth of the product context's (or the process-wide) notification context. */
    void adjustNotificationDepth (std::int32_t delta) override;
    /** The depth of that notification context. */
    std::int32_t getNotificationDepth() const override;
    /** The product context's observer; null without a product context. */
    Listener* getNotificationObserver() const override;
    /** The listener mutex of the product context, or the process-wide one. */
    std::mutex& getListenerMutex() const override;
    /** The pending compactions of the product context, or the process-wide ones. */
    std::set<Object*>& getPendingListenerCompactions() const override;

    //==============================================================================
    // Operations added by server objects.

    /** The product context, asked up the parent chain; null at a root. */
    virtual ProductContext* getProduct() const;
    /** Copies the state of the source's children into the own children of the same names. */
    virtual void copyStateFrom (ServerObject& source);
    /** Runs on the engine thread (or directly) for each new child; nothing by default. */
    virtual void childAddedOnEngineThread (std::int32_t index);
    /** Creates children at run time; 0 by default (dynamic-size groups override it). */
    virtual std::int32_t createChildrenInternal (std::int32_t index, std::int32_t count);
    /** Hook for a suggested value; nothing by default. */
    virtual void valueSuggested (const Value& value);
    /** Hook for a child's suggested value; nothing by default. */
    virtual void childValueSuggested (ServerObject* child, const Value& value);
    /** True for parameters that the engine reads; false by default. */
    virtual bool isEngineParameter() const;
    /** The control position of a child's value as it sounds in one lane of `voices` (null: no
        voice, its routings add nothing). By default the child's int descriptor computes it; a
        child without one gives the position of its stored value. */
    virtual float getModulatedControlPosition (Object& child, const SoundingVoiceVector* voices, std::int32_t lane) const;
    /** The program patch above, asked up the parent chain; null at a root. */
    virtual ProgramPatchBase* getProgramPatch() const;
    /** The performance that owns the object, asked up the parent chain; null at a root. */
    virtual Performance* getOwningPerformance() const;
    /** The performance whose context the object uses, asked up the parent chain; null at a root. */
    virtual Performance* getPerformanceContext() const;
    /** Recomputes availability flags, asked up the parent chain; nothing at a root. */
    virtual void refreshAvailability();
    /** Runs the function with the engine kept away from the tree, asked up the parent chain; at a
        root it runs at once on the calling thread. */
    virtual void runWithEngineSafety (const std::function<void()>& function);
    /** True when the object sounds, asked up the parent chain; false at a root. */
    virtual bool isLive() const;
    /** True when changes may be applied on the calling thread, asked up the parent chain; true at a root. */
    virtual bool canApplyDirectly() const;
    /** Adds to the usage total, asked up the parent chain; nothing at a root. */
    virtual void adjustUsage (std::int64_t delta);
    /** The modulation context, asked up the parent chain; null at a root. */
    virtual ModulationContext* getModulationContext() const;
    /** A new value-change action for this object and value. */
    virtual std::unique_ptr<ValueChangeAction> createValueChangeAction (const Value& newValue);
    /** A new action that creates count children at index. */
    virtual std::unique_ptr<ChildCreateAction> createChildCreateAction (std::int32_t index, std::int32_t count);
    /** A new action that deletes count children from index. */
    virtual std::unique_ptr<ChildDeleteAction> createChildDeleteAction (std::int32_t index, std::int32_t count);
    /** A new action that reads stored data into this object. */
    virtual std::unique_ptr<ReadFromBufferAction> createReadFromBufferAction (const std::string& bytes);
    /** A new action that loads this object's default settings. */
    virtual std::unique_ptr<RecallDefaultSettingsAction> createRecallDefaultSettingsAction();

    //==============================================================================
    /** Clips a value; true (and the clipped value) when it is valid and differs from the current value. */
    bool normaliseValueChange (Value& value) const;
    /** Inserts children at index (at the end when outside the list); always true. */
    bool insertChildren (ServerObject* const* newChildren, std::int32_t count, std::int32_t index);
    /** Inserts one child at the end. */
    void addChild (ServerObject* child);
    /** Initialises a parameter (name, descriptor, initial value, enabled) and inserts it at the end;
        model constructors build their fixed parameters with it. */
    void addParameter (ParameterBase& parameter, const char* name, ParameterDescriptor* descriptor, const Value& initial, std::int32_t enabled);
    /** Replaces the child at index (the old one is detached, not deleted); false when there is none. */
    bool replaceChild (std::int32_t index, ServerObject* newChild, bool copyState);
    /** Installs a new child list (on the engine side when needed) and answers the old one, which
        the caller frees. */
    std::unique_ptr<std::vector<ServerObject*>> swapChildrenVector (std::unique_ptr<std::vector<ServerObject*>> newChildren);
    /** Sets the value later, on the edit-transaction thread; nothing when it equals the current value. */
    void setValueAsync (const Value& value, std::int32_t changeType);
    /** Applies an automation value (engine thread): smoothed, or stored with a deferred notification. */
    void setIntValueFromAutomation (ProductContext* context, std::int32_t value);
    /** Stores an int value without notification. */
    void storeIntValue (std::int32_t value);
    /** Ends the smoothing of every parameter at or below the object (all when null), storing the
        targets when asked; does nothing while the engine is not processing. */
    static void flushParameterSmoothing (ServerObject* below, ProductContext* context, bool applyFinalValues);
    /** Loads the default settings. */
    bool applyDefaultSettings();
    /** The parent as a server object, or null. */
    ServerObject* getParentObject() const noexcept;

    //==============================================================================
    // Default settings and storage files.

    /** True when default settings are loaded for the object's type (whether or not it is storable). */
    bool hasDefaultSettings() override;
    /** Writes the object as its type's user defaults file and makes that its default settings;
        false when it is not storable or the file could not be written. */
    bool writeAsDefaults() override;
    /** Reads the object from its type's default settings; false (object unchanged) without them. */
    bool loadDefaultSettings() override;

    /** Writes the header of a one-object container for this object (with its extra payloads and,
        when info is given, a trailing description). */
    void writeObjectFileHeader (CodedStreamOutput& output, const ZubiProtocolMessage::ObjectInfo* info);
    /** Writes the object as a one-object container file; false when any of it was not written. */
    bool writeToFile (const std::string& path, const ZubiProtocolMessage::ObjectInfo* info = nullptr);
    /** Reads the object (and its description into info when given) from a container stream; only
        the object's exact type and version are accepted. */
    bool readFromStreamWithHeader (CodedStreamInput& input, ZubiProtocolMessage::ObjectInfo* info = nullptr);
    /** `readFromStreamWithHeader` on a file. */
    bool readFromFile (const std::string& path, ZubiProtocolMessage::ObjectInfo* info = nullptr);
    /** `readFromStreamWithHeader` on a container in memory. */
    bool readFromFileBuffer (const std::string& bytes, ZubiProtocolMessage::ObjectInfo* info = nullptr);
    /** Reads one item of a collection file (and its description into info when given). */
    bool readFromCollectionFile (const std::string& path, std::int32_t payloadIndex, std::int32_t itemIndex,
                                 ZubiProtocolMessage::ObjectInfo* info = nullptr);
    /** Reads the file, falling back to its ".bak" copy (the unreadable file is kept as ".bad"). */
    bool readFromFileWithBackup (const std::string& path);

private:
    friend class ParameterSmoother;

    NotificationContext& getNotificationContextForTree() const;
    void runOnEngineSide (const std::function<void()>& function);
    std::vector<ServerObject*>* childList() const noexcept { return children.load (std::memory_order_acquire); }
    static void collectTargetsBelow (ServerObject& object, ModulationContext* context, std::vector<ObjectReference<Object>>& targets);

    std::mutex objectMutex; // held for the whole destructor; try-locked by the smoother
    std::atomic<AutomationValueEntry*> pendingAutomationEntry { nullptr };
    const char* name;
    std::atomic<std::vector<ServerObject*>*> children { nullptr };
};
} // namespace Corvane
