#pragma once

#include <cstdint>
#include <string>

namespace Corvane
{

/** What the framework and the object server ask of the process's product: its identity for
    client identification, client admission, whether the engine runs, storage space and
    calibration data. The product of the instrument model implements it, so that neither the
    framework nor the server depends on the model.

    There is at most one product per process: the constructor publishes it, the destructor
    withdraws it, and `getInstance` answers it (null when none exists). */
class FrameworkProduct
{
public:
    /** Publishes this object as the process's product. */
    FrameworkProduct();

    /** Withdraws the product from the process. */
    virtual ~FrameworkProduct();

    FrameworkProduct (const FrameworkProduct&) = delete;
    FrameworkProduct& operator= (const FrameworkProduct&) = delete;

    /** The process's product, or null when none exists. */
    static FrameworkProduct* getInstance() noexcept;

    /** The product's name, as the server identifies itself to clients. */
    virtual std::string getProductName() = 0;

    /** The code that clients compare with their list of compatible instruments. */
    virtual std::string getProductNameCode() = 0;

    /** The product's version text. */
    virtual std::string getProductVersion() = 0;

    /** The system architecture text of the identification. */
    virtual std::string getSystemArchitecture() = 0;

    /** Whether a client may be added; false fills `rejectionReason`. */
    virtual bool acceptClient (const std::string& clientName, const std::string& clientVersion, std::string& rejectionReason) = 0;

    /** Whether value changes of the internal kind take the engine-synchronised path. */
    virtual bool isEngineRunning() = 0;

    /** Free bytes for user files on a storage volume (the file system passes 0). */
    virtual std::uint64_t getAvailableUserStorageSpace (std::int32_t volume) = 0;

    /** Reads the instrument's calibration data into `bytes`; failure is reported only by throwing. */
    virtual void getCalibrationData (std::string& bytes) = 0;

    /** Stores the instrument's calibration data; failure is reported only by throwing. */
    virtual void setCalibrationData (const std::string& bytes) = 0;
};

} // namespace Corvane
