/*
 * Implements the tree node that parameters and their containers share: changing values, changing
 * the child list, and asking the parent for what the node does not know itself. A value is clipped
 * first and then goes to the undo manager, the parameter smoother or applyValue, depending on its
 * change type. A child list is not edited in place: a new vector is built and exchanged through
 * the atomic pointer, and the calling thread frees the old one. Work that belongs to the engine
 * thread goes through runOnEngineSide, which blocks until it is done. Questions about product,
 * liveness or undo climb the parent chain.
 */
#include "Object/ServerObject.h"
#include "Object/StoredObjectWrite.h"

#include "Object/EngineBase.h"
#include "Object/FrameworkProduct.h"
#include "Object/ParameterSmoother.h"
#include "Object/ProductContext.h"
#include "Object/AsideBuild.h"
#include "Object/CurrentObjectMap.h"
#include "Object/NotificationContext.h"
#include "Parameter/Descriptors/IntParameterDescriptor.h"
#include "Parameter/DummyParameterDescriptor.h"
#include "Parameter/ModulatableIntParameterBase.h"
#include "Parameter/ParameterBase.h"
#include "Storage/DefaultsManager.h"
#include "Storage/ObjectFile.h"
#include "Undo/ChildCreateAction.h"
#include "Undo/ChildDeleteAction.h"
#include "Undo/ReadFromBufferAction.h"
#include "Undo/RecallDefaultSettingsAction.h"
#include "Undo/UndoManager.h"
#include "Undo/ValueChangeAction.h"

#include <cstring>
#include <stdexcept>

namespace Corvane
{
namespace
{
// Smoothing needs the product's consent and an engine that processes and is not stopping;
// without a product nothing can be smoothed, so such changes are applied directly.
bool canSmooth (const EngineBase* engine)
{
    auto* product = FrameworkProduct::getInstance();
    return engine != nullptr && engine->hasBegunProcessing() && ! engine->isStopping()
        && product != nullptr && product->isEngineRunning();
}

using ChildVector = std::vector<ServerObject*>;
} // namespace

//==============================================================================
ServerObject::ServerObject (const char* objectName)
    : name (objectName != nullptr ? objectName : "")
{
    if (auto* map = CurrentObjectMap::getInstance())
    {
        // Read once, so that the map entry and the note to AsideBuild agree.
        const bool hidden = AsideBuild::isActive();
        setId (map->add (this, hidden));
        if (hidden)
            AsideBuild::hid (getId());
    }
}

// Takes the map's mutex first and the object's own second, and keeps both until the body ends.
// Code that needs both must take them in this order, or two threads can block each other.
ServerObject::~ServerObject()
{
    // Lookups by id or path cannot run while the object dies.
    std::unique_lock<std::recursive_mutex> mapLock;

    if (auto* map = CurrentObjectMap::getInstanceIfAlive())
        mapLock = std::unique_lock<std::recursive_mutex> (map->getMutex());

    const std::lock_guard<std::mutex> objectLock (objectMutex);

    // A queued automation value still points here; clearing its target keeps the next tick from
    // using a dead object. The entries live inside the engine's smoother, so they are touched only
    // while there is an engine that is not stopping.
    if (auto* entry = pendingAutomationEntry.load())
    {
        auto* parentObject = getParentObject();
        auto* context = parentObject != nullptr ? parentObject->getProduct() : nullptr;
        auto* engine = context != nullptr ? context->getEngine() : nullptr;

        if (engine != nullptr && ! engine->isStopping())
            entry->object.store (nullptr);
    }

    if (auto* map = CurrentObjectMap::getInstanceIfAlive())
        map->remove (getId());

    removeChildren (0, getNumChildren(), false);
    // The list goes after the children have left it, and the exchange leaves null behind, which
    // counts as an empty list.
    delete children.exchange (nullptr);

    // Matters for an object deleted while still in a tree. removeChildrenInternal clears the
    // parent before it deletes a child, so that path does not come back here to change the list a
    // second time.
    if (auto* parentObject = getParentObject())
        parentObject->removeChildren (parentObject->indexOfChild (this), 1, false);

    notifyDeletedAndDetachListeners();
}

//==============================================================================
bool ServerObject::hasParent() const { return getParent() != nullptr; }
void ServerObject::setNameWithoutNotification (const char* newName) { name = newName != nullptr ? newName : ""; }
const char* ServerObject::getName() const { return name; }
std::string ServerObject::getFullPath() const { return composeFullPath(); }
std::string ServerObject::getDisplayPath (const Object* stop) const { return composeDisplayPath (stop); }
// From here to storeValue are the answers of a plain container: no database record, no value, and
// nothing stored when a value is offered.
const std::int32_t* ServerObject::getDatabaseDataTypes() const { return nullptr; }
Uuid ServerObject::getObjectUuid() const { return Uuid::null(); }
std::int64_t ServerObject::getDatabaseId() const { return 0; }
std::int64_t ServerObject::writeToDatabase (std::int64_t, const Uuid*) { return 0; }
std::unique_ptr<StoredObjectWrite> ServerObject::beginWriteToDatabase (std::int64_t, const Uuid*) { return nullptr; }
bool ServerObject::copyFromDatabase (std::int64_t, bool) { return false; }
bool ServerObject::hasDynamicChildren() const { return false; }
const char* ServerObject::getChildTypeName() const { return ""; }
Value ServerObject::getValue() const { return {}; }
bool ServerObject::isUndoable() const { return true; }
void ServerObject::storeValue (const Value&) {}

std::int32_t ServerObject::getNumChildren() const
{
    const auto* list = childList();
    return list != nullptr ? static_cast<std::int32_t> (list->size()) : 0;
}

// Answers null for an index outside the list, so a caller may probe without checking the size
// first; getChildAt throws instead.
ServerObject* ServerObject::getChild (std::int32_t index) const
{
    const auto* list = childList();

    if (list == nullptr || index < 0 || index >= static_cast<std::int32_t> (list->size()))
        return nullptr;

    return (*list)[static_cast<std::size_t> (index)];
}

ServerObject* ServerObject::getChildAt (std::int32_t index) const
{
    const auto* list = childList();

    if (list == nullptr || index < 0 || index >= static_cast<std::int32_t> (list->size()))
        throw std::out_of_range ("ServerObject::getChildAt: index out of range");

    return (*list)[static_cast<std::size_t> (index)];
}

bool ServerObject::canCreateChildOfType (const char* typeName) const
{
    return typeName != nullptr && std::strcmp (typeName, getChildTypeName()) == 0;
}

// The shared dummy stands for "no descriptor", so callers can use the result without a null check.
// hasParameterDescriptor tells the two apart by address.
ParameterDescriptor* ServerObject::getParameterDescriptor() const
{
    return &DummyParameterDescriptor::getInstance();
}

bool ServerObject::hasParameterDescriptor() const
{
    return getParameterDescriptor() != &DummyParameterDescriptor::getInstance();
}

std::string ServerObject::getTextForValue (const Value& value) const
{
    return getParameterDescriptor()->convertValueToText (value);
}

UndoManagerBase* ServerObject::getUndoManager()
{
    // The nearest ancestor with a manager of its own decides. A tree without one ends at the
    // global instance, which setValue takes to mean that no history is kept.
    if (auto* parentObject = getParentObject())
        return parentObject->getUndoManager();

    return &UndoManager::getGlobalInstance();
}

//==============================================================================
bool ServerObject::normaliseValueChange (Value& value) const
{
    // Works on a copy, so the caller's value is unchanged when the answer is false. The comparison
    // comes after the clipping: if the descriptor clips to 0 to 100 and the current value is 100,
    // a request for 120 becomes 100 and counts as no change.
    auto clipped = value;
    const auto* descriptor = getParameterDescriptor();
    descriptor->clipValue (clipped);

    if (! descriptor->isValidValue (clipped) || clipped == getValue())
        return false;

    value = std::move (clipped);
    return true;
}

// The change type picks the route: user actions go to the undo manager, internal changes to the
// smoother if it can take them, and the rest to applyValue. A value that is invalid or changes
// nothing ends here without any notification.
void ServerObject::setValue (const Value& value, std::int32_t changeType)
{
    if (changeType < ChangeType::userAction || changeType > ChangeType::direct)
    {
        // Recurses once at most, because the direct type lies inside the accepted range.
        setValue (value, ChangeType::direct);
        return;
    }

    auto normalised = value;

    if (! normaliseValueChange (normalised))
        return;

    auto* undoManager = getUndoManager();
    auto* descriptor = getParameterDescriptor();
    auto typeToApply = changeType;

    if (changeType == ChangeType::userAction)
    {
        // With no history to record in, the change is applied at once and announced as direct, not
        // as a user action.
        if (! descriptor->allowsUndo() || undoManager == nullptr || undoManager == &UndoManager::getGlobalInstance())
        {
            typeToApply = ChangeType::direct;
        }
        else
        {
            // A performance that does not sound keeps its history too: the user's change goes
            // through its undo manager whether or not it sounds. Objects that are not undoable
            // take no user changes.
            if (isUndoable())
                undoManager->perform (createValueChangeAction (normalised), {});

            return;
        }
    }
    else if (changeType == ChangeType::internal)
    {
        auto* context = getProduct();
        auto* engine = context != nullptr ? context->getEngine() : nullptr;

        // If one of these conditions fails, control drops to applyValue with the internal type
        // kept, and the value is stored in one step.
        if (canSmooth (engine) && descriptor->isEngineSynchronised()
            && isEngineParameter() && isLive())
        {
            // Announced here because this route bypasses applyValue. The stores follow in later
            // ticks, and the smoother reports the end itself.
            notifyValueAboutToChange (normalised);
            const auto target = normalised.isInt() ? normalised.toInt() : 0;
            runOnEngineSide ([this, engine, target]
            {
                engine->getParameterSmoother().startSmoothing (this, target, ChangeType::internal);
            });
            return;
        }
    }

    applyValue (normalised, typeToApply);
}

void ServerObject::applyValue (const Value& value, std::int32_t changeType)
{
    notifyValueAboutToChange (value);

    // Only an engine parameter in a tree that must not be changed directly needs the engine
    // thread; everything else is stored by the caller's thread.
    if (canApplyDirectly() || ! isEngineParameter())
    {
        storeValue (value);
    }
    else
    {
        const auto copy = value;
        // Capturing the copy by reference works because the call returns only after the store has
        // run. For the same reason the notification below finds the new value in place.
        runOnEngineSide ([this, &copy] { storeValue (copy); });
    }

    notifyValueChanged (changeType);
}

void ServerObject::setValueByRelativeSteps (std::int32_t steps, bool useControlTravel, std::int32_t changeType)
{
    // The descriptor only computes the new value from the current one; clipping, undo and
    // smoothing are left to setValue.
    setValue (getParameterDescriptor()->offsetValueBySteps (getValue(), steps, useControlTravel), changeType);
}

// Passes on a value without storing it. The object's own hook runs first and then the parent's,
// both with the clipped value; a value equal to the current one is not suggested.
void ServerObject::suggestValue (const Value& value)
{
    auto normalised = value;

    if (! normaliseValueChange (normalised))
        return;

    valueSuggested (normalised);

    if (auto* parentObject = getParentObject())
        parentObject->childValueSuggested (this, normalised);
}

void ServerObject::setValueAsync (const Value& value, std::int32_t changeType)
{
    if (value == getValue())
        return;

    auto* context = getProduct();

    if (context == nullptr)
        return;

    // The value is copied into the closure because the caller's may be gone when the FIFO runs it.
    // setValue compares again at that time, so an edit that has meanwhile become pointless does
    // nothing.
    context->getEditTransactionFifo().push (this, [this, copy = value, changeType] { setValue (copy, changeType); });
}

// Belongs on the engine thread: unlike setValue, it calls the smoother without runOnEngineSide,
// and smoothing state is used on that thread only.
void ServerObject::setIntValueFromAutomation (ProductContext* context, std::int32_t newValue)
{
    auto value = Value::makeInt (newValue);

    if (context == nullptr || ! normaliseValueChange (value))
        return;

    auto* engine = context->getEngine();

    if (canSmooth (engine) && getParameterDescriptor()->isEngineSynchronised()
        && isEngineParameter() && isLive())
    {
        engine->getParameterSmoother().startSmoothing (this, value.toInt(), ChangeType::automation);
        return;
    }

    // The value takes effect at once, but listeners hear of it later through the FIFO, so that
    // their code does not run inside this call.
    storeValue (value);
    context->getEditTransactionFifo().push (this, [this] { notifyValueChanged (ChangeType::automation); });
}

void ServerObject::storeIntValue (std::int32_t value)
{
    storeValue (Value::makeInt (value));
}

void ServerObject::flushParameterSmoothing (ServerObject* below, ProductContext* context, bool applyFinalValues)
{
    auto* engine = context != nullptr ? context->getEngine() : nullptr;

    // The atomic count lets other threads leave early, without waiting for the engine thread when
    // nothing is being smoothed.
    if (engine == nullptr || ! engine->hasBegunProcessing() || engine->isStopping()
        || engine->getParameterSmoother().getNumActiveSmoothings() == 0)
        return;

    const auto finish = [engine, below, applyFinalValues] { engine->getParameterSmoother().finishSmoothing (below, applyFinalValues); };

    // The engine thread has to finish the work itself, since waiting for its own queue would never
    // end. Other threads block until it is done, so the smoothings below the object have ended on
    // return.
    if (context->getAudioThreadRegistry().isEngineThread())
        finish();
    else
        context->getSynchronousCallQueue().callAndWait (finish);
}

// Loads the defaults directly and leaves no undo step; recallDefaultSettings is the variant that
// goes through the undo manager.
bool ServerObject::applyDefaultSettings()
{
    return loadDefaultSettings();
}

bool ServerObject::readFromBufferUndoable (const std::string& bytes)
{
    // Refused before an action is built, so an object that cannot be stored leaves nothing in the
    // undo history.
    if (! isStorable())
        return false;

    auto* undoManager = getUndoManager();
    return undoManager != nullptr && undoManager->perform (createReadFromBufferAction (bytes), {});
}

bool ServerObject::recallDefaultSettings()
{
    if (! isStorable())
        return false;

    auto* undoManager = getUndoManager();
    return undoManager != nullptr && undoManager->perform (createRecallDefaultSettingsAction(), {});
}

//==============================================================================
std::int32_t ServerObject::createChildren (std::int32_t index, std::int32_t count, std::int32_t changeType)
{
    if (count <= 0)
        return 0;

    const auto numChildren = getNumChildren();

    // An index out of range means the end: with 3 children, both -1 and 7 become 3.
    if (index < 0 || index > numChildren)
        index = numChildren;

    if (changeType == ChangeType::userAction)
    {
        auto* undoManager = getUndoManager();

        if (undoManager != nullptr && undoManager->perform (createChildCreateAction (index, count), {}))
            return getNumChildren() - numChildren;

        return 0;
    }

    return createChildrenInternal (index, count);
}

bool ServerObject::deleteChildren (std::int32_t index, std::int32_t count, std::int32_t changeType)
{
    // Here a bad index is refused, not moved to the end as in createChildren, because a wrong
    // guess would delete the wrong child.
    if (count < 1 || index < 0 || index >= getNumChildren())
        return false;

    if (changeType == ChangeType::userAction)
    {
        auto* undoManager = getUndoManager();
        return undoManager != nullptr && undoManager->perform (createChildDeleteAction (index, count), {});
    }

    return removeChildren (index, count, true);
}

// No pointer in the array may be null, since each is used at once. An index that is negative or
// past the end appends, and a count of zero or less succeeds without notifying.
bool ServerObject::insertChildren (ServerObject* const* newChildren, std::int32_t count, std::int32_t index)
{
    if (count <= 0)
        return true;

    // Parents are set before the list is published, so whoever finds a new child in it can already
    // climb to the product.
    for (std::int32_t i = 0; i < count; ++i)
        newChildren[i]->setParent (this);

    const auto* oldList = childList();
    auto newList = std::make_unique<ChildVector> (oldList != nullptr ? *oldList : ChildVector());

    if (index < 0 || index >= static_cast<std::int32_t> (newList->size()))
        index = static_cast<std::int32_t> (newList->size());

    // With 4 children, inserting 2 at index 1 puts them at 1 and 2 and moves the old 1 to 3 up to
    // 3 to 5.
    newList->insert (newList->begin() + index, newChildren, newChildren + count);

    std::unique_ptr<ChildVector> replaced;

    if (canApplyDirectly())
    {
        // The exchange happens on this thread; the engine thread is only asked to run the hooks,
        // and only when the object is live.
        replaced.reset (children.exchange (newList.release(), std::memory_order_acq_rel));

        if (isLive())
            runOnEngineSide ([this, index, count]
            {
                for (std::int32_t i = 0; i < count; ++i)
                    childAddedOnEngineThread (index + i);
            });
    }
    else
    {
        // Released to a raw pointer because std::function needs a callable that can be copied,
        // which a captured unique_ptr would prevent.
        auto* installed = newList.release();
        runOnEngineSide ([this, installed, &replaced, index, count]
        {
            // Exchange and hooks share one engine call, so no tick runs between them with a new
            // child whose hook has not been called.
            replaced.reset (children.exchange (installed, std::memory_order_acq_rel));

            for (std::int32_t i = 0; i < count; ++i)
                childAddedOnEngineThread (index + i);
        });
    }

    // Freed here and not in the lambda, which keeps the deallocation of the old list off the
    // engine thread. The object's own hook then runs before the listeners are told.
    replaced.reset();
    childrenAdded (index, count);
    notifyChildrenAdded (index, count);
    return true;
}

void ServerObject::addChild (ServerObject* child)
{
    // The -1 appends.
    insertChildren (&child, 1, -1);
}

void ServerObject::addParameter (ParameterBase& parameter, const char* name, ParameterDescriptor* descriptor, const Value& initial, std::int32_t enabled)
{
    parameter.initialise (name, descriptor, initial, enabled);
    addChild (&parameter);
}

// Neither child is deleted here: the old one comes out detached but alive, and listeners still
// receive it after the change. Whoever called must then take care of it.
bool ServerObject::replaceChild (std::int32_t index, ServerObject* newChild, bool copyState)
{
    auto* old = getChild (index);

    if (old == nullptr || newChild == nullptr)
        return false;

    notifyChildAboutToChange (index, old);

    // The list cannot be null, because getChild has just found a child in it.
    auto newList = std::make_unique<ChildVector> (*childList());
    (*newList)[static_cast<std::size_t> (index)] = newChild;
    newChild->setParent (this);
    swapChildrenVector (std::move (newList)).reset();
    old->setParent (nullptr);

    // Copied once the new child is in place, so copyStateFrom can reach the product through its
    // parent. The old child is detached by then but still holds its state.
    if (copyState)
        newChild->copyStateFrom (*old);

    notifyChildChanged (index, old);
    return true;
}

// Installs the new list and hands back the one it replaced, so that the caller decides when to
// free it and does so on its own thread. The result is null if there was no list before.
std::unique_ptr<std::vector<ServerObject*>> ServerObject::swapChildrenVector (std::unique_ptr<std::vector<ServerObject*>> newChildren)
{
    std::unique_ptr<ChildVector> replaced;
    auto* installed = newChildren.release();

    if (canApplyDirectly())
        replaced.reset (children.exchange (installed, std::memory_order_acq_rel));
    else
        runOnEngineSide ([this, installed, &replaced] { replaced.reset (children.exchange (installed, std::memory_order_acq_rel)); });

    return replaced;
}

// Does the removal without notifying anyone. A child that is not destroyed is left without a
// parent, and ownership of it passes to others.
void ServerObject::removeChildrenInternal (std::int32_t index, std::int32_t count, bool destroy)
{
    const auto numChildren = getNumChildren();

    if (index < 0 || index >= numChildren)
        return;

    // Limits the range to the end of the list: with 5 children, index 3 and count 10, the count
    // becomes 2.
    count = std::min (count, numChildren - index);

    const auto* current = childList();
    auto newList = std::make_unique<ChildVector>();
    newList->reserve (static_cast<std::size_t> (numChildren - count));
    newList->insert (newList->end(), current->begin(), current->begin() + index);
    newList->insert (newList->end(), current->begin() + index + count, current->end());

    // The children are detached only after the shorter list is installed, so the engine no longer
    // finds them in the list when they are deleted. The old vector is kept because it still names
    // them.
    auto old = swapChildrenVector (std::move (newList));

    for (std::int32_t i = index; i < index + count; ++i)
    {
        auto* child = (*old)[static_cast<std::size_t> (i)];
        // Must come before the delete: the child's destructor would otherwise ask this object to
        // remove it again.
        child->setParent (nullptr);

        if (destroy)
            delete child;
    }
}

void ServerObject::rearrangeChildren (const std::vector<std::int32_t>& newOrder)
{
    // Entry i of newOrder is the new position of the child now at i, not the child to fetch. For
    // A, B, C the order 2, 0, 1 gives B, C, A.
    const auto size = static_cast<std::int32_t> (newOrder.size());
    std::vector<bool> used (newOrder.size(), false);

    // Accepts only a permutation. A position out of range or used twice would leave a null gap in
    // the new list and lose a child, so the call then changes nothing.
    for (const auto position : newOrder)
    {
        if (position < 0 || position >= size || used[static_cast<std::size_t> (position)])
            return;

        used[static_cast<std::size_t> (position)] = true;
    }

    const auto* current = childList();

    // Checked before any indexing, because the order must name every current child exactly once.
    if (current == nullptr || current->size() != newOrder.size())
        return;

    auto newList = std::make_unique<ChildVector> (current->size());

    for (std::size_t i = 0; i < newOrder.size(); ++i)
        (*newList)[static_cast<std::size_t> (newOrder[i])] = (*current)[i];

    swapChildrenVector (std::move (newList)).reset();
    childrenRearranged (newOrder);
    notifyChildrenRearranged (newOrder);
}

//==============================================================================
void ServerObject::collectModulationTargets (std::vector<ObjectReference<Object>>& targets)
{
    // The context of the starting object is fixed here and passed down, so the search stays within
    // one modulation context.
    collectTargetsBelow (*this, getModulationContext(), targets);
}

void ServerObject::collectTargetsBelow (ServerObject& object, ModulationContext* context, std::vector<ObjectReference<Object>>& targets)
{
    const auto n = object.getNumChildren();

    if (n == 0)
        return;

    // Two passes put an object's own targets ahead of those nested deeper, so the order of the
    // result depends on this split.
    for (std::int32_t i = 0; i < n; ++i)
        if (auto* child = object.getChild (i); child != nullptr && child->getParameterDescriptor()->canModulate())
            targets.push_back (child->getReference());

    // Descends only into containers: a child with a descriptor of its own is a parameter and is
    // not searched, and one with another modulation context keeps its targets to itself.
    for (std::int32_t i = 0; i < n; ++i)
        if (auto* child = object.getChild (i); child != nullptr && ! child->hasParameterDescriptor()
                                                    && child->getModulationContext() == context)
            collectTargetsBelow (*child, context, targets);
}

//==============================================================================
ProductContext* ServerObject::getProduct() const
{
    // Climbs until an ancestor answers for itself. Null means that the object is not in a
    // product's tree, and callers must expect it.
    auto* parentObject = getParentObject();
    return parentObject != nullptr ? parentObject->getProduct() : nullptr;
}

void ServerObject::copyStateFrom (ServerObject& source)
{
    // Pairs the children by name and not by index, so differing orders do no harm and a child
    // missing on either side is skipped. Only the recursion happens here; a class with state of
    // its own has to copy that itself.
    const auto n = source.getNumChildren();

    for (std::int32_t i = 0; i < n; ++i)
        if (auto* sourceChild = source.getChild (i))
            if (auto* ownChild = getChildByName (sourceChild->getName()))
                static_cast<ServerObject*> (ownChild)->copyStateFrom (*sourceChild);
}

// This hook and the ones after it do nothing until a class needs them. childAddedOnEngineThread
// runs on the engine thread when there is a product, so an implementation holds up audio for as
// long as it takes.
void ServerObject::childAddedOnEngineThread (std::int32_t) {}
std::int32_t ServerObject::createChildrenInternal (std::int32_t, std::int32_t) { return 0; }
void ServerObject::valueSuggested (const Value&) {}
void ServerObject::childValueSuggested (ServerObject*, const Value&) {}
bool ServerObject::isEngineParameter() const { return false; }

float ServerObject::getModulatedControlPosition (Object& child, const SoundingVoiceVector* voices, std::int32_t lane) const
{
    const auto* descriptor = child.getParameterDescriptor();
    if (descriptor == nullptr)
        return 0.0f;
    // Modulation is counted in only when both the parameter and its descriptor are of the integer
    // kinds; otherwise the position comes from the stored value alone.
    if (auto* parameter = dynamic_cast<ModulatableIntParameterBase*> (&child))
        if (auto* ints = dynamic_cast<const IntParameterDescriptor*> (descriptor))
            return ints->getModulatedControlPosition (*parameter, voices, lane);
    return descriptor->getControlPosition (child.getValue());
}

ProgramPatchBase* ServerObject::getProgramPatch() const
{
    // Like the next two, this passes the question up and answers null when no ancestor knows.
    auto* parentObject = getParentObject();
    return parentObject != nullptr ? parentObject->getProgramPatch() : nullptr;
}

Performance* ServerObject::getOwningPerformance() const
{
    auto* parentObject = getParentObject();
    return parentObject != nullptr ? parentObject->getOwningPerformance() : nullptr;
}

Performance* ServerObject::getPerformanceContext() const
{
    auto* parentObject = getParentObject();
    return parentObject != nullptr ? parentObject->getPerformanceContext() : nullptr;
}

void ServerObject::refreshAvailability()
{
    if (auto* parentObject = getParentObject())
        parentObject->refreshAvailability();
}

void ServerObject::runWithEngineSafety (const std::function<void()>& function)
{
    // The outermost ancestor reached decides how the function is guarded. An object without a
    // parent runs it directly.
    if (auto* parentObject = getParentObject())
        parentObject->runWithEngineSafety (function);
    else
        function();
}

bool ServerObject::isLive() const
{
    // A detached object is not live, so setValue does not smooth it and insertChildren calls no
    // engine hooks on its direct route.
    auto* parentObject = getParentObject();
    return parentObject != nullptr && parentObject->isLive();
}

bool ServerObject::canApplyDirectly() const
{
    // The opposite default to isLive: without a parent there is no engine to disturb, so values
    // and child lists may be changed on the calling thread.
    auto* parentObject = getParentObject();
    return parentObject == nullptr || parentObject->canApplyDirectly();
}

void ServerObject::adjustUsage (std::int64_t delta)
{
    if (auto* parentObject = getParentObject())
        parentObject->adjustUsage (delta);
}

ModulationContext* ServerObject::getModulationContext() const
{
    auto* parentObject = getParentObject();
    return parentObject != nullptr ? parentObject->getModulationContext() : nullptr;
}

std::unique_ptr<ValueChangeAction> ServerObject::createValueChangeAction (const Value& newValue)
{
    // setValue passes in a value that has already been clipped and found to differ from the
    // current one.
    return std::make_unique<ValueChangeAction> (*this, newValue);
}

std::unique_ptr<ChildCreateAction> ServerObject::createChildCreateAction (std::int32_t index, std::int32_t count)
{
    return std::make_unique<ChildCreateAction> (*this, index, count);
}

std::unique_ptr<ChildDeleteAction> ServerObject::createChildDeleteAction (std::int32_t index, std::int32_t count)
{
    return std::make_unique<ChildDeleteAction> (*this, index, count);
}

std::unique_ptr<ReadFromBufferAction> ServerObject::createReadFromBufferAction (const std::string& bytes)
{
    return std::make_unique<ReadFromBufferAction> (*this, bytes);
}

std::unique_ptr<RecallDefaultSettingsAction> ServerObject::createRecallDefaultSettingsAction()
{
    return std::make_unique<RecallDefaultSettingsAction> (*this);
}

//==============================================================================
NotificationContext& ServerObject::getNotificationContextForTree() const
{
    // Objects outside a product's tree share one process-wide context, and so also its depth,
    // listener mutex and pending compactions.
    if (auto* context = getProduct())
        return context->getNotificationContext();

    return NotificationContext::getProcessWide();
}

void ServerObject::adjustNotificationDepth (std::int32_t delta)
{
    // The context is looked up anew on each call, so a raise and its matching lowering must happen
    // while the object stays in the same tree.
    getNotificationContextForTree().depth += delta;
}

std::int32_t ServerObject::getNotificationDepth() const
{
    return getNotificationContextForTree().depth;
}

Object::Listener* ServerObject::getNotificationObserver() const
{
    // There is no process-wide fallback here: a detached object has no observer.
    auto* context = getProduct();
    return context != nullptr ? context->getNotificationContext().observer : nullptr;
}

std::mutex& ServerObject::getListenerMutex() const
{
    return getNotificationContextForTree().listenerMutex;
}

std::set<Object*>& ServerObject::getPendingListenerCompactions() const
{
    return getNotificationContextForTree().pendingCompactions;
}

ServerObject* ServerObject::getParentObject() const noexcept
{
    // Server objects only ever get server objects as parents (insertChildren sets them).
    return static_cast<ServerObject*> (getParent());
}

// Runs the function on the engine thread and returns when it has finished, which is why callers
// may capture locals by reference. The caller must not hold a lock that the engine thread could
// need, or both would wait for each other. Without a product the function runs right here.
void ServerObject::runOnEngineSide (const std::function<void()>& function)
{
    auto* context = getProduct();

    // The engine thread itself would wait for its own next tick for ever.
    if (context == nullptr || context->getAudioThreadRegistry().isEngineThread())
        function();
    else
        context->getSynchronousCallQueue().callAndWait (function);
}

// The three defaults calls leave the work to DefaultsManager, which is handed this object to read
// or fill.
bool ServerObject::hasDefaultSettings()
{
    return DefaultsManager::hasDefaultSettings (*this);
}

bool ServerObject::writeAsDefaults()
{
    return DefaultsManager::writeAsDefaults (*this);
}

bool ServerObject::loadDefaultSettings()
{
    return DefaultsManager::loadDefaultSettings (*this);
}

// This and the remaining calls hand the object to ObjectFile, so the file format is kept in one
// place and a change to it is made there.
void ServerObject::writeObjectFileHeader (CodedStreamOutput& output, const ZubiProtocolMessage::ObjectInfo* info)
{
    ObjectFile::writeObjectFileHeader (*this, output, info);
}

bool ServerObject::writeToFile (const std::string& path, const ZubiProtocolMessage::ObjectInfo* info)
{
    return ObjectFile::writeToFile (*this, path, info);
}

bool ServerObject::readFromStreamWithHeader (CodedStreamInput& input, ZubiProtocolMessage::ObjectInfo* info)
{
    return ObjectFile::readFromStreamWithHeader (*this, input, info);
}

bool ServerObject::readFromFile (const std::string& path, ZubiProtocolMessage::ObjectInfo* info)
{
    return ObjectFile::readFromFile (*this, path, info);
}

bool ServerObject::readFromFileBuffer (const std::string& bytes, ZubiProtocolMessage::ObjectInfo* info)
{
    return ObjectFile::readFromFileBuffer (*this, bytes, info);
}

bool ServerObject::readFromCollectionFile (const std::string& path, std::int32_t payloadIndex, std::int32_t itemIndex,
                                           ZubiProtocolMessage::ObjectInfo* info)
{
    return ObjectFile::readFromCollectionFile (*this, path, payloadIndex, itemIndex, info);
}

bool ServerObject::readFromFileWithBackup (const std::string& path)
{
    return ObjectFile::readFromFileWithBackup (*this, path);
}
} // namespace Corvane
