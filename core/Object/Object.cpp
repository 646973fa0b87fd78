/*
 * Gives the objects of a tree their shared behaviour: lookup by name and path, notification of
 * changes, and the composing of paths and value texts. Each notify method wraps one listener call
 * in a lambda and hands it to deliver, which walks the listener list; value changes go to the
 * parent's hook before that. A listener removed while a delivery runs leaves a null entry, and the
 * delivery that brings the shared depth back to 0 compacts the lists. Value conversions and limits
 * are passed on to the parameter descriptor.
 */
#include "Object/Object.h"

#include "Object/AsideBuild.h"

#include <algorithm>
#include <cstring>

namespace Corvane
{
namespace
{
const char* const displayPathSeparator = ": ";

// Succeeds only if no character of the name is something other than a digit, and puts the number
// into value: "12" gives 12, while "12a" fails. On failure value may hold the digits read so far,
// so callers use it only after true.
bool isDecimalNumberName (const char* name, std::uint64_t& value)
{
    value = 0;

    for (const char* c = name; *c != 0; ++c)
    {
        if (*c < '0' || *c > '9')
            return false;

        const auto digit = static_cast<std::uint64_t> (*c - '0');
        // The test comes before the multiplication, because unsigned overflow would wrap silently.
        // A number too large for 64 bits becomes UINT64_MAX - 1 and stays there for further
        // digits, which leaves room for the one that composeDisplayPath adds.
        value = value > (UINT64_MAX - digit) / 10 ? UINT64_MAX - 1 : value * 10 + digit;
    }

    return true;
}
} // namespace

//==============================================================================
void Object::Listener::objectDeleted (Object*) {}
void Object::Listener::objectEnablementChanged (Object*) {}
void Object::Listener::objectRenamed (Object*) {}
void Object::Listener::objectValueAboutToChange (Object*) {}
void Object::Listener::objectValueChanged (Object*, std::int32_t) {}
void Object::Listener::objectValueDescriptorReassigned (Object*) {}
void Object::Listener::objectInfoChanged (Object*) {}
void Object::Listener::objectDatabaseIdChanged (Object*) {}
void Object::Listener::objectRecallStarted (Object*) {}
void Object::Listener::objectRecallCompleted (Object*) {}
void Object::Listener::objectChildAboutToChange (Object*, std::int32_t, Object*) {}
void Object::Listener::objectChildChanged (Object*, std::int32_t, Object*) {}
void Object::Listener::objectChildAdded (Object*, std::int32_t, std::int32_t) {}
void Object::Listener::objectChildRemoved (Object*, std::int32_t, std::int32_t) {}
void Object::Listener::objectChildRearranged (Object*, const std::vector<std::int32_t>&) {}

//==============================================================================
void intrusive_ptr_add_ref (Object* object)
{
    object->addReference();
}

void intrusive_ptr_release (Object* object)
{
    object->releaseReference();
}

//==============================================================================
Object::Object() = default;

Object::~Object() = default;

std::int64_t Object::getId() const { return id; }
Object* Object::getParent() const { return parent; }
Uuid Object::getLoadedUuid() const { return Uuid::null(); }
std::int64_t Object::getLoadedRowId() const { return 0; }
void Object::setDatabaseUuid (const Uuid&) {}
bool Object::canCreateChild() const { return false; }
// With these bodies nothing is counted: the intrusive pointer functions above neither keep such an
// object alive nor destroy it, and its owner alone decides its lifetime.
void Object::addReference() {}
void Object::releaseReference() {}
std::int32_t Object::getReferenceCount() const { return 0; }
void Object::childValueAboutToChange (Object*, const Value&) {}
void Object::childValueChanged (Object*, std::int32_t) {}
void Object::childrenAdded (std::int32_t, std::int32_t) {}
void Object::childrenAboutToBeRemoved (std::int32_t, std::int32_t) {}
void Object::childrenRemoved (std::int32_t, std::int32_t) {}
void Object::childrenRearranged (const std::vector<std::int32_t>&) {}

ObjectReference<Object> Object::getReference()
{
    return ObjectReference<Object> (this);
}

// Searches the direct children in index order, so the first of several children with the same name
// wins. Empty child slots are skipped, and a null name finds nothing.
Object* Object::getChildByName (const char* childName) const
{
    if (childName == nullptr)
        return nullptr;

    const auto n = getNumChildren();

    for (std::int32_t i = 0; i < n; ++i)
        if (auto* child = getChild (i); child != nullptr && std::strcmp (child->getName(), childName) == 0)
            return child;

    return nullptr;
}

Object* Object::getObjectByPath (const std::string& relativePath)
{
    return followPath (this, relativePath, [] (Object& parent, const char* childName) { return parent.getChildByName (childName); });
}

// Walks from the origin one '|'-separated element at a time, asking childNamed for each child and
// the object itself for "..". For example, "..|Mixer|0" goes to the parent, then to its child
// "Mixer", then to that child's "0". An empty path answers the origin, and the first element that
// finds nothing ends the walk with null.
Object* Object::followPath (Object* origin, const std::string& relativePath,
                            const std::function<Object* (Object& parent, const char* childName)>& childNamed)
{
    Object* current = origin;
    std::size_t start = 0;

    while (current != nullptr && start <= relativePath.size())
    {
        auto end = relativePath.find ('|', start);

        if (end == std::string::npos)
            end = relativePath.size();

        // Empty elements are skipped, so leading, trailing and doubled separators change nothing:
        // "|A||B|" leads to the same object as "A|B".
        if (end > start)
        {
            const auto element = relativePath.substr (start, end - start);

            // Names hold no NUL: an element with one names nothing, though its text up to the NUL might.
            if (element.find ('\0') != std::string::npos)
                return nullptr;

            // The text passed to childNamed lives only until this element is done, so the callback
            // must not keep the pointer.
            current = element == ".." ? current->getParent() : childNamed (*current, element.c_str());
        }

        // After the last element this is one past the path's size, which ends the loop.
        start = end + 1;
    }

    return current;
}

std::int32_t Object::indexOfChildByName (const char* childName) const
{
    if (childName == nullptr)
        return -1;

    const auto n = getNumChildren();

    for (std::int32_t i = 0; i < n; ++i)
        if (auto* child = getChild (i); child != nullptr && std::strcmp (child->getName(), childName) == 0)
            return i;

    return -1;
}

// Compares addresses, not names. A null child is not refused: it matches the first slot for which
// getChild answers null.
std::int32_t Object::indexOfChild (const Object* child) const
{
    const auto n = getNumChildren();

    for (std::int32_t i = 0; i < n; ++i)
        if (getChild (i) == child)
            return i;

    return -1;
}

//==============================================================================
// Delivery: the listener mutex is held except around callbacks, the depth is shared by the
// whole tree, and only the entries present when the delivery began are visited.
template <typename Callback>
void Object::deliver (Callback&& callback)
{
    auto& mutex = getListenerMutex();
    std::unique_lock<std::mutex> lock (mutex);
    // Raised before the first callback, so that a removal made from a callback nulls its entry
    // instead of erasing it. Erasing would shift the later entries and make this loop skip one.
    adjustNotificationDepth (1);

    const std::size_t n = listeners != nullptr ? listeners->size() : 0;

    for (std::size_t i = 0; i < n; ++i)
    {
        // The lock was released during the previous callback, so the list is checked again before
        // it is indexed.
        if (listeners == nullptr || i >= listeners->size())
            break;

        auto* listener = (*listeners)[i];

        if (listener == nullptr)
            continue;

        // The mutex is not recursive: a callback that adds or removes a listener, or changes
        // another object of the tree, takes it again and must find it free.
        lock.unlock();
        callback (*listener);
        lock.lock();
    }

    // The observer comes after the object's own listeners, and only for an object that
    // markPublished has reached.
    if (auto* observer = getNotificationObserver(); observer != nullptr && publishNotifications.load())
    {
        lock.unlock();
        callback (*observer);
        lock.lock();
    }

    adjustNotificationDepth (-1);

    // Only the outermost delivery compacts. If a listener of A changes B, the depth goes 1, 2, 1,
    // 0, and entries nulled in B's list wait until A's delivery ends, because other lists of the
    // tree may still be walked by index.
    if (getNotificationDepth() == 0)
    {
        auto& pending = getPendingListenerCompactions();

        for (auto* object : pending)
            object->compactListeners();

        pending.clear();
    }
}

void Object::addListener (Listener* listener)
{
    if (listener == nullptr)
        return;

    const std::lock_guard<std::mutex> lock (getListenerMutex());

    if (listeners == nullptr)
        listeners = std::make_unique<std::vector<Listener*>>();

    // A listener is entered once, however often it is added. One that was removed and added again
    // during a delivery gets a new entry at the end, since its old one is already null.
    if (std::find (listeners->begin(), listeners->end(), listener) == listeners->end())
        listeners->push_back (listener);
}

void Object::removeListener (Listener* listener)
{
    const std::lock_guard<std::mutex> lock (getListenerMutex());

    if (listeners == nullptr || listener == nullptr)
        return;

    const auto found = std::find (listeners->begin(), listeners->end(), listener);

    if (found == listeners->end())
        return;

    // The depth counts deliveries of the whole tree, so the entry may be nulled even when this
    // object's own list is not being walked.
    if (getNotificationDepth() < 1)
    {
        listeners->erase (found);
    }
    else
    {
        *found = nullptr;
        getPendingListenerCompactions().insert (this);
    }
}

// Does not lock: deliver calls it with the listener mutex held and the depth at 0, when no loop
// holds an index into the list.
void Object::compactListeners()
{
    if (listeners != nullptr)
        listeners->erase (std::remove (listeners->begin(), listeners->end(), nullptr), listeners->end());
}

// Counts entries, not live listeners: those nulled during a delivery are included until
// compaction.
std::size_t Object::getNumListenerEntries() const
{
    const std::lock_guard<std::mutex> lock (getListenerMutex());
    return listeners != nullptr ? listeners->size() : 0;
}

// Expects the caller to hold the listener mutex; locking here as well would deadlock. While a
// delivery runs, the entries are nulled and the size stays, as in removeListener.
void Object::emptyListenerList()
{
    if (listeners == nullptr)
        return;

    if (getNotificationDepth() == 0)
    {
        listeners->clear();
    }
    else
    {
        std::fill (listeners->begin(), listeners->end(), nullptr);
        getPendingListenerCompactions().insert (this);
    }
}

void Object::removeAllListeners()
{
    const std::lock_guard<std::mutex> lock (getListenerMutex());
    emptyListenerList();
}

// Listeners hear of the deletion while they are still registered, and the list is emptied
// afterwards, so that later changes of the dying object no longer reach them.
void Object::notifyDeleted()
{
    deliver ([this] (Listener& l) { l.objectDeleted (this); });
    const std::lock_guard<std::mutex> lock (getListenerMutex());
    emptyListenerList();
}

void Object::notifyDeletedAndDetachListeners()
{
    notifyDeleted();
    const std::lock_guard<std::mutex> lock (getListenerMutex());
    // If the deletion happens inside another delivery, emptying the list has just put this object
    // into the pending set. It must come out again, or the outermost delivery would call
    // compactListeners on a destroyed object.
    getPendingListenerCompactions().erase (this);
}

void Object::notifyEnablementChanged()
{
    deliver ([this] (Listener& l) { l.objectEnablementChanged (this); });
}

void Object::notifyRenamed()
{
    deliver ([this] (Listener& l) { l.objectRenamed (this); });
}

void Object::notifyValueDescriptorReassigned()
{
    deliver ([this] (Listener& l) { l.objectValueDescriptorReassigned (this); });
}

void Object::notifyInfoChanged()
{
    deliver ([this] (Listener& l) { l.objectInfoChanged (this); });
}

void Object::notifyDatabaseIdChanged()
{
    deliver ([this] (Listener& l) { l.objectDatabaseIdChanged (this); });
}

void Object::notifyRecallStarted()
{
    deliver ([this] (Listener& l) { l.objectRecallStarted (this); });
}

void Object::notifyRecallCompleted()
{
    deliver ([this] (Listener& l) { l.objectRecallCompleted (this); });
}

void Object::notifyChildAboutToChange (std::int32_t index, Object* child)
{
    deliver ([this, index, child] (Listener& l) { l.objectChildAboutToChange (this, index, child); });
}

void Object::notifyChildChanged (std::int32_t index, Object* replacedChild)
{
    deliver ([this, index, replacedChild] (Listener& l) { l.objectChildChanged (this, index, replacedChild); });
}

void Object::notifyChildrenAdded (std::int32_t index, std::int32_t count)
{
    deliver ([this, index, count] (Listener& l) { l.objectChildAdded (this, index, count); });
}

void Object::notifyChildrenRemoved (std::int32_t index, std::int32_t count)
{
    deliver ([this, index, count] (Listener& l) { l.objectChildRemoved (this, index, count); });
}

void Object::notifyChildrenRearranged (const std::vector<std::int32_t>& newOrder)
{
    deliver ([this, &newOrder] (Listener& l)
    {
        // The copy is made per callback, so a listener that causes the caller's vector to change
        // does not alter the order it is reading.
        const auto copy = newOrder;
        l.objectChildRearranged (this, copy);
    });
}

void Object::notifyValueAboutToChange (const Value& newValue)
{
    // The parent's hook runs first, so a parent that reacts to a child's value has done so before
    // the listeners are told.
    if (auto* p = getParent())
        p->childValueAboutToChange (this, newValue);

    notifyValueAboutToChangeListenersOnly();
}

void Object::notifyValueChanged (std::int32_t changeType)
{
    if (auto* p = getParent())
        p->childValueChanged (this, changeType);

    notifyValueChangedListenersOnly (changeType);
}

void Object::notifyValueAboutToChangeListenersOnly()
{
    deliver ([this] (Listener& l) { l.objectValueAboutToChange (this); });
}

void Object::notifyValueChangedListenersOnly (std::int32_t changeType)
{
    deliver ([this, changeType] (Listener& l) { l.objectValueChanged (this, changeType); });
}

//==============================================================================
void Object::rename (const char* newName)
{
    const char* current = getName();

    // An unchanged name causes no notification. A null on either side never counts as equal, so it
    // goes through and notifies.
    if (current != nullptr && newName != nullptr && std::strcmp (current, newName) == 0)
        return;

    setNameWithoutNotification (newName);
    notifyRenamed();
}

void Object::setEnabled (bool shouldBeEnabled)
{
    // The exchange sets the flag and reads its old value in one step, so when two threads set the
    // same new state, only the one that changed it notifies.
    if (enabled.exchange (shouldBeEnabled) != shouldBeEnabled)
        notifyEnablementChanged();
}

// The search begins with the object itself, so a storable object is its own answer.
Object* Object::findStorableAncestor()
{
    for (Object* o = this; o != nullptr; o = o->getParent())
        if (o->isStorable())
            return o;

    return nullptr;
}

bool Object::isDescendantOf (const Object* ancestor) const
{
    if (ancestor == nullptr)
        return false;

    // Starts at the parent: an object is not its own descendant.
    for (const Object* o = getParent(); o != nullptr; o = o->getParent())
        if (o == ancestor)
            return true;

    return false;
}

bool Object::hasObjectUuid() const
{
    return ! getObjectUuid().isNull();
}

Uuid Object::getEffectiveUuid() const
{
    // An object with a database id answers its own UUID; with id 0 it falls back to the one it was
    // loaded with.
    return getDatabaseId() != 0 ? getObjectUuid() : getLoadedUuid();
}

// Marks the object and its whole chain of parents, which lets deliver tell the observer about
// their changes. The early return relies on the parents of a published object having been marked
// together with it.
void Object::markPublished()
{
    if (publishNotifications.load())
        return;

    for (Object* o = this; o != nullptr; o = o->getParent())
        o->publishNotifications.store (true);
}

bool Object::removeChildren (std::int32_t index, std::int32_t count, bool destroy)
{
    if (count < 1 || index < 0 || index >= getNumChildren())
        return false;

    // The order matters to overriders: the first hook still finds the children in place, the
    // second runs when they are gone, and listeners are told last, once the parent has adapted. A
    // refused call reaches none of them.
    childrenAboutToBeRemoved (index, count);
    removeChildrenInternal (index, count, destroy);
    childrenRemoved (index, count);
    notifyChildrenRemoved (index, count);
    return true;
}

//==============================================================================
Value Object::getMinValue() const { return getParameterDescriptor()->getMinValue(); }
// These calls use the descriptor without a null check, so they need an object that has one.
Value Object::getMaxValue() const { return getParameterDescriptor()->getMaxValue(); }
bool Object::isValidValue (const Value& value) const { return getParameterDescriptor()->isValidValue (value); }
void Object::clipValue (Value& value) const { getParameterDescriptor()->clipValue (value); }
ParameterDescriptor::ParameterType Object::getDescriptorType() const { return getParameterDescriptor()->getType(); }
bool Object::canModulate() const { return getParameterDescriptor()->canModulate(); }
std::int32_t Object::getMaxTextLength() const { return getParameterDescriptor()->getMaxTextLength(); }
std::string Object::getUnitText() const { return getParameterDescriptor()->getUnitText(); }

Object* Object::getModulationSourceObject (std::int32_t sourceId) const
{
    return getParameterDescriptor()->getModulationSourceObject (sourceId);
}

Value Object::convertTextToValue (const std::string& text) const
{
    return getParameterDescriptor()->convertTextToValue (text);
}

void Object::setValueFromText (const std::string& text, std::int32_t changeType)
{
    setValue (getParameterDescriptor()->convertTextToValue (text), changeType);
}

Value Object::getValueForStorage() const
{
    // The counterpart of setValueFromStorage: the descriptor converts in both directions, so the
    // two must stay in step for stored data to read back as the same value.
    return getParameterDescriptor()->convertValueToStorage (getValue());
}

void Object::setValueFromStorage (const Value& stored)
{
    // Each value read is a step where a build aside may let others into the tree.
    AsideBuild::mayLetOthersIn();
    setValue (getParameterDescriptor()->convertValueFromStorage (stored), ChangeType::direct);
}

std::string Object::getValueTextWithUnit (const Value& value) const
{
    auto text = getTextForValue (value);
    const auto unit = getParameterDescriptor()->getUnitText();

    if (unit.empty())
        return text;

    // A percent sign follows the number directly, other units after a space: "50%" but "440 Hz".
    if (unit == "%")
        return text + unit;

    return text + " " + unit;
}

std::string Object::getValueAsString (bool withUnit) const
{
    const auto value = getValue();
    return withUnit ? getValueTextWithUnit (value) : getTextForValue (value);
}

// Adds or removes only the difference, and the children kept stay as they are. With 3 children, n
// = 5 creates 2, and n = 1 deletes 2 starting at index 1; an equal count does nothing.
void Object::setNumChildren (std::int32_t n)
{
    const auto current = getNumChildren();

    if (current < n)
        createChildren (-1, n - current, ChangeType::direct);
    else if (current > n)
        deleteChildren (n, current - n, ChangeType::direct);
}

Object* Object::appendObject (std::int32_t changeType)
{
    // Taken before the creation, when the count is the index the new child will get. If
    // createChildren reports anything but one new child, the answer is null.
    const auto index = getNumChildren();
    return createChildren (index, 1, changeType) == 1 ? getChild (index) : nullptr;
}

//==============================================================================
std::string Object::composeFullPath() const
{
    const char* ownName = getName();
    const std::string nameText = ownName != nullptr ? ownName : "";

    // The parent's full path comes first, so the path grows from the root down: below a nameless
    // root, child "Parts" gives "|Parts" and its child "0" gives "|Parts|0".
    if (auto* p = getParent())
        return p->getFullPath() + "|" + nameText;

    // A nameless root adds nothing, not even a separator, so its children's paths begin with a
    // single '|'.
    return nameText.empty() ? std::string() : "|" + nameText;
}

// Builds a path for people to read, from this object up to but not including stop; a null stop
// takes in the root. Object "2" with the "Name" text "Lead" below "Parts" reads "Parts: 3: Lead".
std::string Object::composeDisplayPath (const Object* stop) const
{
    std::string result;

    for (const Object* o = this; o != nullptr && o != stop; o = o->getParent())
    {
        const char* objectName = o->getName();

        if (objectName == nullptr || isGenericObjectName (objectName))
            continue;

        std::string element;
        std::uint64_t number = 0;

        if (isDecimalNumberName (objectName, number))
        {
            // Numbered names count from 0 and are shown from 1.
            element = std::to_string (number + 1);

            // The "Name" text is preferred. When it is missing or empty the text of "Type" is
            // used, and without either the number stands alone.
            const auto* nameChild = o->getChildByName ("Name");
            const auto nameText = nameChild != nullptr ? nameChild->getValueAsString (false) : std::string();

            if (! nameText.empty())
            {
                element += displayPathSeparator + nameText;
            }
            else if (const auto* typeChild = o->getChildByName ("Type"))
            {
                const auto typeText = typeChild->getTextForValue (typeChild->getValue());

                if (! typeText.empty())
                    element += displayPathSeparator + typeText;
            }
        }
        else
        {
            element = objectName;
        }

        // Each ancestor goes in front, and each element brings a separator behind it: "3: Lead: "
        // becomes "Parts: 3: Lead: ", and the last separator is cut off after the loop.
        result = element + displayPathSeparator + result;
    }

    const std::string separator (displayPathSeparator);

    if (result.size() >= separator.size())
        result.resize (result.size() - separator.size());

    return result;
}

//==============================================================================
bool isValidObjectName (const char* name)
{
    if (name == nullptr)
        return false;

    // followPath splits at '|', so a child named "A|B" could not be reached by path: the lookup
    // would search for "B" inside "A". An empty name is accepted.
    return std::strchr (name, '|') == nullptr && std::strchr (name, '\n') == nullptr;
}

bool isGenericObjectName (const char* name)
{
    // composeDisplayPath leaves out objects with these names, so a name added here also disappears
    // from display paths.
    return name != nullptr && (std::strcmp (name, "Object") == 0 || std::strcmp (name, "Filter Matrix") == 0);
}
} // namespace Corvane
