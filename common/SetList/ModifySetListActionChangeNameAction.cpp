#include "common/SetList/ModifySetListActionChangeNameAction.h"

namespace Corvane::Common
{
ModifySetListActionChangeNameAction::ModifySetListActionChangeNameAction (SetListComponent& editorToChange, const juce::String& name,
                                                                          const juce::String& previousName)
    : ModifySetListActionBase (editorToChange), newName (name), oldName (previousName)
{
}

bool ModifySetListActionChangeNameAction::perform()
{
    return applyName (newName);
}

bool ModifySetListActionChangeNameAction::undo()
{
    return applyName (oldName);
}

bool ModifySetListActionChangeNameAction::applyName (const juce::String& name)
{
    auto* target = ensureEditor();
    if (target == nullptr)
        return false;
    target->setSetListName (name);
    target->updateTitle();
    target->startWriteTimer();
    return true;
}
} // namespace Corvane::Common
