/*
 * Keeps a list of rows that mirror routings and process inputs, and moves a routing when a user
 * picks another target in its row. The selector turns that choice into an undoable action, which
 * creates a routing in the new target, copies the settings over and deletes the old routing. Rows
 * listen to the objects they stand for and delete themselves when those go. A row clears its
 * pointer to such an object first, so that its destructor leaves the object alone.
 */
#include "Modulation/ModulationMatrix.h"

#include "Modulation/Modulation.h"
#include "Modulation/ModulationContext.h"
#include "Object/CurrentObjectMap.h"
#include "Modulation/ModulationTargetParameterDescriptor.h"
#include "Parameter/DynamicSizeObjectGroupBase.h"
#include "Parameter/ModulationBase.h"
#include "Parameter/ParameterDescriptor.h"

#include <cmath>

namespace Corvane
{
namespace
{
// The intensity carried to the new target's range, through the ends of both ranges. An old end
// of 0 carries 0 over instead of dividing by it.
Value carryIntensity (const Value& intensity, const ParameterDescriptor& from, const ParameterDescriptor& to)
{
    // The sign of the intensity picks which ends are compared, and 0 counts as positive. From
    // -100..100 to -24..48, 50 becomes 24 and -50 becomes -12.
    const float x = intensity.toFloat();
    const float oldEnd = (x >= 0.0f ? from.getMaxValue() : from.getMinValue()).toFloat();
    const float newEnd = (x >= 0.0f ? to.getMaxValue() : to.getMinValue()).toFloat();
    const float carried = oldEnd != 0.0f ? x / oldEnd * newEnd : 0.0f;
    if (to.getType() == ParameterDescriptor::NUMERIC_FLOAT)
        return Value::makeFloat (carried);
    // Rounds to the nearest whole number, halves away from zero: 3.5 is stored as 4.
    return Value::makeInt (static_cast<std::int32_t> (std::lround (carried)));
}

std::int64_t idOf (ServerObject& object) { return object.getId(); }

ServerObject* getObjectFromId (std::int64_t id)
{
    // Id 0 stands for no object. Both it and a map that is gone give null before a lock is tried.
    auto* map = id != 0 ? CurrentObjectMap::getInstanceIfAlive() : nullptr;
    if (map == nullptr)
        return nullptr;
    const CurrentObjectMap::ScopedLock lock (*map);
    return map->find (id);
}
} // namespace

//==============================================================================
ModulationMatrix::Row::TargetSelector::TargetChangeAction::TargetChangeAction (TargetSelector& selector, ServerObject& newTarget,
                                                                              const Value& newValue)
    : ValueChangeAction (selector, newValue), newTargetPath (newTarget.getFullPath())
{
    // Paths and an index are kept instead of pointers, and are looked up again at each perform and
    // undo. With no routing or no parent, oldIndex stays -1 and perform refuses.
    auto* routing = selector.getRow().getModulation();
    auto* oldTarget = routing != nullptr ? routing->getParentObject() : nullptr;
    if (oldTarget == nullptr)
        return;
    oldIndex = oldTarget->indexOfChild (routing);
    oldTargetPath = oldTarget->getFullPath();
}

bool ModulationMatrix::Row::TargetSelector::TargetChangeAction::move (ServerObject& to, std::int32_t index, ServerObject& from,
                                                                      std::int32_t fromIndex, std::int32_t source, const Value& intensity,
                                                                      std::int32_t intensitySource, const Value& notes)
{
    bool created = false;
    to.runWithEngineSafety ([&]
    {
        // Creation comes first, so when it fails the old routing is untouched and the move reports
        // false.
        if (to.createChildren (index, 1, ChangeType::internal) != 1)
            return;
        auto* routing = dynamic_cast<ModulationBase*> (to.getChild (index));
        if (routing == nullptr)
            return;
        created = true;
        routing->getSourceParameter().setValue (Value::makeInt (source), ChangeType::internal);
        routing->getIntensityParameter().setValue (intensity, ChangeType::internal);
        if (routing->hasIntensityModSourceAndNotes())
        {
            routing->getIntensityModSourceParameter().setValue (Value::makeInt (intensitySource), ChangeType::internal);
            routing->getNotesParameter().setValue (notes, ChangeType::internal);
        }
        // The old routing goes last, once its replacement has its settings. Its row listens to it
        // and leaves the matrix with it, so the selector that started the change should not be
        // expected to outlive this call.
        from.deleteChildren (fromIndex, 1, ChangeType::internal);
    });
    return created;
}

Value ModulationMatrix::Row::TargetSelector::TargetChangeAction::notesOf (const ModulationBase& routing)
{
    // The flag is asked first because a routing may lack the notes parameter; move makes the same
    // check before it writes the notes.
    return routing.hasIntensityModSourceAndNotes() ? routing.getNotesParameter().getValue() : Value::makeText ("");
}

bool ModulationMatrix::Row::TargetSelector::TargetChangeAction::perform()
{
    auto* oldTarget = findObject (product, oldTargetPath);
    auto* newTarget = findObject (product, newTargetPath);
    if (oldTarget == nullptr || newTarget == nullptr || oldIndex < 0)
        return false;
    auto* routing = dynamic_cast<ModulationBase*> (oldTarget->getChild (oldIndex));
    auto* newIntensityDescriptor = newTarget->getParameterDescriptor()->getModulationIntensityDescriptor();
    if (routing == nullptr || newIntensityDescriptor == nullptr)
        return false;

    // Captured at each perform so that undo restores the exact value, as converting back could
    // lose it to rounding. With whole numbers, 50 of 0..100 becomes 4 of 0..7, and 4 would come
    // back as 57.
    capturedIntensity = routing->getIntensityParameter().getValue();
    capturedNotes = notesOf (*routing);
    const auto intensity = carryIntensity (capturedIntensity, *routing->getIntensityParameter().getParameterDescriptor(), *newIntensityDescriptor);
    // The routing is appended, so the child count before the insertion is its index, which undo
    // uses to find it.
    newIndex = newTarget->getNumChildren();
    return move (*newTarget, newIndex, *oldTarget, oldIndex, routing->getSourceId(), intensity, routing->getIntensityModSourceId(),
                 capturedNotes);
}

bool ModulationMatrix::Row::TargetSelector::TargetChangeAction::undo()
{
    auto* oldTarget = findObject (product, oldTargetPath);
    auto* newTarget = findObject (product, newTargetPath);
    if (oldTarget == nullptr || newTarget == nullptr || newIndex < 0)
        return false;
    auto* moved = dynamic_cast<ModulationBase*> (newTarget->getChild (newIndex));
    if (moved == nullptr)
        return false;
    // The source ids are read from the moved routing as it stands now, while intensity and notes
    // come from what perform captured. The routing returns to its former index among the old
    // target's children.
    return move (*oldTarget, oldIndex, *newTarget, newIndex, moved->getSourceId(), capturedIntensity, moved->getIntensityModSourceId(),
                 capturedNotes);
}

std::unique_ptr<UndoableAction> ModulationMatrix::Row::TargetSelector::TargetChangeAction::createCoalescedAction (UndoableAction&)
{
    return nullptr;
}

//==============================================================================
ModulationMatrix::Row::TargetSelector::TargetSelector (Row& owningRow, ServerObject& target, ModulationContext& context, bool enabled)
    : row (owningRow)
{
    initialise ("Modulation Target", &context.getTargetDescriptor(), Value::makeInt64 (idOf (target)), enabled ? 1 : 0);
}

void ModulationMatrix::Row::TargetSelector::setValue (const Value& newValue, std::int32_t changeType)
{
    // Only user changes are stopped here; a disabled selector still takes values set with other
    // change types.
    if (changeType == ChangeType::userAction && ! isEnabled())
        return;
    ObjectIdParameter::setValue (newValue, changeType);
}

std::unique_ptr<ValueChangeAction> ModulationMatrix::Row::TargetSelector::createValueChangeAction (const Value& newValue)
{
    // The cast gives null for a row with no routing or one whose routing is not a Modulation. Such
    // rows, and an id that finds no object, fall back to the plain value change.
    auto* newTarget = dynamic_cast<Modulation*> (row.getModulation()) != nullptr ? getObjectFromId (newValue.toInt64()) : nullptr;
    if (newTarget == nullptr)
        return ObjectIdParameter::createValueChangeAction (newValue);
    // A move that cannot create its routing would fail inside the undo manager, which then
    // forgets the whole history: it is refused before it starts.
    if (! newTarget->canCreateChild())
        return nullptr;
    return std::make_unique<TargetChangeAction> (*this, *newTarget, newValue);
}

ModulationMatrix::Row::Row (ModulationMatrix& owningMatrix, ServerObject& target, ModulationContext& context, bool targetEnabled)
    : ServerObject (""), matrix (owningMatrix), targetSelector (*this, target, context, targetEnabled)
{
    // The selector was given a reference to this row before the row was complete, which works
    // because its constructor just stores it. Adding it here makes it the first child; derived
    // rows add theirs after it.
    addChild (&targetSelector);
}

void ModulationMatrix::Row::leaveMatrix (ObjectAlias& alias)
{
    alias.setValue (Value::makeInt64 (0), ChangeType::direct);
    // Deletes this row together with its alias member, so the alias is cleared beforehand and
    // nothing may touch the row afterwards.
    matrix.removeRow (this);
}

//==============================================================================
ModulationMatrix::RowModulation::RowModulation (ModulationMatrix& owningMatrix, ModulationBase& modulation, ServerObject& target,
                                                ModulationContext& context, bool targetEnabled)
    : Row (owningMatrix, target, context, targetEnabled), routing (&modulation), alias ("Modulation", idOf (modulation))
{
    addChild (&alias);
    routing->addListener (this);
}

ModulationMatrix::RowModulation::~RowModulation()
{
    if (routing != nullptr)
        routing->removeListener (this);
}

void ModulationMatrix::RowModulation::objectDeleted (Object* object)
{
    if (object != routing || routing == nullptr)
        return;
    // Must be null before the row is deleted, or the destructor would call removeListener on the
    // object that is going.
    routing = nullptr;
    leaveMatrix (alias);
}

// The routing scope is dereferenced here and must not be null; addRoutingRow checks that before it
// makes the row.
ModulationMatrix::RowDynamic::RowDynamic (ModulationMatrix& owningMatrix, Modulation& modulation)
    : RowModulation (owningMatrix, modulation, modulation.getTarget(), *modulation.getRoutingScope(), true),
      source (&modulation.getSourceSelector()), intensitySource (&modulation.getIntensityModSourceSelector())
{
    source->addListener (this);
    intensitySource->addListener (this);
}

ModulationMatrix::RowDynamic::~RowDynamic()
{
    for (auto* selector : { source, intensitySource })
        if (selector != nullptr)
            selector->removeListener (this);
}

void ModulationMatrix::RowDynamic::objectDeleted (Object* object)
{
    // Losing a selector only clears its pointer, so the destructor skips it, and the row stays
    // until the routing itself goes.
    if (object == source)
        source = nullptr;
    else if (object == intensitySource)
        intensitySource = nullptr;
    else
        RowModulation::objectDeleted (object);
}

void ModulationMatrix::RowDynamic::objectValueChanged (Object* object, std::int32_t)
{
    auto* modulation = dynamic_cast<Modulation*> (routing);
    if (modulation == nullptr || (object != source && object != intensitySource))
        return;
    // A routing without a scope keeps the targets offered so far. The row stays in the matrix it
    // was added to, even when the scope is another context.
    if (auto* scope = modulation->getRoutingScope())
        targetSelector.setParameterDescriptor (&scope->getTargetDescriptor());
}

// The input selector is both the row's target and the object its alias stands for. The target
// selector is disabled and getModulation stays null, so no routing can be moved from this row.
ModulationMatrix::RowSource::RowSource (ModulationMatrix& owningMatrix, ModulationSourceSelector& input, ModulationContext& context)
    : Row (owningMatrix, input, context, false), selector (&input), alias ("Source", idOf (input))
{
    addChild (&group);
    group.addChild (&alias);
    selector->addListener (this);
}

ModulationMatrix::RowSource::~RowSource()
{
    if (selector != nullptr)
        selector->removeListener (this);
}

void ModulationMatrix::RowSource::objectDeleted (Object* object)
{
    if (object != selector || selector == nullptr)
        return;
    selector = nullptr;
    leaveMatrix (alias);
}

//==============================================================================
ModulationMatrix::ModulationMatrix (const char* name) : ServerObject (name) {}

ModulationMatrix::~ModulationMatrix()
{
    // Rows hold a reference to the matrix, so they are deleted while it is still whole. Going from
    // the end, without removeRow, avoids renaming rows that are about to go too.
    while (getNumChildren() > 0)
        deleteChildren (getNumChildren() - 1, 1, ChangeType::direct);
}

void ModulationMatrix::addRow (Row* row)
{
    // The child count before the insertion is the new row's index. The name is set first, so
    // whoever is told of the addition finds the row already named.
    row->setNameWithoutNotification (DynamicSizeObjectGroupBase::getChildNameForIndex (getNumChildren()));
    ServerObject* child = row;
    const auto index = getNumChildren();
    insertChildren (&child, 1, index);
    notifyChildrenAdded (index, 1);
}

void ModulationMatrix::removeRow (Row* row)
{
    const auto index = indexOfChild (row);
    if (index < 0)
        return;
    deleteChildren (index, 1, ChangeType::direct);
    // Names follow indices, so the later rows close the gap: with four rows, deleting index 1
    // gives the former rows 2 and 3 the names for 1 and 2.
    for (auto i = index; i < getNumChildren(); ++i)
        getChild (i)->rename (DynamicSizeObjectGroupBase::getChildNameForIndex (i));
}

void ModulationMatrix::addRoutingRow (Modulation& routing)
{
    // A routing without a scope gets no row.
    if (routing.getRoutingScope() != nullptr)
        addRow (new RowDynamic (*this, routing));
}

void ModulationMatrix::addBuiltInRoutingRow (ModulationBase& routing, ServerObject& target, ModulationContext& context)
{
    addRow (new RowModulation (*this, routing, target, context, false));
}

void ModulationMatrix::addSourceRow (ModulationSourceSelector& selector, ModulationContext& context)
{
    addRow (new RowSource (*this, selector, context));
}

ModulationMatrix::Row* ModulationMatrix::getRow (std::int32_t index) const { return dynamic_cast<Row*> (getChild (index)); }

} // namespace Corvane
