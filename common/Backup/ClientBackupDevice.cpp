/*
 * Forwards the requests of a backup or restore to the client, its file system and its product
 * service. The client is held as a plain pointer and has to outlive this object; when it is null
 * or does not offer the needed service, the calls answer null or false. The one thing kept
 * changing between calls is the busy hold, which `setBusy` replaces or ends.
 */
#include "common/Backup/ClientBackupDevice.h"

#include "common/Librarian/ScopedDeviceBusy.h"

#include "API/Client/Client.h"
#include "API/Client/CommonProductClient.h"
#include "API/Client/RemoteFileSystem.h"
#include "API/Client/RemoteObject.h"

namespace Corvane::Common
{
namespace
{
// The cast gives null for a missing file system or one that is not remote, so the calibration and
// storage calls then return false.
RemoteFileSystem* remoteFiles (Client* client)
{
    return client != nullptr ? dynamic_cast<RemoteFileSystem*> (client->getFileSystem()) : nullptr;
}

CommonProduct::CommonProductClient* productClient (Client* client)
{
    return dynamic_cast<CommonProduct::CommonProductClient*> (client);
}
} // namespace

ClientBackupDevice::ClientBackupDevice (Client* clientToUse) : client (clientToUse) {}

// Defined here because destroying the `unique_ptr` needs the complete `ScopedDeviceBusy`, which
// the header only declares.
ClientBackupDevice::~ClientBackupDevice() = default;

std::shared_ptr<SoundLibraryBase> ClientBackupDevice::getSoundLibrary()
{
    return client != nullptr ? client->shareSoundLibrary() : nullptr;
}

FileSystemBase* ClientBackupDevice::getFileSystem()
{
    return client != nullptr ? client->getFileSystem() : nullptr;
}

bool ClientBackupDevice::hasObject (const std::string& path)
{
    return client != nullptr && client->getObject (path) != nullptr;
}

bool ClientBackupDevice::readObject (const std::string& path, std::string& bytes)
{
    if (client == nullptr)
        return false;

    const auto object = client->getObject (path);
    // An empty result counts as a failure here; `writeObject` makes no such check on its input.
    return object != nullptr && object->writeToBuffer (bytes) && ! bytes.empty();
}

bool ClientBackupDevice::writeObject (const std::string& path, const std::string& bytes)
{
    if (client == nullptr)
        return false;

    const auto object = client->getObject (path);
    return object != nullptr && object->readFromBuffer (bytes);
}

bool ClientBackupDevice::getCalibrationData (std::string& bytes)
{
    auto* files = remoteFiles (client);
    return files != nullptr && files->getCalibrationData (bytes);
}

bool ClientBackupDevice::setCalibrationData (const std::string& bytes)
{
    auto* files = remoteFiles (client);
    return files != nullptr && files->setCalibrationData (bytes);
}

bool ClientBackupDevice::getAvailableUserStorageSpace (std::uint64_t& bytes)
{
    auto* files = remoteFiles (client);
    return files != nullptr && files->getAvailableUserStorageSpace (bytes, 0);
}

bool ClientBackupDevice::resetUserSampleBank (const Uuid& bank)
{
    auto* product = productClient (client);
    return product != nullptr && product->resetUserSampleBank (bank);
}

bool ClientBackupDevice::installUserSampleBank (const Uuid& bank)
{
    auto* product = productClient (client);
    return product != nullptr && product->installUserSampleBank (bank);
}

void ClientBackupDevice::setBusy (bool busy, const std::string& popupText)
{
    // The old hold ends before a new one is made; assignment alone would build the new hold first
    // and release the old one after it. Holds do not nest: one call with false ends the hold.
    busyHold.reset();

    if (busy)
        busyHold = std::make_unique<ScopedDeviceBusy> (client, true, juce::String (popupText), true);
}
} // namespace Corvane::Common
