/*
 * Links an editor control to an instrument parameter, the target, and keeps an optional host
 * parameter in step with it. An item index, a text or a position from 0 to 1 is converted to a raw
 * value and written to the target and its linked targets. Changes coming back are marked as flags,
 * and handleAsyncUpdate turns them into listener calls on a later pass. Reading and writing need a
 * target bound through setObject. Where several locks are held in an update, the binding mutex
 * comes first, then the connection's mutex, then the gesture mutex.
 */
#include "common/Parameter/ParameterConnection.h"

#include "common/Application/ApplicationContext.h"
#include "common/Application/ApplicationHelpStrings.h"
#include "common/Application/StartupTables.h"
#include "common/Parameter/ModulationParameters.h"
#include "common/Parameter/ParameterModelSection.h"

#include "Object/ObjectDirectory.h"
#include "Undo/UndoManagerBase.h"

#include <cmath>

namespace Corvane::Common
{
namespace
{
using Lock = std::lock_guard<std::recursive_mutex>;

/** The nearest integer, ties to even. */
int nearestEven (double x)
{
    // 2.5 becomes 2 and 3.5 becomes 4, as long as the thread keeps the default rounding mode.
    return (int) std::nearbyint (x);
}
} // namespace

ParameterConnection::ParameterConnection (bool isModulatable, bool isNumeric) : modulatable (isModulatable), numeric (isNumeric)
{
}

ParameterConnection::~ParameterConnection()
{
    // A pending update is cancelled first so that it cannot run on a half-destroyed connection.
    cancelPendingUpdate();
    const Lock lock (mutex);
    // Listeners hear of the end while the target is still bound, so they can still read from the
    // connection.
    callListeners ([] (Listener& l, ParameterConnection& c) { l.connectionGoingAway (c); });

    if (hostParameter != nullptr)
    {
        // An open gesture is closed while the host parameter is still attached, so the host is not
        // left waiting for its end.
        endChangeGesture();
        hostParameter->removeListener (this);
    }

    if (descriptor != nullptr)
        descriptor->removeListener (this);

    descriptor = nullptr;

    if (target != nullptr)
        target->removeListener (this);

    target = nullptr;
    linkedTargets.clear();
    modulations.clear();
    intensityConnections.clear();
}

//==============================================================================
void ParameterConnection::raiseFlag (bool ChangeFlags::*flag)
{
    {
        // The flag is set before the update is triggered. Several changes of one kind before the
        // next update share a flag and reach the listeners as one call.
        const Lock lock (gestureMutex);
        flags.*flag = true;
    }

    triggerAsyncUpdate();
}

std::recursive_mutex& ParameterConnection::getBindingMutex()
{
    return section != nullptr ? section->getBindingMutex() : getRootBindingMutex();
}

void ParameterConnection::objectDeleted (Object*)
{
    setObject (nullptr, true);
}

void ParameterConnection::objectEnablementChanged (Object*)
{
    raiseFlag (&ChangeFlags::enablementChanged);
}

void ParameterConnection::objectValueChanged (Object*, std::int32_t changeType)
{
    // Both flags lead to connectionValueChanged, but the one for type 3 does not by itself bring
    // the host parameter up to date.
    raiseFlag (changeType == 3 ? &ChangeFlags::automationValueChanged : &ChangeFlags::valueChanged);
}

void ParameterConnection::objectValueDescriptorReassigned (Object* object)
{
    {
        // The listener moves from the old descriptor to the new one under the mutex. A null object
        // leaves the connection without a descriptor.
        const Lock lock (mutex);

        if (descriptor != nullptr)
            descriptor->removeListener (this);

        descriptor = object != nullptr ? object->getParameterDescriptor() : nullptr;

        if (descriptor != nullptr)
            descriptor->addListener (this);
    }

    raiseFlag (&ChangeFlags::rangeChanged);
}

void ParameterConnection::objectChildAdded (Object*, std::int32_t, std::int32_t)
{
    // The list is not rebuilt here but in the update, which can take the binding mutex before the
    // other locks.
    raiseFlag (&ChangeFlags::modulationsChanged);
}

void ParameterConnection::objectChildRemoved (Object*, std::int32_t, std::int32_t)
{
    raiseFlag (&ChangeFlags::modulationsChanged);
}

void ParameterConnection::parameterDescriptorChanged (ParameterDescriptor&)
{
    raiseFlag (&ChangeFlags::rangeChanged);
}

void ParameterConnection::parameterDescriptorDeleted (ParameterDescriptor&)
{
    const Lock bindingLock (getBindingMutex());
    const Lock lock (mutex);
    // Cleared before setObject, which would otherwise call removeListener on the descriptor that
    // is being deleted.
    descriptor = nullptr;
    setObject (nullptr);
}

//==============================================================================
void ParameterConnection::setObject (ObjectReference<Object> newTarget, bool targetAlreadyGone)
{
    // A rebuild of the modulation list takes the binding mutex, which comes first.
    std::unique_lock<std::recursive_mutex> bindingLock;

    if (bindingWithModulations)
        bindingLock = std::unique_lock<std::recursive_mutex> (getBindingMutex());

    {
        const Lock lock (mutex);

        // Binding the same target again changes nothing: no flag is raised and the modulation list
        // is not rebuilt.
        if (newTarget == target)
            return;

        if (descriptor != nullptr)
            descriptor->removeListener (this);

        descriptor = nullptr;
        ClientObjectListener::setObject (std::move (newTarget), targetAlreadyGone);

        if (target != nullptr)
        {
            descriptor = target->getParameterDescriptor();

            if (descriptor != nullptr)
                descriptor->addListener (this);

            if (numeric)
                readRange();

            // The position sent to the host is computed from the descriptor or the index map, so
            // the descriptor has to be in place by now.
            pushToHost();
        }
        else
        {
            // An unbound connection delivers no further value updates, so a gesture waiting for
            // one would never end.
            endChangeGesture();
        }

        if (target != nullptr && bindingWithModulations)
            refreshModulations();
    }

    // The mutex is already released here. The flag chosen decides whether the next update keeps
    // the modulation list just built or marks it as outdated.
    raiseFlag (bindingWithModulations ? &ChangeFlags::targetChangedKeepingModulations : &ChangeFlags::targetChanged);
}

void ParameterConnection::readRange()
{
    const auto low = target->getMinValue();
    const auto high = target->getMaxValue();
    // These are raw bounds. With an index map, getIndexRange answers from the map instead.
    rangeLow = low.getInt();
    rangeHigh = high.getInt();
}

void ParameterConnection::pushToHost()
{
    if (hostParameter == nullptr)
        return;

    const Lock lock (gestureMutex);
    // The host parameter calls its listeners during the push, and this connection is one of them.
    // The stored thread id lets a callback recognise the connection's own push; the empty id set
    // afterwards matches no running thread.
    hostPushThread = std::this_thread::get_id();
    const auto position = getNormalisedValue();
    hostParameter->setValue (position);
    hostParameter->sendValueChangedMessageToListeners (position);
    hostPushThread = std::thread::id();
}

ApplicationContext* ParameterConnection::getContext()
{
    return section != nullptr ? section->getContext() : nullptr;
}

Client* ParameterConnection::getClient()
{
    auto* context = getContext();
    return context != nullptr ? context->getClient() : nullptr;
}

//==============================================================================
int ParameterConnection::mapIndex (int index) const
{
    // Without a map, item index and raw value are the same. With the map 1, 2, 3, index 1 gives
    // raw 2 and index 5 falls back to the first entry, raw 1, while a negative index gives raw 0
    // whatever the map holds.
    if (indexMap == nullptr)
        return index;

    const int size = indexMap->size();

    if (index < 0)
        return 0;

    if (index < size)
        return indexMap->getUnchecked (index);

    return size > 0 ? indexMap->getUnchecked (0) : 0;
}

juce::String ParameterConnection::getUnitText()
{
    // A unit set on the connection takes precedence over the descriptor's.
    if (unitText.isNotEmpty())
        return unitText;

    const Lock lock (mutex);
    return descriptor != nullptr ? juce::String (descriptor->getUnitText()) : juce::String();
}

juce::String ParameterConnection::appendUnit (const juce::String& text)
{
    const auto unit = getUnitText();

    if (unit.isEmpty() || unit == " ")
        return text;

    // Units of two or more characters are set off by a blank, as in "440 Hz", and single
    // characters are not, as in "50%". A unit that is just one blank counts as none.
    return unit.length() >= 2 ? text + " " + unit : text + unit;
}

juce::String ParameterConnection::getTargetValueText()
{
    const Lock lock (mutex);
    return target != nullptr ? juce::String (target->getValueAsString (true)) : juce::String();
}

juce::String ParameterConnection::getText (bool withUnit)
{
    return getItemText (getIndex(), withUnit);
}

juce::String ParameterConnection::getItemText (int index, bool withUnit)
{
    // The hook replaces the target's text completely, so it must add the unit itself when asked,
    // and it also works without a target.
    if (itemTextFunction)
        return itemTextFunction (this, index, withUnit);

    const Lock lock (mutex);

    if (target == nullptr)
        return {};

    const juce::String text (target->getTextForValue (Value::makeInt (mapIndex (index))));
    return withUnit ? appendUnit (text) : text;
}

void ParameterConnection::setText (const juce::String& text)
{
    const Lock lock (mutex);

    if (target == nullptr)
        return;

    // A parser takes precedence over a text writer. Its result is a raw value and does not pass
    // through the index map.
    if (textParser)
    {
        writeValue (Value::makeInt (textParser (this, text)));
        return;
    }

    const auto utf8 = text.toStdString();

    // The writer takes over the whole write, so neither the target nor the linked targets are set
    // here.
    if (textWriter)
    {
        textWriter (utf8, 0);
        return;
    }

    target->setValueFromText (utf8, 0);

    for (auto& linked : linkedTargets)
        linked->setValueFromText (utf8, 0);
}

bool ParameterConnection::isEnabled()
{
    const Lock lock (mutex);
    return target != nullptr && target->isEnabled();
}

int ParameterConnection::getIndex()
{
    const Lock lock (mutex);

    if (target == nullptr || ! numeric)
        return 0;

    const int raw = target->getValue().getInt();

    if (indexMap == nullptr)
        return raw;

    // The reverse of mapIndex: with the map 1, 2, 3, raw 3 gives item 2. A raw value missing from
    // the map gives item 0.
    const int found = indexMap->indexOf (raw);
    return found >= 0 ? found : 0;
}

void ParameterConnection::setIndex (int index)
{
    const Lock lock (mutex);

    if (target != nullptr)
        writeValue (Value::makeInt (mapIndex (index)));
}

bool ParameterConnection::isValidIndex (int index)
{
    const Lock lock (mutex);
    return target != nullptr && target->isValidValue (Value::makeInt (mapIndex (index)));
}

// The index must be an item index when there is a map and a raw value otherwise.
float ParameterConnection::normalisedForIndex (int index)
{
    const Lock lock (mutex);

    if (target == nullptr)
        return 0.0f;

    if (indexMap != nullptr)
    {
        const int size = indexMap->size();
        // Entries are spread evenly: in a map of five, index 1 lies at 0.25. A single entry gives
        // 0, which avoids a division by zero.
        return size <= 1 ? 0.0f : (float) index / (float) (size - 1);
    }

    return descriptor != nullptr ? descriptor->getControlPosition (Value::makeInt (index)) : 0.0f;
}

float ParameterConnection::getNormalisedValue()
{
    const Lock lock (mutex);
    return normalisedForIndex (getIndex());
}

int ParameterConnection::valueForNormalised (float position)
{
    const Lock lock (mutex);

    if (indexMap != nullptr)
    {
        const int size = indexMap->size();
        // With three entries, position 0.4 gives 0.8, which rounds to entry 1. The result is that
        // entry's raw value, not its index, and a position outside the map gives 0.
        const int k = nearestEven ((double) (size - 1) * (double) position);
        return k >= 0 && k < size ? indexMap->getUnchecked (k) : 0;
    }

    return descriptor != nullptr ? descriptor->getValueForControlPosition (position, false, 1.0f).getInt() : 0;
}

void ParameterConnection::setNormalisedValue (float position)
{
    const Lock lock (mutex);

    // With neither a map nor a descriptor the conversion would yield 0, and this check keeps that
    // 0 from being written.
    if (target != nullptr && (indexMap != nullptr || descriptor != nullptr))
        writeValue (Value::makeInt (valueForNormalised (position)));
}

void ParameterConnection::writeValue (const Value& value)
{
    // An installed writer replaces the whole write, including the one to the linked targets.
    if (valueWriter)
    {
        valueWriter (value, 0);
        return;
    }

    const Lock lock (mutex);

    if (target == nullptr)
        return;

    target->setValue (value, 0);

    // Linked targets receive the same raw value, without a conversion to their own ranges.
    for (auto& linked : linkedTargets)
        linked->setValue (value, 0);
}

bool ParameterConnection::getAllowedValues (std::vector<Value>& values)
{
    const Lock lock (mutex);

    if (target == nullptr)
        return false;

    // With a map the list holds item indices, so a map of three gives 0, 1 and 2. Without one it
    // holds the descriptor's raw values. Both forms suit setIndex.
    if (indexMap != nullptr)
    {
        values.clear();

        for (int i = 0; i < indexMap->size(); ++i)
            values.push_back (Value::makeInt (i));

        return true;
    }

    return descriptor != nullptr && descriptor->getValidValues (values);
}

void ParameterConnection::setDefaultValue (const Value& value)
{
    // Kept in its storage form; resetToDefault converts it through the descriptor bound at that
    // time.
    defaultValue = value;
    defaultValuePresent = true;
}

void ParameterConnection::resetToDefault()
{
    const Lock lock (mutex);

    if (target == nullptr)
        return;

    if (! defaultValuePresent)
    {
        // Without a default the reset goes to the middle position: in a map of three entries, that
        // is the second.
        setNormalisedValue (0.5f);
        return;
    }

    // A default that does not convert to an int32, or cannot be converted at all, resets to index 0.
    const auto converted = descriptor != nullptr ? descriptor->convertValueFromStorage (defaultValue) : Value();
    setIndex (converted.getInt());
}

void ParameterConnection::setModulatedPosition (float position)
{
    {
        const Lock lock (mutex);

        // Only an exact repeat is dropped. After clearModulatedPosition the same position counts
        // as new again.
        if (modulatedPositionPresent && position == modulatedPosition)
            return;

        modulatedPosition = position;
        modulatedPositionPresent = true;
    }

    raiseFlag (&ChangeFlags::modulatedPositionChanged);
}

void ParameterConnection::clearModulatedPosition()
{
    {
        const Lock lock (mutex);

        if (! modulatedPositionPresent)
            return;

        // The number itself stays, so getModulatedPosition still returns the last one;
        // hasModulatedPosition tells whether it applies.
        modulatedPositionPresent = false;
    }

    raiseFlag (&ChangeFlags::modulatedPositionChanged);
}

bool ParameterConnection::hasModulatedPosition()
{
    const Lock lock (mutex);
    return modulatedPositionPresent;
}

float ParameterConnection::getModulatedPosition()
{
    const Lock lock (mutex);
    return modulatedPosition;
}

std::pair<int, int> ParameterConnection::getIndexRange()
{
    const Lock lock (mutex);

    // A map of 16 entries gives 0 to 15, and an empty one gives 0 to -1, a range with no index in
    // it.
    if (indexMap != nullptr)
        return { 0, indexMap->size() - 1 };

    return { rangeLow, rangeHigh };
}

int ParameterConnection::getModulatedIndex()
{
    const Lock lock (mutex);

    if (! modulatedPositionPresent)
        return getIndex();

    return target != nullptr ? valueForNormalised (modulatedPosition) : 0;
}

juce::String ParameterConnection::getHelpText()
{
    return getHelpTextForIndex (getIndex());
}

juce::String ParameterConnection::getHelpTextForIndex (int index)
{
    // The hook comes first, then the fixed text, and last the help strings looked up by section,
    // connection name and index.
    if (helpFunction)
        return helpFunction (this, index);

    if (helpText.isNotEmpty())
        return helpText;

    auto* context = getContext();

    if (section == nullptr || context == nullptr)
        return {};

    return context->getHelpStrings().findHelpText (section->getHelpSectionName(), name, index, {});
}

void ParameterConnection::addLinkedTarget (ObjectReference<Object> object)
{
    const Lock lock (mutex);

    // Null is left out here because the loops over the linked targets call each entry without a
    // check.
    if (object != nullptr)
        linkedTargets.push_back (std::move (object));
}

void ParameterConnection::clearLinkedTargets()
{
    const Lock lock (mutex);
    linkedTargets.clear();
}

std::vector<ObjectReference<Object>> ParameterConnection::getLinkedTargets() const
{
    const Lock lock (mutex);
    // The caller gets a copy that it can walk through after the mutex is released.
    return linkedTargets;
}

bool ParameterConnection::updatesSynchronously()
{
    return false;
}

//==============================================================================
void ParameterConnection::handleAsyncUpdate()
{
    bool rebuildDue = false;

    {
        const Lock lock (gestureMutex);
        // Only a first look: a rebuild needs the binding mutex, which has to be taken before the
        // two locks below, so the need must be known in advance.
        rebuildDue = flags.modulationsChanged;
    }

    std::unique_lock<std::recursive_mutex> bindingLock;

    if (rebuildDue)
        bindingLock = std::unique_lock<std::recursive_mutex> (getBindingMutex());

    const Lock lock (mutex);
    const Lock gestureLock (gestureMutex);

    if (flags.targetChanged || flags.targetChangedKeepingModulations)
    {
        // When both flags are set, the list survives, because setObjectWithModulations has rebuilt
        // it in the meantime.
        if (flags.targetChanged && ! flags.targetChangedKeepingModulations)
            modulationListValid = false;

        flags.targetChanged = flags.targetChangedKeepingModulations = false;
        // This comes before the check for a target, so listeners also learn that the connection
        // has become unbound.
        callListeners ([] (Listener& l, ParameterConnection& c) { l.connectionTargetChanged (c); });
    }

    // Unbound, the other flags wait for the next binding.
    if (target == nullptr)
        return;

    deliverValueChanged();

    if (flags.automationValueChanged)
    {
        flags.automationValueChanged = false;
        callListeners ([] (Listener& l, ParameterConnection& c) { l.connectionValueChanged (c); });
    }

    if (flags.modulatedPositionChanged)
    {
        flags.modulatedPositionChanged = false;
        callListeners ([] (Listener& l, ParameterConnection& c) { l.connectionModulatedPositionChanged (c); });
    }

    if (flags.enablementChanged)
    {
        flags.enablementChanged = false;
        callListeners ([] (Listener& l, ParameterConnection& c) { l.connectionEnablementChanged (c); });
    }

    if (flags.rangeChanged)
    {
        flags.rangeChanged = false;

        // The bounds are read again before the call, so listeners asking for the range get the new
        // one.
        if (numeric)
            readRange();

        callListeners ([] (Listener& l, ParameterConnection& c) { l.connectionRangeChanged (c); });
    }

    if (flags.modulationsChanged)
    {
        flags.modulationsChanged = false;
        // The list is rebuilt first, so listeners can fetch the new modulations from inside the
        // callback.
        refreshModulations();
        callListeners ([] (Listener& l, ParameterConnection& c) { l.connectionModulationsChanged (c); });
    }
}

void ParameterConnection::deliverValueChanged()
{
    const Lock lock (gestureMutex);

    if (! flags.valueChanged)
        return;

    // Cleared before the calls, so a value change made by a listener raises the flag again and
    // gets its own update.
    flags.valueChanged = false;
    // The host parameter is brought up to date before the listeners hear of the change.
    syncHostParameter();
    callListeners ([] (Listener& l, ParameterConnection& c) { l.connectionValueChanged (c); });
}

void ParameterConnection::parameterValueChanged (int, float)
{
}

void ParameterConnection::parameterGestureChanged (int, bool)
{
}

void ParameterConnection::attachHostParameter (juce::AudioProcessor& processor, juce::AudioProcessorParameter* parameter)
{
    // JUCE's processor takes ownership of an added parameter. This connection keeps a plain
    // pointer and uses it in its destructor, so the parameter has to live at least as long.
    hostParameter = parameter;
    parameter->addListener (this);
    processor.addParameter (parameter);
}

//==============================================================================
void ParameterConnection::beginUndoTransaction (const juce::String& transactionName)
{
    const Lock lock (mutex);

    if (target == nullptr)
        return;

    // An empty name gives, for a connection called "Tune", the transaction "Value Change: Tune".
    if (auto* undoManager = target->getUndoManager())
        undoManager->beginNewTransaction ((transactionName.isEmpty() ? "Value Change: " + name : transactionName).toStdString());
}

void ParameterConnection::beginHostGesture()
{
    if (hostParameter == nullptr)
        return;

    const Lock lock (gestureMutex);
    // Any gesture still open is closed first, so the host never receives two begins in a row from
    // this connection.
    endChangeGesture();
    flags.hostGestureOpen = true;
    hostParameter->beginChangeGesture();
}

void ParameterConnection::beginChangeGesture()
{
    beginHostGesture();
    beginUndoTransaction ({});
}

void ParameterConnection::endChangeGesture()
{
    if (hostParameter == nullptr)
        return;

    const Lock lock (gestureMutex);

    // The flag makes a repeated call harmless, since the host gets an end only for a gesture that
    // was begun.
    if (flags.hostGestureOpen)
    {
        hostParameter->endChangeGesture();
        flags.hostGestureOpen = false;
    }

    flags.endGestureAfterUpdate = false;
}

void ParameterConnection::beginSingleShotGesture()
{
    beginChangeGesture();

    if (hostParameter != nullptr)
    {
        const Lock lock (gestureMutex);
        // Set after beginChangeGesture, because starting a gesture first ends the previous one,
        // which clears this flag.
        flags.endGestureAfterUpdate = true;
    }
}

void ParameterConnection::beginGestureAndSetIndex (int index)
{
    // The gesture and the undo transaction begin before the write, so the new value belongs to
    // both.
    beginSingleShotGesture();
    setIndex (index);
}

void ParameterConnection::beginGestureAndSetText (const juce::String& text)
{
    beginSingleShotGesture();
    setText (text);
}

void ParameterConnection::syncHostParameter()
{
    if (hostParameter == nullptr)
        return;

    const auto position = getNormalisedValue();
    const Lock lock (gestureMutex);

    // An unchanged position is not sent again, which spares the host a needless notification.
    if (hostParameter->getValue() == position)
        return;

    hostPushThread = std::this_thread::get_id();
    hostParameter->setValue (position);
    hostParameter->sendValueChangedMessageToListeners (position);

    // A single-shot gesture ends only after the value is sent, so the host sees begin, value and
    // end in that order.
    if (flags.endGestureAfterUpdate)
        endChangeGesture();

    hostPushThread = std::thread::id();
}

int ParameterConnection::getNumModulations()
{
    const Lock lock (mutex);

    if (modulationListValid)
        return (int) modulations.size();

    // Until the list is built, the count comes from the target's children: with an offset of 2,
    // five children mean three modulations. Fewer children than the offset count as none.
    return target != nullptr ? juce::jmax (0, target->getNumChildren() - modulationChildOffset) : 0;
}

bool ParameterConnection::isModulationListValid()
{
    const Lock lock (mutex);
    return modulationListValid;
}

ModulationParameters* ParameterConnection::getModulationParameters (int index)
{
    const Lock bindingLock (getBindingMutex());
    const Lock lock (mutex);

    // The list is built on first use. The returned pointer belongs to it and is valid only until
    // the next rebuild.
    if (! modulationListValid)
        refreshModulations();

    return index >= 0 && index < (int) modulations.size() ? modulations[(size_t) index].get() : nullptr;
}

void ParameterConnection::refreshModulations()
{
    const Lock bindingLock (getBindingMutex());
    const Lock lock (mutex);
    // The list stays invalid on each early return below, so a later getModulationParameters tries
    // again.
    modulationListValid = false;
    modulations.clear();

    if (! modulatable || target == nullptr)
        return;

    const int numChildren = target->getNumChildren();

    if (numChildren - modulationChildOffset <= 0)
        return;

    const auto base = target->getFullPath();
    std::vector<std::string> paths;

    for (int k = modulationChildOffset; k < numChildren; ++k)
    {
        // For a target "P" and child 2, the three paths are "P|2|Source", "P|2|Intensity" and
        // "P|2|Intensity Mod Source".
        const auto modulation = base + "|" + std::to_string (k);
        paths.push_back (modulation + "|Source");
        paths.push_back (modulation + "|Intensity");
        paths.push_back (modulation + "|Intensity Mod Source");
    }

    auto* context = getContext();
    auto* directory = context != nullptr ? context->getObjectDirectory() : nullptr;

    if (directory == nullptr)
        return;

    std::vector<ObjectReference<Object>> objects;
    directory->findObjectsByPaths (paths, objects);

    // Objects are matched to paths by position in groups of three, so a result of another length
    // cannot be assigned.
    if (objects.size() != paths.size())
        return;

    for (size_t i = 0; i + 2 < objects.size(); i += 3)
        modulations.push_back (std::make_unique<ModulationParameters> (this, objects[i], objects[i + 1], objects[i + 2]));

    modulationListValid = true;
}

void ParameterConnection::setObjectWithModulations (ObjectReference<Object> newTarget)
{
    // During the call this makes setObject take the binding mutex first, rebuild the list at once
    // and raise the flag that keeps it.
    bindingWithModulations = true;
    setObject (std::move (newTarget));
    bindingWithModulations = false;
}

void ParameterConnection::addModulation (int sourceId)
{
    const Lock lock (mutex);

    // With a parent connection, the new modulation is appended to the parent's target. It takes
    // this connection's modulationSource as its source, and sourceId becomes the source that
    // modulates its intensity.
    if (parentConnection != nullptr)
    {
        const auto parentTarget = parentConnection->getObject();

        if (parentTarget == nullptr)
            return;

        beginUndoTransaction ("Add Modulation");

        if (auto* created = parentTarget->appendObject (0))
        {
            if (auto* source = created->getChildByName ("Source"))
                source->setValue (Value::makeInt (modulationSource), 0);

            if (sourceId != 0)
                if (auto* modSource = created->getChildByName ("Intensity Mod Source"))
                    modSource->setValue (Value::makeInt (sourceId), 0);
        }

        return;
    }

    if (! modulatable || target == nullptr)
        return;

    beginUndoTransaction ("Add Modulation");
    std::vector<ObjectReference<Object>> modulated { target };
    // Linked targets get the same new child. deleteModulation later uses one index for all of
    // them, so their children need to stay in the same order.
    modulated.insert (modulated.end(), linkedTargets.begin(), linkedTargets.end());

    for (auto& object : modulated)
        if (auto* created = object->appendObject (0); created != nullptr && sourceId != 0)
            if (auto* source = created->getChildByName ("Source"))
                source->setValue (Value::makeInt (sourceId), 0);
}

void ParameterConnection::deleteModulation (int index)
{
    const Lock lock (mutex);

    if (! modulatable || target == nullptr)
        return;

    beginUndoTransaction ("Delete Modulation");
    // The index counts modulations, not children: with an offset of 2, index 0 deletes child 2.
    target->deleteChildren (index + modulationChildOffset, 1, 0);

    for (auto& linked : linkedTargets)
        linked->deleteChildren (index + modulationChildOffset, 1, 0);
}

bool ParameterConnection::canModulateFrom (int sourceId)
{
    auto* modulated = this;

    // The topmost connection decides, so intensities of a modulated parameter follow that
    // parameter's rules.
    while (modulated->parentConnection != nullptr)
        modulated = modulated->parentConnection;

    const auto* sources = modulated->allowedSources;

    // The connection's own set comes before the section's. Null at both places allows every
    // source, while an empty set allows none.
    if (sources == nullptr)
    {
        if (modulated->section == nullptr)
            return true;

        sources = modulated->section->getAllowedModulationSources (*modulated);

        if (sources == nullptr)
            return true;
    }

    return sources->contains (sourceId);
}

void ParameterConnection::addIntensityConnection (int sourceId, ParameterConnection* intensity, const juce::String& label)
{
    intensityConnections.push_back ({ sourceId, intensity, label });
}

void ParameterConnection::notifyModulationSourceChanged()
{
    // The listeners are called directly, without a flag, so they hear of the change within the
    // source connection's own update.
    callListeners ([] (Listener& l, ParameterConnection& c) { l.connectionModulationSourceChanged (c); });
}
} // namespace Corvane::Common
