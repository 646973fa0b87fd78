/*
 * Builds a playable bank over a metadata buffer, checks that its files are there and loads its
 * precache data into sample memory. The constructor sets identity and folder first, since file
 * paths depend on them, then samples, then multisamples, and last the number of file slots. A
 * combined bank also needs setCombinedLayout before findFault or preload, because its precache
 * lies at an offset inside the one file. Preload reads into memory that the bank does not yet
 * point to, and installs it under the object tree lock only once the read has succeeded.
 */
#include "SampleBank/SampleBankFlat.h"

#include "Object/RecursiveSharedMutex.h"
#include "SampleBank/MonolithicPcmFile.h"
#include "SampleBank/SampleBankMetadata_generated.h"
#include "SampleBank/SampleBankOwner.h"
#include "SampleBank/SampleMemoryPool.h"
#include "Utility/ReservedUuid.h"

#include <Poco/Exception.h>
#include <Poco/File.h>

#include <cstdio>
#include <new>

namespace Corvane
{
SampleBankFlat::SampleBankFlat (SampleBankOwner& bankOwner, SampleBankMetadata bankMetadata, const std::string& bankFolder, bool combinedFile)
    : SampleBankBase (bankOwner), metadata (std::move (bankMetadata)), combined (combinedFile)
{
    // Taken from the member, since the parameter has been moved from. With no root the bank stays
    // empty, and findFault reports that it has no multisamples.
    root = metadata.getRoot();
    if (root == nullptr)
        return;
    setIdentity (ownerByteOfName (root->owner() != nullptr ? root->owner()->c_str() : nullptr), std::uint16_t (root->index()));
    setFolder (bankFolder);

    // Both vectors get their full size here and do not grow later, so the sample addresses handed
    // out below stay valid.
    multiSamples = std::vector<MultiSampleFlat> (root->multiSamples() != nullptr ? root->multiSamples()->size() : 0);
    samples = std::vector<SampleFlat> (root->samples() != nullptr ? root->samples()->size() : 0);

    bool precacheAvailable = false;
    // The precache counts as available only when the owner wants this bank preloaded and the file
    // exists; the disk is not asked otherwise.
    if (getOwner().supportsSamplePreload())
        precacheAvailable = getOwner().isSampleCollectionPreloaded (getBankUuid()) && Poco::File (getPcmFilePath (ReservedUuid::precacheFileIndex)).exists();

    // Starting at 0 gives a bank with readable metadata at least one file slot. A largest index of
    // 2 gives three slots, 0 to 2.
    int largestFileIndex = 0;
    for (std::size_t s = 0; s < samples.size(); ++s)
    {
        const auto* table = root->samples()->Get (flatbuffers::uoffset_t (s));
        SampleFlat* linked = nullptr;
        if (table->source_type() != ZubiBankMetadata::SampleSource_SampleDataSource)
        {
            const auto* link = table->source_as_SampleLink();
            // A link to a sample without data of its own would be a second step: not followed.
            if (link != nullptr && link->index() < samples.size()
                && root->samples()->Get (link->index())->source_type() == ZubiBankMetadata::SampleSource_SampleDataSource)
                linked = &samples[link->index()];
        }
        // The linked pointer is null both for a sample with its own data and for a link that is
        // not followed.
        samples[s].init (table, linked, this, precacheAvailable);
        largestFileIndex = std::max (largestFileIndex, samples[s].getDataSource()->getFileIndex());
    }

    // Multisamples after samples, so that their key zones find their samples.
    for (std::size_t m = 0; m < multiSamples.size(); ++m)
    {
        multiSamples[m].init (root->multiSamples()->Get (flatbuffers::uoffset_t (m)), this, int (m));
        // One multisample without a reserved UUID clears the flag for the whole bank.
        if (! isReservedUuid (multiSamples[m].getUuid()))
            onlyReserved = false;
    }
    setNumPcmFileSlots (largestFileIndex + 1);
}

SampleBankFlat::~SampleBankFlat()
{
    // Caches point into the precache memory: destroy them first.
    samples.clear();
    multiSamples.clear();
    // The base destructor closes the PCM files after this, so they stay open until the samples are
    // gone.
    getOwner().getSampleMemoryPool().release (precacheMemory);
}

const char* SampleBankFlat::getName() const
{
    // The text lies in the metadata buffer, so the pointer is good only while the bank lives.
    return root != nullptr && root->name() != nullptr ? root->name()->c_str() : "";
}

MultiSampleBase* SampleBankFlat::getMultiSample (int index)
{
    return index >= 0 && std::size_t (index) < multiSamples.size() ? &multiSamples[std::size_t (index)] : nullptr;
}

SampleBase* SampleBankFlat::getSample (int index)
{
    return index >= 0 && std::size_t (index) < samples.size() ? &samples[std::size_t (index)] : nullptr;
}

std::uint64_t SampleBankFlat::getPcmItemOffset (int index) const
{
    // 0 means no place is known, which is also how findFault reads a zero offset.
    return combined && index >= 0 && std::size_t (index) < pcmItemOffsets.size() ? pcmItemOffsets[std::size_t (index)] : 0;
}

void SampleBankFlat::setCombinedLayout (std::uint64_t offset, std::uint64_t length, std::vector<std::uint64_t> itemOffsets)
{
    // Until this is called the offsets are 0 and findFault rejects a combined bank.
    precacheOffset = offset;
    precacheLength = length;
    pcmItemOffsets = std::move (itemOffsets);
}

bool SampleBankFlat::isValid() const { return findFault().empty(); }

// Reports the first fault found. The precache file of a bank in separate files is not checked, so
// its absence does not make the bank invalid.
std::string SampleBankFlat::findFault() const
{
    if (multiSamples.empty())
        return "it has no multisamples";
    if (samples.empty())
        return "it has no samples";
    if (combined)
    {
        if (precacheOffset == 0 || precacheLength == 0)
            return "its combined file holds no precache data";
        if (pcmItemOffsets.empty())
            return "its combined file holds no PCM data";
        for (std::size_t item = 0; item < pcmItemOffsets.size(); ++item)
            if (pcmItemOffsets[item] == 0)
                return "PCM item " + std::to_string (item) + " of its combined file has no place";
        // The slot loop below is skipped, since each slot of a combined bank leads to the same
        // file.
        return {};
    }
    // Every slot must have its file, used or not: samples in files 0 and 2 make file 1 required as
    // well.
    for (int index = 0; index < getNumPcmFileSlots(); ++index)
    {
        const auto path = getPcmFilePath (index);
        Poco::File file (path);
        try
        {
            if (! file.exists() || ! file.isFile())
                return "its PCM file " + std::to_string (index) + " (" + path + ") is missing";
        }
        catch (const Poco::Exception& error)
        {
            // A file system error becomes a fault text, so the caller can skip this bank and go on
            // with others.
            return "its PCM file " + std::to_string (index) + " (" + path + ") cannot be read: " + error.displayText();
        }
    }
    return {};
}

std::int32_t SampleBankFlat::readPcmSize (const std::string& path) { return MonolithicPcmFile::readPcmSize (path); }

bool SampleBankFlat::preload (Progress* progress, const std::atomic<bool>* cancel)
{
    if (preloaded)
        return true;
    std::FILE* file = std::fopen (getPcmFilePath (ReservedUuid::precacheFileIndex).c_str(), "rb");
    if (file == nullptr)
        return false;
    // 0 for a separate precache file; for a combined bank, the place of the precache record in the
    // file opened above.
    const long base = long (precacheOffset);
    std::uint8_t word[4];
    long fileSize = -1;
    // The order matters: the size is taken at the end of the file before seeking back to the
    // length word. Any failed step leaves ok false.
    bool ok = std::fseek (file, 0, SEEK_END) == 0 && (fileSize = std::ftell (file)) >= 0 && std::fseek (file, base + MonolithicPcmFile::lengthOffset, SEEK_SET) == 0
              && std::fread (word, 1, 4, file) == 4;
    // The length is stored low byte first: 00 10 00 00 reads as 4096. A word with its top bit set
    // turns negative and is refused below.
    const std::int64_t length = ok ? std::int64_t (std::int32_t (std::uint32_t (word[0]) | (std::uint32_t (word[1]) << 8) | (std::uint32_t (word[2]) << 16) | (std::uint32_t (word[3]) << 24))) : -1;
    // Memory only for bytes the file holds.
    ok = ok && length > 0 && base + MonolithicPcmFile::dataOffset + length <= fileSize;
    auto& pool = getOwner().getSampleMemoryPool();
    std::uint8_t* memory = nullptr;
    if (ok)
    {
        // SampleBankManager already holds this lock when it calls preload, so the lock has to stay
        // recursive.
        RecursiveSharedMutex::ScopedWriteLock lock (getOwner().getObjectTreeLock());
        try
        {
            memory = static_cast<std::uint8_t*> (pool.allocate (std::size_t (length), 4));
        }
        catch (const std::bad_alloc&)
        {
            memory = nullptr;
        }
    }
    // A refused length and a failed allocation both arrive here as null memory and share the
    // failure path below.
    ok = memory != nullptr && std::fseek (file, base + MonolithicPcmFile::dataOffset, SEEK_SET) == 0
         && PoolObject::readInChunks ([file] (void* to, std::int64_t count) { return std::fread (to, 1, std::size_t (count), file) == std::size_t (count); },
                                      memory, length,
                                      [this, progress] (std::int64_t count) {
                                          if (progress == nullptr)
                                              return;
                                          // Locked for each progress step, so the chunk reads
                                          // themselves take no lock here.
                                          RecursiveSharedMutex::ScopedWriteLock lock (getOwner().getObjectTreeLock());
                                          progress->advance (count);
                                      },
                                      cancel);
    std::fclose (file);
    if (! ok)
    {
        // No member has changed yet, so the bank stays as it was and a later preload can try
        // again.
        pool.release (memory);
        return false;
    }
    // Memory, start caches and the flag change under one lock, so a thread holding the tree does
    // not see them half installed.
    RecursiveSharedMutex::ScopedWriteLock lock (getOwner().getObjectTreeLock());
    precacheMemory = memory;
    // Linked samples are skipped: the sample a link resolves to has its own data and gets its
    // caches in this same loop.
    for (auto& sample : samples)
        if (! sample.isLinked())
            sample.getOwnDataSource().createStartCaches (precacheMemory, std::uint64_t (length));
    preloaded = true;
    return true;
}
} // namespace Corvane
