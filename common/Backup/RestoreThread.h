#pragma once

#include "common/Backup/BackupRestoreThreadBase.h"

namespace Corvane::Common
{
/** Writes the selected parts of the job's backup file back into the instrument: a first pass
    checks the file and the space it needs without changing anything, a second pass deletes and
    restores each selected category, then the global settings, the calibration data and the user
    sample bank. The host hears when the instrument starts to change. */
class RestoreThread : public BackupRestoreThreadBase
{
public:
    /** A thread named "Restore" writing to device and reporting to host. */
    RestoreThread (BackupDevice& device, Host& host);
    /** Stops the thread. */
    ~RestoreThread() override;

protected:
    void work() override;
};
} // namespace Corvane::Common
