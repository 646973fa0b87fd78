#pragma once

#include "common/Backup/BackupRestoreThreadBase.h"

namespace Corvane::Common
{
/** Writes everything the instrument holds into the job's backup file: each item category's
    sounds, the global settings, the calibration data and, when asked, the user sample bank. The
    file is written beside the target and takes its place only when complete, so a failure or a
    cancel leaves an earlier backup as it was. */
class BackupThread : public BackupRestoreThreadBase
{
public:
    /** A thread named "Backup" reading device and reporting to host. */
    BackupThread (BackupDevice& device, Host& host);
    /** Stops the thread. */
    ~BackupThread() override;

protected:
    void work() override;
};
} // namespace Corvane::Common
