/*
 * Adds to the base type change a record of the selectors that point at the modulator. Perform
 * takes it before the type changes, and undo applies it once the old type is back, then drops it
 * so that a redo records anew.
 */
#include "Undo/DynamicModulatorTypeChangeAction.h"

#include "Object/ServerObject.h"

namespace Corvane
{
DynamicModulatorTypeChangeAction::DynamicModulatorTypeChangeAction (ServerObject& typeParameter, ServerObject& typedObject,
                                                                    const Value& newType, RecordMaker makeRecord)
    : TypeChangeAction (typeParameter, typedObject, newType), recordMaker (std::move (makeRecord))
{
}

DynamicModulatorTypeChangeAction::DynamicModulatorTypeChangeAction (ServerObject& typeParameter, ServerObject& typedObject,
                                                                    const Value& newType)
    : DynamicModulatorTypeChangeAction (typeParameter, typedObject, newType, [] (ServerObject& object)
    {
        // An object of another kind yields no record, and the action then works as a plain type
        // change.
        const auto* source = dynamic_cast<const SelectorRecordSource*> (&object);
        return source != nullptr ? source->makeSelectorRecord() : nullptr;
    })
{
}

bool DynamicModulatorTypeChangeAction::perform()
{
    if (selectorRecord == nullptr)
    {
        auto* typedObject = findObject (product, typedObjectPath);

        if (typedObject == nullptr)
            return false;

        if (recordMaker)
            selectorRecord = recordMaker (*typedObject);
    }

    return TypeChangeAction::perform();
}

bool DynamicModulatorTypeChangeAction::undo()
{
    if (! TypeChangeAction::undo())
        return false;

    if (selectorRecord == nullptr)
        return true;

    // A missing selector does not stop the loop: with the second of three gone, the first and
    // third are still set and the result is false.
    bool allFound = true;

    for (const auto& selectorPath : selectorRecord->selectorPaths)
    {
        if (auto* selector = findObject (selectorRecord->product, selectorPath))
            selector->setValue (Value::makeInt (selectorRecord->sourceId), ChangeType::internal);
        else
            allFound = false;
    }

    selectorRecord.reset();
    return allFound;
}
} // namespace Corvane
