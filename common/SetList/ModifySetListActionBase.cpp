/*
 * Gives set list actions an editor to work on, even after the one they started with has closed.
 * The constructor notes the editor and its list's uuid; ensureEditor() returns that editor or
 * opens a window for the same list.
 */
#include "common/SetList/ModifySetListActionBase.h"

#include "common/Application/ApplicationContext.h"
#include "common/SetList/SetListWindow.h"
#include "common/SetList/SetListWindowManager.h"

#include "Object/ObjectDirectory.h"

namespace Corvane::Common
{
ModifySetListActionBase::ModifySetListActionBase (SetListComponent& editorToChange)
    : editor (&editorToChange), setListUuid (editorToChange.getSetListUuid()), manager (editorToChange.getManager())
{
}

SetListComponent* ModifySetListActionBase::ensureEditor()
{
    if (editor != nullptr)
        return editor.getComponent();

    auto* directory = manager.getContext().getObjectDirectory();
    auto library = directory != nullptr ? directory->shareSoundLibrary() : nullptr;
    std::int64_t rowId = 0;
    // Any failed lookup ends in null, so callers must check the result.
    if (library == nullptr || setListUuid.isNull() || ! library->getRowIdForUuid (setListUuid, rowId) || rowId == 0)
        return nullptr;

    if (auto* window = manager.showWindowForSetList (rowId))
        editor = &window->getEditor();
    return editor.getComponent();
}
} // namespace Corvane::Common
