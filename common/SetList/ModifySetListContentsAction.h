#pragma once

#include "common/SetList/ModifySetListActionBase.h"

namespace Corvane::Common
{
/** Gives all 64 slots of a set list new contents and selects the slots it names. */
class ModifySetListContentsAction : public ModifySetListActionBase
{
public:
    /** New contents for an editor's slots; after performing, `count` slots from `firstIndex` are
        selected (none for 0). */
    ModifySetListContentsAction (SetListComponent& editor, const SetListSlots& newSlots, int firstIndex, int count);

    /** Keeps the current slots, sets the new ones and the selection, and schedules the write. */
    bool perform() override;
    /** Puts back the slots kept by the last perform (the selection stays) and schedules the write. */
    bool undo() override;

private:
    SetListSlots oldSlots;
    SetListSlots newSlots;
    int firstIndex;
    int count;
};
} // namespace Corvane::Common
