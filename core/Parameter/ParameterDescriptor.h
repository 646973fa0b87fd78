#pragma once

#include "Parameter/Value.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZubiProtocolMessage
{
class ParameterDescriptor;
}

namespace Corvane
{
class Object;
class ParameterControlTaper;

/** Knows everything about the values of one kind of parameter: range, validity, clipping, steps,
    text, stored form, control positions, modulation and undo. Descriptors are shared between all
    objects of a kind; objects hold a pointer to theirs.

    Every virtual operation has a default; derived descriptors override what differs. */
class ParameterDescriptor
{
public:
    /** The kind of a descriptor. The wire enum numbers the last three differently
        (see ParameterTypeStorageConverter). */
    enum ParameterType : std::int32_t
    {
        NUMERIC_INT = 0,
        NUMERIC_FLOAT = 1,
        STRING = 2,
        STRING_LIST = 3,
        TOGGLE = 4,
        DATABASE_SELECTOR = 5,
        DATABASE_UUID_SELECTOR = 6,
        OBJECT_ALIAS = 7,
        OBJECT_SELECTOR = 8
    };

    /** Hears changes of a descriptor and its destruction. */
    class Listener
    {
    public:
        /** Destroys the listener; it must have been removed from every descriptor first. */
        virtual ~Listener() = default;
        /** The descriptor's range, texts or other properties changed. */
        virtual void parameterDescriptorChanged (ParameterDescriptor&) {}
        /** The descriptor is being destroyed. */
        virtual void parameterDescriptorDeleted (ParameterDescriptor&) {}
    };

    /** The callback type of `forEachListener`. */
    using ListenerCallback = std::function<void (Listener&, ParameterDescriptor&)>;

    /** Makes a descriptor with this name; the text is not copied and must outlive the descriptor. */
    explicit ParameterDescriptor (const char* name = "");

    /** Tells every listener that the descriptor goes away. */
    virtual ~ParameterDescriptor();

    ParameterDescriptor (const ParameterDescriptor&) = delete;
    ParameterDescriptor& operator= (const ParameterDescriptor&) = delete;

    //==============================================================================
    // Virtual operations, in their fixed order.

    /** The lowest value; by default the int value of `getMinInt`. */
    virtual Value getMinValue() const;
    /** The highest value; by default the int value of `getMaxInt`. */
    virtual Value getMaxValue() const;
    /** The lowest integer; 0 by default. */
    virtual std::int32_t getMinInt() const;
    /** The highest integer; 0 by default. */
    virtual std::int32_t getMaxInt() const;
    /** Brings a value into the valid range, in place; unchanged by default. */
    virtual void clipValue (Value& value) const;
    /** Fills `values` with every valid int from min to max; answers true. */
    virtual bool getValidValues (std::vector<Value>& values) const;
    /** The step of one relative move; 1 by default. */
    virtual std::int32_t getStepSize() const;
    /** The value `steps` relative steps away from `current`, optionally along the control's travel. */
    virtual Value offsetValueBySteps (const Value& current, std::int32_t steps, bool useControlTravel) const;
    /** True when changes must reach the engine in step; by default for NUMERIC_INT. */
    virtual bool isEngineSynchronised() const;
    /** True when user changes go through undo; true by default. */
    virtual bool allowsUndo() const;
    /** True when the value is valid; true by default. */
    virtual bool isValidValue (const Value& value) const;
    /** The descriptor's kind. */
    virtual ParameterType getType() const = 0;
    /** True when the parameter can be a modulation target; false by default. */
    virtual bool canModulate() const;
    /** The descriptor of a modulation intensity aimed at this parameter, or null. */
    virtual ParameterDescriptor* getModulationIntensityDescriptor() const;
    /** The object that a modulation source id stands for, or null. */
    virtual Object* getModulationSourceObject (std::int32_t sourceId) const;
    /** The control taper (not owned), or null when positions map linearly. */
    virtual const ParameterControlTaper* getControlTaper() const;
    /** The lowest modulated integer; `getMinInt` by default. */
    virtual std::int32_t getModulationMinInt() const;
    /** The highest modulated integer; `getMaxInt` by default. */
    virtual std::int32_t getModulationMaxInt() const;
    /** Parses a user's text into a value. */
    virtual Value convertTextToValue (const std::string& text) const = 0;
    /** The text shown for a value. */
    virtual std::string convertValueToText (const Value& value) const = 0;
    /** The longest text of a value, 0 when no limit is known. */
    virtual std::int32_t getMaxTextLength() const;
    /** The unit shown after a value; empty by default. */
    virtual std::string getUnitText() const;
    /** The group a value belongs to; 0 by default. */
    virtual std::int32_t getValueGroup (const Value& value) const;
    /** How many value groups have names; 0 by default. */
    virtual std::int32_t getNumValueGroupNames() const;
    /** The name of a value group; the empty text by default. */
    virtual const char* getValueGroupName (std::int32_t index) const;
    /** The form written to stored sound objects; a copy by default. */
    virtual Value convertValueToStorage (const Value& value) const;
    /** The value for a stored form; a copy by default. */
    virtual Value convertValueFromStorage (const Value& stored) const;
    /** The sound-database types that the value selects from; none by default. */
    virtual std::vector<std::int32_t> getAssociatedDatabaseTypes() const;
    /** The object below which selectable objects live, or null. */
    virtual Object* getAssociatedRootObject() const;
    /** True when the object may be selected as a leaf; false by default. */
    virtual bool isAssociatedLeafObject (const Object* object) const;
    /** Calls `callback` for every listener; listeners may add or remove listeners meanwhile. */
    virtual void forEachListener (const ListenerCallback& callback);

    //==============================================================================
    /** Registers a listener; one already present is not added twice. */
    void addListener (Listener* listener);
    /** Removes a listener; during a notification its entry is cleared and compacted afterwards. */
    void removeListener (Listener* listener);
    /** The number of registered listeners (cleared entries of a running notification excluded). */
    std::size_t getNumListeners() const;

    /** The value for a control position in 0..1, optionally snapped to a step derived from the
        local slope; `scale` widens detents and coarsens the snapping (1 everywhere in the system). */
    Value getValueForControlPosition (float position, bool quantize, float scale = 1.0f) const;
    /** The control position in 0..1 of a value. */
    float getControlPosition (const Value& value) const;

    /** Refills the allowed-value list with the valid ints of the range. */
    void rebuildAllowedValues();
    /** The allowed values (ascending); empty when every int of the range is valid. */
    const std::vector<std::int32_t>& getAllowedValues() const noexcept { return allowedValues; }

    /** Writes the descriptor's wire form. */
    void toMessage (ZubiProtocolMessage::ParameterDescriptor& message) const;

    /** The registry id; 0 when not registered. */
    std::int64_t getId() const noexcept { return id; }
    /** The name. */
    const char* getName() const noexcept { return name; }

protected:
    /** Points the name at another text, which must outlive the descriptor. */
    void setName (const char* newName) noexcept { name = newName != nullptr ? newName : ""; }
    /** Sets the registry id (done by registering descriptors). */
    void setId (std::int64_t newId) noexcept { id = newId; }

    /** Calls `callback` for the descriptor's own listeners, by the rules of the listener list. */
    void callOwnListeners (const ListenerCallback& callback);

private:
    std::int64_t id = 0;
    const char* name;

    // In the order added; a removed listener leaves a hole that a later compaction closes, so that
    // thousands of proxies sharing one descriptor come and go without a linear search each.
    struct ListenerList
    {
        std::vector<Listener*> entries;
        std::unordered_map<Listener*, std::size_t> positions;
        std::int32_t depth = 0;
        mutable std::mutex mutex;

        void compactUnlessNotifying();
    };

    ListenerList listeners;
    std::vector<std::int32_t> allowedValues;
};
} // namespace Corvane
