#pragma once

#include "common/Librarian/LibrarianComponent.h"

namespace Corvane::Common
{
class BackupRestoreComponent;
class SetListWindowManager;
} // namespace Corvane::Common

namespace Corvane::Sonavex
{
/** The product's LIBRARIAN page: the librarian list of the connected instrument, its wave-sequence
    lanes named with "WSeq". */
class SonavexLibrarianComponent : public Common::LibrarianComponent
{
public:
    /** The page of `context`, opening set-list editors through `windowManager` and backups and
        restores on `backupRestorePage`. */
    SonavexLibrarianComponent (Common::ApplicationContext& context, Common::SetListWindowManager& windowManager,
                               Common::BackupRestoreComponent* backupRestorePage);
};
} // namespace Corvane::Sonavex
