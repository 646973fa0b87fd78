#pragma once

#include "common/SetList/ModifySetListActionBase.h"

namespace Corvane::Common
{
/** Renames a set list. */
class ModifySetListActionChangeNameAction : public ModifySetListActionBase
{
public:
    /** A rename of an editor's set list from `oldName` to `newName`. */
    ModifySetListActionChangeNameAction (SetListComponent& editor, const juce::String& newName, const juce::String& oldName);

    /** Sets the new name and title and schedules the write. */
    bool perform() override;
    /** Sets the old name and title and schedules the write. */
    bool undo() override;

private:
    juce::String newName;
    juce::String oldName;

    bool applyName (const juce::String& name);
};
} // namespace Corvane::Common
