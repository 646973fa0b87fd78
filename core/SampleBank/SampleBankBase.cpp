/*
 * Keeps a bank's identity and its open PCM files on behalf of the concrete bank classes. The owner
 * byte and index in the UUID determine both the bank UUID and the names of the PCM files, so a
 * subclass sets its identity before it asks for paths. Descriptors live in a vector indexed by
 * file number, where -1 marks a slot that is not open. Files open on demand or all in turn, and
 * the destructor closes what is left.
 */
#include "SampleBank/SampleBankBase.h"

#include "Object/RecursiveSharedMutex.h"
#include "SampleBank/SampleBankOwner.h"
#include "Utility/ReservedUuid.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Corvane
{
namespace
{
// Relaxed ordering is enough because the counter guards no other data.
std::atomic<int> liveBanks { 0 };
} // namespace

SampleBankBase::SampleBankBase (SampleBankOwner& bankOwner) : owner (bankOwner)
{
    // The other bytes stay zero, so until setIdentity runs the owner byte and the index both read
    // as 0.
    std::memcpy (uuid.data(), "Zubi", 4);
    liveBanks.fetch_add (1, std::memory_order_relaxed);
}

SampleBankBase::~SampleBankBase()
{
    liveBanks.fetch_sub (1, std::memory_order_relaxed);
    for (auto& descriptor : fileDescriptors)
    {
        if (descriptor != -1)
            ::close (descriptor);
        descriptor = -1;
    }
}

int SampleBankBase::getNumLiveBanks() noexcept { return liveBanks.load (std::memory_order_relaxed); }

bool SampleBankBase::preload (Progress*, const std::atomic<bool>*) { return false; }

std::string SampleBankBase::getOwnerName() const { return nameOfOwnerByte (getOwnerByte()); }

std::uint64_t SampleBankBase::getPcmItemOffset (int) const { return 0; }

Uuid SampleBankBase::getBankUuid() const { return ReservedUuid::forSampleBank (getOwnerByte(), getIndex()).toUuid(); }

void SampleBankBase::setIdentity (std::uint8_t ownerByte, std::uint16_t index)
{
    uuid = ReservedUuid::forSampleBank (ownerByte, index).toUuid().getBytes();
}

std::string SampleBankBase::getPcmFilePath (int index) const
{
    if (isCombinedFile())
        return folder;
    // The index is stored as unsigned 32 bits, so -2 becomes 0xFFFFFFFE in the file name.
    return folder + "/" + ReservedUuid (getOwnerByte(), ReservedUuid::pcmFile, getIndex(), std::uint32_t (index)).toString();
}

int SampleBankBase::openPcmFile (int index)
{
    // Negative indices have no slot, so the precache file cannot be opened through here.
    if (index < 0)
        return -1;
    // Opening index 5 of a bank with 2 slots leaves 6 slots, with 2 to 4 marked as not open.
    if (std::size_t (index) >= fileDescriptors.size())
        fileDescriptors.resize (std::size_t (index) + 1, -1);
    auto& slot = fileDescriptors[std::size_t (index)];
    if (slot != -1)
        ::close (slot);
    // A failed open stores -1, so the next getPcmFileDescriptor call tries again.
    slot = ::open (getPcmFilePath (index).c_str(), O_RDONLY | O_CLOEXEC);
    return slot;
}

int SampleBankBase::getPcmFileDescriptor (int index)
{
    // The bank keeps ownership of the descriptor it returns; reopening or closing the same index
    // ends its validity.
    if (index >= 0 && std::size_t (index) < fileDescriptors.size() && fileDescriptors[std::size_t (index)] != -1)
        return fileDescriptors[std::size_t (index)];
    return openPcmFile (index);
}

void SampleBankBase::closePcmFile (int index)
{
    if (index < 0 || std::size_t (index) >= fileDescriptors.size())
        return;
    auto& slot = fileDescriptors[std::size_t (index)];
    if (slot != -1)
        ::close (slot);
    slot = -1;
}

void SampleBankBase::openPcmFiles (Progress* progress, std::int64_t step, const std::atomic<bool>* cancel)
{
    for (int index = 0; index < getNumPcmFileSlots() && ! (cancel != nullptr && cancel->load()); ++index)
    {
        // A file that fails to open does not stop the loop, and progress still advances for it.
        openPcmFile (index);
        if (progress != nullptr)
        {
            // The tree lock covers only the progress update, not the opening of the file.
            RecursiveSharedMutex::ScopedWriteLock lock (owner.getObjectTreeLock());
            progress->advance (step);
        }
    }
}

bool SampleBankBase::hasScrambledPcm() const { return owner.isSampleBankPcmScrambled (getBankUuid()); }

void SampleBankBase::setNumPcmFileSlots (int count)
{
    // Closed before the resize, which would otherwise drop the numbers and leak the files: cutting
    // 5 slots to 2 closes 2, 3 and 4. A negative count acts as 0.
    for (std::size_t i = std::size_t (std::max (count, 0)); i < fileDescriptors.size(); ++i)
        if (fileDescriptors[i] != -1)
            ::close (fileDescriptors[i]);
    fileDescriptors.resize (std::size_t (std::max (count, 0)), -1);
}

std::uint8_t SampleBankBase::ownerByteOfName (const char* name)
{
    // SampleBankFlat passes null when its metadata names no owner.
    if (name == nullptr)
        return 255;
    if (std::strcmp (name, "Zubi") == 0)
        return ReservedUuid::maker;
    if (std::strcmp (name, "Pellin") == 0)
        return ReservedUuid::amplifierBrand;
    if (std::strcmp (name, "User") == 0)
        return ReservedUuid::user;
    return 255;
}

std::string SampleBankBase::nameOfOwnerByte (std::uint8_t ownerByte)
{
    switch (ownerByte)
    {
        case ReservedUuid::maker: return "Zubi";
        case ReservedUuid::amplifierBrand: return "Pellin";
        case ReservedUuid::user: return "User";
        default: return "Unknown";
    }
}
} // namespace Corvane
