#pragma once

#include "common/Librarian/DatabaseDialogs.h"

#include <memory>

namespace Corvane::Common
{
/** Holds the database load, save and rename dialogs of the main content and shows them for the
    widgets that ask. Stand-in: holds them only; the database browser adds the showing. */
class DatabasePopupOwner
{
public:
    virtual ~DatabasePopupOwner();

    /** The load dialog, or null. */
    DatabaseDialog* getLoadDialog() const noexcept { return loadDialog.get(); }
    /** The save dialog, or null. */
    DatabaseSaveDialog* getSaveDialog() const noexcept { return saveDialog.get(); }
    /** The rename dialog, or null. */
    DatabaseRenameDialog* getRenameDialog() const noexcept { return renameDialog.get(); }

protected:
    std::unique_ptr<DatabaseDialog> loadDialog;
    std::unique_ptr<DatabaseSaveDialog> saveDialog;
    std::unique_ptr<DatabaseRenameDialog> renameDialog;
};
} // namespace Corvane::Common
