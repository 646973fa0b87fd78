#include "common/SetList/ModifySetListContentsAction.h"

namespace Corvane::Common
{
ModifySetListContentsAction::ModifySetListContentsAction (SetListComponent& editorToChange, const SetListSlots& slots, int first, int number)
    : ModifySetListActionBase (editorToChange), newSlots (slots), firstIndex (first), count (number)
{
}

bool ModifySetListContentsAction::perform()
{
    auto* target = ensureEditor();
    if (target == nullptr)
        return false;

    for (int i = 0; i < numSetListSlots; ++i)
    {
        oldSlots[(size_t) i] = target->getSlotContents (i);
        target->setSlotContents (i, newSlots[(size_t) i]);
        target->setSlotSelected (i, count > 0 && i >= firstIndex && i < firstIndex + count);
    }
    target->startWriteTimer();
    return true;
}

bool ModifySetListContentsAction::undo()
{
    auto* target = ensureEditor();
    if (target == nullptr)
        return false;

    for (int i = 0; i < numSetListSlots; ++i)
        target->setSlotContents (i, oldSlots[(size_t) i]);
    target->startWriteTimer();
    return true;
}
} // namespace Corvane::Common
