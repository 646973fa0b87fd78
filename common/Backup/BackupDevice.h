#pragma once

#include "Utility/Uuid.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Corvane
{
class FileSystemBase;
class SoundLibraryBase;
} // namespace Corvane

namespace Corvane::Common
{
/** What a backup reads from the instrument and a restore writes back: its sound library, its
    files, two setting objects, its calibration data and its user sample bank. Calls block. */
class BackupDevice
{
public:
    /** Destroys the device. */
    virtual ~BackupDevice() = default;

    /** The instrument's sound library, held by the caller while it works (a connection ending
        meanwhile only makes its calls fail); null when not connected. */
    virtual std::shared_ptr<SoundLibraryBase> getSoundLibrary() = 0;
    /** The instrument's files; null when not connected. */
    virtual FileSystemBase* getFileSystem() = 0;
    /** Whether the object of a path exists. */
    virtual bool hasObject (const std::string& path) = 0;
    /** The stored form of the object of a path. */
    virtual bool readObject (const std::string& path, std::string& bytes) = 0;
    /** Gives the object of a path its stored form back; false when refused. */
    virtual bool writeObject (const std::string& path, const std::string& bytes) = 0;
    /** The instrument's calibration data. */
    virtual bool getCalibrationData (std::string& bytes) = 0;
    /** Replaces the instrument's calibration data. */
    virtual bool setCalibrationData (const std::string& bytes) = 0;
    /** The user storage still available on the instrument. */
    virtual bool getAvailableUserStorageSpace (std::uint64_t& bytes) = 0;
    /** Empties the user sample bank of this identifier. */
    virtual bool resetUserSampleBank (const Uuid& bank) = 0;
    /** Verifies and registers the user sample bank of this identifier from its files. */
    virtual bool installUserSampleBank (const Uuid& bank) = 0;
    /** Shows the instrument's busy popup with text and holds its activity, or ends both. */
    virtual void setBusy (bool busy, const std::string& popupText) = 0;
};
} // namespace Corvane::Common
