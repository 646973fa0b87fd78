#pragma once

#include "common/SetList/SetListComponent.h"

#include <juce_data_structures/juce_data_structures.h>

namespace Corvane::Common
{
class SetListWindowManager;

/** An undoable change of one set list. It finds its editor again through the window manager when
    the window was closed meanwhile, reopening it; when the set list is gone it changes nothing
    and fails. */
class ModifySetListActionBase : public juce::UndoableAction
{
public:
    /** An action for an editor's set list. */
    explicit ModifySetListActionBase (SetListComponent& editor);

    /** 10. */
    int getSizeInUnits() override { return 10; }
    /** Set-list actions never merge. */
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction*) override { return nullptr; }

protected:
    /** The editor, reopened when its window was closed; null when the set list is gone. */
    SetListComponent* ensureEditor();

    /** The editor the action was made for; null once it is destroyed. */
    juce::Component::SafePointer<SetListComponent> editor;
    /** The set list's UUID, which finds it again. */
    Uuid setListUuid;
    /** The application's set-list window manager, which outlives its windows. */
    SetListWindowManager& manager;
};
} // namespace Corvane::Common
