#pragma once

#include "Pool/PoolObject.h"
#include "Utility/Uuid.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace Corvane
{
class MultiSampleBase;
class SampleBankOwner;
class SampleBase;

/** A sample bank as players and stores see it: its multisamples and samples, its identity and
    the PCM files its data sources read.

    Owned by counted references (`std::shared_ptr`): the registry holds one while the bank is
    registered, and every velocity zone or step that resolved one of its multisamples holds one
    (aliased to that multisample) until it lets go or resolves again. The bank, its multisamples,
    samples and start caches go with the last reference, on the thread that drops it; a bank
    replaced or removed from the registry stays as long as a zone still points into it. */
class SampleBankBase
{
public:
    /** The progress shown while files open or a bank preloads. */
    using Progress = PoolObject::LoadStatusListener::Progress;

    /** A bank of this owner with the tag letters and zeros as its UUID, no folder and no file slots. */
    explicit SampleBankBase (SampleBankOwner& owner);
    /** Closes every open PCM file. */
    virtual ~SampleBankBase();

    SampleBankBase (const SampleBankBase&) = delete;
    SampleBankBase& operator= (const SampleBankBase&) = delete;

    /** The bank's name. */
    virtual const char* getName() const = 0;
    /** The number of multisamples. */
    virtual int getNumMultiSamples() const = 0;
    /** The number of samples. */
    virtual int getNumSamples() const = 0;
    /** Whether the bank can be played. */
    virtual bool isPlayable() const = 0;
    /** The multisample at an index, or null. */
    virtual MultiSampleBase* getMultiSample (int index) = 0;
    /** The sample at an index, or null. */
    virtual SampleBase* getSample (int index) = 0;
    /** Whether the start-cache data is in sample memory. */
    virtual bool isPreloaded() const { return false; }
    /** Brings the start-cache data into sample memory. */
    virtual bool preload (Progress* progress, const std::atomic<bool>* cancel);
    /** The owner's name: "Zubi", "Pellin", "User" or "Unknown". */
    virtual std::string getOwnerName() const;
    /** Whether every multisample carries a reserved UUID. */
    virtual bool hasOnlyReservedMultiSamples() const { return true; }
    /** Whether the bank was read from one combined container file. */
    virtual bool isCombinedFile() const { return false; }
    /** The data offset of a combined file's PCM item. */
    virtual std::uint64_t getPcmItemOffset (int index) const;

    /** The kind-1 reserved UUID of the bank's owner byte and index. */
    Uuid getBankUuid() const;
    /** The owner byte. */
    std::uint8_t getOwnerByte() const noexcept { return uuid[4]; }
    /** The bank index. */
    std::uint16_t getIndex() const noexcept { return std::uint16_t (uuid[10] | (uuid[11] << 8)); }
    /** The folder of the bank's files (a combined bank: the combined file). */
    const std::string& getFolder() const noexcept { return folder; }

    /** The path of PCM file `index` (-2 the precache file); a combined bank's file itself. */
    std::string getPcmFilePath (int index) const;
    /** Opens PCM file `index` read-only into its slot (closing what the slot held); -1 on failure
        or for an index below 0. */
    int openPcmFile (int index);
    /** The slot's descriptor, opening the file when it is not open. */
    int getPcmFileDescriptor (int index);
    /** Closes the slot's file. */
    void closePcmFile (int index);
    /** Opens every slot's file in turn, advancing the progress by step after each, until cancelled. */
    void openPcmFiles (Progress* progress, std::int64_t step, const std::atomic<bool>* cancel);
    /** The number of file slots. */
    int getNumPcmFileSlots() const noexcept { return int (fileDescriptors.size()); }
    /** Whether the owner says this bank's 16-bit PCM is scrambled. */
    bool hasScrambledPcm() const;
    /** The owner. */
    SampleBankOwner& getOwner() const noexcept { return owner; }

    /** How many bank objects exist in the process: none once every registry and every zone that
        held one has gone. */
    static int getNumLiveBanks() noexcept;

    /** The owner byte of an owner name ("Zubi" 0, "Pellin" 1, "User" 2, anything else 255). */
    static std::uint8_t ownerByteOfName (const char* name);
    /** The name of an owner byte. */
    static std::string nameOfOwnerByte (std::uint8_t owner);

protected:
    /** Sets the identity: owner byte, bank index, kind 1 and 0xFF value bytes. */
    void setIdentity (std::uint8_t ownerByte, std::uint16_t index);
    /** Sets the folder text. */
    void setFolder (const std::string& path) { folder = path; }
    /** Grows or cuts the file slots (new slots not open). */
    void setNumPcmFileSlots (int count);

private:
    SampleBankOwner& owner;
    Uuid::Bytes uuid {};
    std::string folder;
    std::vector<int> fileDescriptors;
};
} // namespace Corvane
