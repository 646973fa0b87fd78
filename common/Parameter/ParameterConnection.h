#pragma once

#include "common/Parameter/DatabaseSelectableObject.h"
#include "common/Parameter/ListenerList.h"

#include "Parameter/ParameterDescriptor.h"
#include "Parameter/Value.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace Corvane
{
class Client;
}

namespace Corvane::Common
{
class ModulationParameters;
class ParameterModelSection;

/** Binds one control of the editor to one parameter object of the instrument: turns item indices,
    control positions and texts into values written to the object, and the object's notifications
    (on the client thread) into one coalesced update of its listeners on the message thread. It
    names the undo transaction of each gesture and exposes the parameter's modulations. */
class ParameterConnection : public DatabaseSelectableObject,
                            public juce::AsyncUpdater,
                            public juce::AudioProcessorParameter::Listener,
                            public ParameterDescriptor::Listener
{
public:
    /** What controls and panels hear of a connection, on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The connection is being destroyed. */
        virtual void connectionGoingAway (ParameterConnection&) {}
        /** The target's enabled flag changed. */
        virtual void connectionEnablementChanged (ParameterConnection&) {}
        /** The target's value changed. */
        virtual void connectionValueChanged (ParameterConnection&) {}
        /** A modulation's source or intensity modulation source changed. */
        virtual void connectionModulationSourceChanged (ParameterConnection&) {}
        /** The animated control position changed. */
        virtual void connectionModulatedPositionChanged (ParameterConnection&) {}
        /** Modulations were added or removed. */
        virtual void connectionModulationsChanged (ParameterConnection&) {}
        /** The connection was bound to another target (or unbound). */
        virtual void connectionTargetChanged (ParameterConnection&) {}
        /** The target's range or descriptor changed. */
        virtual void connectionRangeChanged (ParameterConnection&) {}
        /** A stored sound was selected through the connection. */
        virtual void connectionSelectionChanged (ParameterConnection&) {}
    };

    /** An intensity control of this parameter for one modulation source. */
    struct IntensityEntry
    {
        int sourceId = 0;
        ParameterConnection* connection = nullptr;
        juce::String label;
    };

    /** Text of an item index (replaces getItemText). */
    using ItemTextFunction = std::function<juce::String (ParameterConnection*, int index, bool withUnit)>;
    /** Raw value of a typed text (replaces the descriptor's conversion in setText). */
    using TextParser = std::function<int (ParameterConnection*, const juce::String&)>;
    /** Replaces the object writes of writeValue. */
    using ValueWriter = std::function<void (const Value&, int changeType)>;
    /** Replaces the object writes of setText. */
    using TextWriter = std::function<void (const std::string&, int changeType)>;
    /** Help text of an index (replaces the help lookup). */
    using HelpFunction = std::function<juce::String (ParameterConnection*, int index)>;

    /** An unbound connection. */
    ParameterConnection (bool modulatable, bool numeric);
    /** Tells the listeners, ends a host gesture and leaves the descriptor and the target. */
    ~ParameterConnection() override;

    //==============================================================================
    // Notifications of the target (any thread): they raise flags for the next update.
    void objectDeleted (Object* object) override;
    void objectEnablementChanged (Object* object) override;
    void objectValueChanged (Object* object, std::int32_t changeType) override;
    void objectValueDescriptorReassigned (Object* object) override;
    void objectChildAdded (Object* parent, std::int32_t index, std::int32_t count) override;
    void objectChildRemoved (Object* parent, std::int32_t index, std::int32_t count) override;

    using ClientObjectListener::setObject;
    /** Binds the connection to newTarget (null unbinds) and reports it in the next update. */
    void setObject (ObjectReference<Object> newTarget, bool targetAlreadyGone) override;

    /** The owning section's context; null without a section. */
    ApplicationContext* getContext() override;

    //==============================================================================
    /** The unit text, else the descriptor's. */
    virtual juce::String getUnitText();
    /** The text of the current index. */
    virtual juce::String getText (bool withUnit);
    /** The text of an item index. */
    virtual juce::String getItemText (int index, bool withUnit);
    /** Writes the value that a text stands for. */
    virtual void setText (const juce::String& text);
    /** The target's enabled flag; false unbound. */
    virtual bool isEnabled();
    /** The item index of the target's value; 0 unbound or not numeric. */
    virtual int getIndex();
    /** Writes the raw value of an item index. */
    virtual void setIndex (int index);
    /** Whether the target accepts the raw value of an item index. */
    virtual bool isValidIndex (int index);
    /** The control position of the current value, 0..1. */
    virtual float getNormalisedValue();
    /** Writes the value of a control position. */
    virtual void setNormalisedValue (float position);
    /** Begins a transaction on the target's undo manager; empty name: "Value Change: " + name. */
    virtual void beginUndoTransaction (const juce::String& name);
    /** The number of modulations of the target. */
    virtual int getNumModulations();
    /** Sets the animated control position reported by the instrument. */
    virtual void setModulatedPosition (float position);
    /** Mirrors the connection into a host parameter, which the processor then owns. */
    virtual void attachHostParameter (juce::AudioProcessor& processor, juce::AudioProcessorParameter* parameter);
    /** False: listeners always hear of changes in the next update. */
    virtual bool updatesSynchronously();

    //==============================================================================
    /** Sets the name (lookups, undo names, help). */
    void setName (const juce::String& newName) { name = newName; }
    /** The name. */
    const juce::String& getName() const noexcept { return name; }
    /** Sets the unit shown after values. */
    void setUnitText (const juce::String& text) { unitText = text; }
    /** Sets a fixed help text. */
    void setHelpText (const juce::String& text) { helpText = text; }
    /** Sets the value of resetToDefault. */
    void setDefaultValue (const Value& value);
    /** Forgets the value of resetToDefault: a reset goes to the middle position again. */
    void clearDefaultValue() noexcept { defaultValuePresent = false; }
    /** Installs the item-text hook. */
    void setItemTextFunction (ItemTextFunction function) { itemTextFunction = std::move (function); }
    /** Installs the text-parser hook. */
    void setTextParser (TextParser parser) { textParser = std::move (parser); }
    /** Installs the value-writer hook. */
    void setValueWriter (ValueWriter writer) { valueWriter = std::move (writer); }
    /** Installs the text-writer hook. */
    void setTextWriter (TextWriter writer) { textWriter = std::move (writer); }
    /** Installs the help hook. */
    void setHelpFunction (HelpFunction function) { helpFunction = std::move (function); }
    /** Points item index i at the raw value map[i]; null for the identity. The map is not owned. */
    void setIndexMap (const juce::Array<int>* map) noexcept { indexMap = map; }
    /** Sets the drag-and-drop filter of modulation sources (not owned); null asks the section. */
    void setAllowedModulationSources (const juce::SparseSet<int>* sources) noexcept { allowedSources = sources; }
    /** The drag-and-drop filter of modulation sources, or null. */
    const juce::SparseSet<int>* getAllowedModulationSources() const noexcept { return allowedSources; }
    /** Makes this the intensity connection of source in the modulated connection parent. */
    void setParentConnection (ParameterConnection* parent, int source) noexcept
    {
        parentConnection = parent;
        modulationSource = source;
    }
    /** Sets the number of the target's leading children that are not modulations. */
    void setModulationChildOffset (int offset) noexcept { modulationChildOffset = offset; }
    /** Sets whether value controls draw from the start of the range. */
    void setUnipolarDisplay (bool unipolar) noexcept { unipolarDisplay = unipolar; }
    /** Whether value controls draw from the start of the range. */
    bool isUnipolarDisplay() const noexcept { return unipolarDisplay; }
    /** Sets the owning section. */
    void setSection (ParameterModelSection* owner) noexcept { section = owner; }
    /** The owning section, or null. */
    ParameterModelSection* getSection() const noexcept { return section; }
    /** Whether the parameter can receive modulations. */
    bool isModulatable() const noexcept { return modulatable; }
    /** Sets whether the parameter can receive modulations, for connections re-assigned to other parameters. */
    void setModulatable (bool canModulate) noexcept { modulatable = canModulate; }
    /** Whether an item-text hook is installed. */
    bool hasItemTextFunction() const noexcept { return static_cast<bool> (itemTextFunction); }
    /** Whether a text-parser hook is installed. */
    bool hasTextParser() const noexcept { return static_cast<bool> (textParser); }
    /** Whether resetToDefault writes a set default value. */
    bool hasDefaultValue() const noexcept { return defaultValuePresent; }
    /** Whether the target holds an int that getIndex reads. */
    bool isNumeric() const noexcept { return numeric; }
    /** The raw range of a numeric target. */
    int getRangeLow() const noexcept { return rangeLow; }
    /** The raw range of a numeric target. */
    int getRangeHigh() const noexcept { return rangeHigh; }
    /** The attached host parameter, or null. */
    juce::AudioProcessorParameter* getHostParameter() const noexcept { return hostParameter; }

    /** Adds a listener unless present. */
    void addListener (Listener* listener) { listeners.add (listener); }
    /** Removes a listener; safe inside a callback. */
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** Writes a value to the target and the linked targets (or through the value-writer hook). */
    void writeValue (const Value& value);
    /** The control position of an item index. */
    float normalisedForIndex (int index);
    /** The raw value a control position would write. */
    int valueForNormalised (float position);
    /** The number shown while the instrument animates the control. */
    int getModulatedIndex();
    /** Whether the instrument reports an animated control position. */
    bool hasModulatedPosition();
    /** The animated control position, 0..1; meaningful while hasModulatedPosition. */
    float getModulatedPosition();
    /** The lowest and highest item index: 0 to count - 1 with an index map, else the raw range. */
    std::pair<int, int> getIndexRange();
    /** Forgets the animated position. */
    void clearModulatedPosition();
    /** The allowed values: the items of the map, else the descriptor's list. */
    bool getAllowedValues (std::vector<Value>& values);
    /** Writes the default value, else the middle position. */
    void resetToDefault();
    /** The text followed by the unit ("%" directly, longer units after a blank). */
    juce::String appendUnit (const juce::String& text);
    /** The help text of the current index. */
    juce::String getHelpText();
    /** The help text of an index. */
    juce::String getHelpTextForIndex (int index);
    /** The client connection of the owning section's context. */
    Client* getClient();
    /** The raw value of an item index through the index map. */
    int mapIndex (int index) const;

    /** Adds a further object that receives the same writes. */
    void addLinkedTarget (ObjectReference<Object> object);
    /** Releases the linked targets. */
    void clearLinkedTargets();
    /** The linked targets. */
    std::vector<ObjectReference<Object>> getLinkedTargets() const;

    //==============================================================================
    // Gestures, undo and modulations.
    /** Opens a host gesture (when mirrored) and the undo transaction "Value Change: " + name. */
    void beginChangeGesture();
    /** Closes an open host gesture. */
    void endChangeGesture();
    /** A single-shot edit: a gesture and setIndex; the host gesture ends when the value comes back. */
    void beginGestureAndSetIndex (int index);
    /** A single-shot edit: a gesture and setText. */
    void beginGestureAndSetText (const juce::String& text);
    /** The host part of beginChangeGesture alone. */
    void beginHostGesture();
    /** Pushes the current position to the host parameter. */
    void syncHostParameter();
    /** The modulation at index, rebuilding the list first when it is not valid; null when absent. */
    ModulationParameters* getModulationParameters (int index);
    /** Rebuilds the modulation list from the target's children in one lookup. */
    void refreshModulations();
    /** Binds to target and rebuilds the modulation list at once. */
    void setObjectWithModulations (ObjectReference<Object> newTarget);
    /** Adds a modulation (to the parent's target for an intensity connection). */
    void addModulation (int sourceId);
    /** Deletes the modulation at index. */
    void deleteModulation (int index);
    /** Whether a dropped source may modulate the parameter. */
    bool canModulateFrom (int sourceId);
    /** Registers an intensity control of this parameter for a source. */
    void addIntensityConnection (int sourceId, ParameterConnection* intensity, const juce::String& label);
    /** The intensity controls of this parameter. */
    const std::vector<IntensityEntry>& getIntensityConnections() const noexcept { return intensityConnections; }
    /** The modulated connection of an intensity connection, or null. */
    ParameterConnection* getParentConnection() const noexcept { return parentConnection; }
    /** The fixed source of an intensity connection. */
    int getModulationSource() const noexcept { return modulationSource; }
    /** Whether the modulation list matches the target. */
    bool isModulationListValid();
    /** Tells the listeners that a modulation's source changed. */
    void notifyModulationSourceChanged();

    //==============================================================================
    void handleAsyncUpdate() override;
    /** Host changes are ignored by object-bound connections. */
    void parameterValueChanged (int parameterIndex, float newValue) override;
    /** Host gestures are ignored by object-bound connections. */
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    /** The descriptor's content changed: the range is re-read in the next update. */
    void parameterDescriptorChanged (ParameterDescriptor& changed) override;
    /** The descriptor goes away: the connection unbinds. */
    void parameterDescriptorDeleted (ParameterDescriptor& deleted) override;

protected:
    /** Change flags, guarded by the gesture mutex. */
    struct ChangeFlags
    {
        bool targetChangedKeepingModulations = false;
        bool targetChanged = false;
        bool valueChanged = false;
        bool enablementChanged = false;
        bool modulationsChanged = false;
        bool automationValueChanged = false;
        bool modulatedPositionChanged = false;
        bool rangeChanged = false;
        bool endGestureAfterUpdate = false;
        bool hostGestureOpen = false;
    };

    /** Raises a flag under the gesture mutex and triggers the update. */
    void raiseFlag (bool ChangeFlags::*flag);
    /** Calls every listener. */
    template <typename Function>
    void callListeners (Function&& function)
    {
        listeners.call ([this, &function] (Listener& l) { function (l, *this); });
    }
    /** The binding mutex of the owning section tree. */
    std::recursive_mutex& getBindingMutex();
    /** Reads the raw range of a numeric target. */
    void readRange();
    /** The descriptor, or null. */
    ParameterDescriptor* getDescriptor() const noexcept { return descriptor; }
    /** Gives the host parameter the current position and tells its listeners. */
    void pushToHost();
    /** Whether the calling thread is handing a value to the host parameter right now, so that
        the host's echo of it is ignored. */
    bool isPushingToHostOnThisThread() const noexcept { return hostPushThread.load() == std::this_thread::get_id(); }
    /** Reports a raised value-changed flag: the host is synchronised, then the listeners told. */
    void deliverValueChanged();
    /** Opens a gesture whose host part ends when the written value comes back. */
    void beginSingleShotGesture();
    /** The target's value text with its unit; empty unbound. */
    juce::String getTargetValueText();

    ListenerList<Listener> listeners;
    juce::AudioProcessorParameter* hostParameter = nullptr;
    std::atomic<std::thread::id> hostPushThread {};
    ParameterDescriptor* descriptor = nullptr;
    ParameterModelSection* section = nullptr;
    bool modulatable = false;
    bool numeric = false;
    juce::String name;
    juce::String unitText;
    juce::String helpText;
    ItemTextFunction itemTextFunction;
    TextParser textParser;
    ValueWriter valueWriter;
    TextWriter textWriter;
    HelpFunction helpFunction;
    const juce::Array<int>* indexMap = nullptr;
    ParameterConnection* parentConnection = nullptr;
    int modulationSource = 0;
    bool modulationListValid = false;
    std::vector<std::unique_ptr<ModulationParameters>> modulations;
    std::vector<IntensityEntry> intensityConnections;
    const juce::SparseSet<int>* allowedSources = nullptr;
    bool unipolarDisplay = false;
    int modulationChildOffset = 0;
    bool modulatedPositionPresent = false;
    float modulatedPosition = 0.0f;
    bool defaultValuePresent = false;
    Value defaultValue = Value::makeFloat (0.0f);
    int rangeLow = 0;
    int rangeHigh = 1;
    bool bindingWithModulations = false;
    std::recursive_mutex gestureMutex;
    ChangeFlags flags;
    std::vector<ObjectReference<Object>> linkedTargets;
};
} // namespace Corvane::Common
