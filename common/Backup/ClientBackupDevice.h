#pragma once

#include "common/Backup/BackupDevice.h"

#include <memory>

namespace Corvane
{
class Client;
}

namespace Corvane::Common
{
class ScopedDeviceBusy;

/** The connected instrument as a backup or restore sees it, over the client's services. */
class ClientBackupDevice : public BackupDevice
{
public:
    /** The instrument of client (null: not connected). */
    explicit ClientBackupDevice (Client* client);
    /** Ends a busy hold. */
    ~ClientBackupDevice() override;

    std::shared_ptr<SoundLibraryBase> getSoundLibrary() override;
    FileSystemBase* getFileSystem() override;
    bool hasObject (const std::string& path) override;
    bool readObject (const std::string& path, std::string& bytes) override;
    bool writeObject (const std::string& path, const std::string& bytes) override;
    bool getCalibrationData (std::string& bytes) override;
    bool setCalibrationData (const std::string& bytes) override;
    bool getAvailableUserStorageSpace (std::uint64_t& bytes) override;
    /** The product service's reset; false without a product connection. */
    bool resetUserSampleBank (const Uuid& bank) override;
    /** The product service's install (it may take an hour); false without a product connection. */
    bool installUserSampleBank (const Uuid& bank) override;
    void setBusy (bool busy, const std::string& popupText) override;

private:
    Client* client;
    std::unique_ptr<ScopedDeviceBusy> busyHold;
};
} // namespace Corvane::Common
