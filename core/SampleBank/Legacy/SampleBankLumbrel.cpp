/*
 * Fills a bank from decoded images and keeps the pointers between its samples, key zones and
 * multisamples consistent. Sizes come first: resize creates the objects, and the parse methods
 * only fill those that exist. Multisample images have to be applied before the key zones they
 * cover, because a key zone finds its neighbours through the multisample ranges. Parsing samples
 * also creates start caches, which writePrecache later packs into one file while noting each
 * cache's position. Name lookups return the UUID of a matching multisample.
 */
#include "SampleBank/Legacy/SampleBankLumbrel.h"

#include "SampleBank/Legacy/LegacyMultiSampleRecorder.h"
#include "SampleBank/MonolithicPcmFile.h"
#include "SampleBank/SampleBankOwner.h"
#include "SampleBank/SampleStartCache.h"
#include "Utility/ReservedUuid.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <fcntl.h>
#include <unistd.h>
#include <unordered_set>

namespace Corvane
{
SampleBankLumbrel::SampleBankLumbrel (SampleBankOwner& owner, std::int32_t bankNumber) : SampleBankBase (owner)
{
    // Only the low 16 bits survive, so 65537 gives index 1 and -1 gives 65535. The identity is set
    // before the folder because the folder path is built from the bank UUID.
    setIdentity (ReservedUuid::maker, std::uint16_t (bankNumber & 0xFFFF));
    setFolder (getReservedUuidFolder (owner.getCollectionsPath(), getBankUuid()));
}

SampleBankLumbrel::~SampleBankLumbrel() = default;

MultiSampleBase* SampleBankLumbrel::getMultiSample (int index)
{
    return index >= 0 && index < int (multiSamples.size()) ? multiSamples[std::size_t (index)].get() : nullptr;
}

SampleBase* SampleBankLumbrel::getSample (int index) { return getLegacySample (index); }

SampleLumbrel* SampleBankLumbrel::getLegacySample (int index)
{
    return index >= 0 && index < int (samples.size()) ? samples[std::size_t (index)].get() : nullptr;
}

MultiSampleKeyZoneLumbrel* SampleBankLumbrel::getKeyZone (int index)
{
    return index >= 0 && index < int (keyZones.size()) ? keyZones[std::size_t (index)].get() : nullptr;
}

void SampleBankLumbrel::resize (int numMultiSamples, int numKeyZones, int numSamples, int drumSamples)
{
    // Links and key-zone samples may point at samples that are cut: clear them first.
    if (numSamples < int (samples.size()))
    {
        // Cut samples are matched by address, so this runs while they still exist. A surviving
        // sample linked to one of them would otherwise keep a dangling pointer.
        std::unordered_set<const SampleLumbrel*> cut;
        for (auto i = std::size_t (std::max (0, numSamples)); i < samples.size(); ++i)
            cut.insert (samples[i].get());
        for (auto& sample : samples)
            if (cut.count (sample->getLinkedSample()) != 0)
                sample->setLinkedSample (nullptr);
        // The zone keeps its image and loses only the sample pointer. Shrinking from 10 samples to
        // 6 clears the zones whose sample index is 6 or higher.
        for (auto& zone : keyZones)
            if (zone->getSample() != nullptr && zone->getImage().sampleIndex >= numSamples)
                zone->setImage (zone->getImage(), nullptr);
    }
    multiSamples.resize (std::size_t (std::max (0, numMultiSamples)));
    // Objects that survive the resize keep their contents; only the empty slots of a longer vector
    // are filled.
    for (std::size_t i = 0; i < multiSamples.size(); ++i)
        if (multiSamples[i] == nullptr)
            multiSamples[i] = std::make_unique<MultiSampleLumbrel> (*this, int (i));
    keyZones.resize (std::size_t (std::max (0, numKeyZones)));
    for (auto& zone : keyZones)
        if (zone == nullptr)
            zone = std::make_unique<MultiSampleKeyZoneLumbrel>();
    samples.resize (std::size_t (std::max (0, numSamples)));
    for (auto& sample : samples)
        if (sample == nullptr)
            sample = std::make_unique<SampleLumbrel> (this);
    drumCount = std::max (0, drumSamples);
}

bool SampleBankLumbrel::parseSampleImage (int index, const std::uint8_t* bytes)
{
    auto* sample = getLegacySample (index);
    if (sample == nullptr)
        return false;
    // A bank holds PCM files 0-255 and its metadata keeps the index in one byte: a sample naming
    // a later file would play another one.
    if (SampleLumbrel::decodeImage (bytes).fileIndex > maxPcmFileIndex)
        return false;
    // The sample changes only after the file index has passed, so a refused image leaves the
    // earlier state in place.
    sample->setImage (SampleLumbrel::decodeImage (bytes));
    const auto& image = sample->getImage();

    // 0xFFFF or the sample's own index means no link, and an index outside the bank gives none
    // either. Setting null here also drops the link of an earlier image.
    SampleLumbrel* linked = nullptr;
    if (image.linkedIndex != 0xFFFF && int (image.linkedIndex) != index)
        linked = getLegacySample (image.linkedIndex);
    sample->setLinkedSample (linked);
    if (linked != nullptr)
        linked->raiseFrameCount (sample->getFrameCount());

    if ((image.flags & SampleLumbrel::encodedBit) != 0)
        sample->computeStartStates (getPcmFilePath (image.fileIndex));

    // Reverse samples are complete at this point and get no start caches.
    if (sample->isReverse())
        return true;
    auto* source = sample->getDataSource();
    const std::int64_t end = image.end;
    // The end is exclusive. With a start of 1000, an end of 9193 gives 8192 and still counts as
    // unlimited, while 9194 gives 8193 and does so only through the option flag.
    const bool unlimited = end - std::int64_t (image.startFrames[0]) - 1 <= 8192 || sample->getOptionFlag();
    for (auto frame : image.startFrames)
        source->ensureStartCache (frame, end - 1, false, unlimited);
    return true;
}

bool SampleBankLumbrel::parseKeyZoneImage (int index, const std::uint8_t* bytes)
{
    auto* zone = getKeyZone (index);
    if (zone == nullptr)
        return false;
    const auto image = MultiSampleKeyZoneLumbrel::decodeImage (bytes);
    zone->setImage (image, getLegacySample (image.sampleIndex));
    if (image.sampleIndex > samples.size())
        return false;

    // The first multisample whose range holds the zone decides its neighbours. With none, the
    // image stays applied although the result is false.
    for (const auto& multiSample : multiSamples)
    {
        const int first = multiSample->getImage().firstKeyZone;
        const int count = multiSample->getImage().numKeyZones;
        if (index < first || index >= first + count)
            continue;
        const int position = index - first;
        // Images carry top keys, so each bottom key follows from the zone below. If the previous
        // top is 40 and this one is 60, this zone starts at 41 and the next at 61. Updating both
        // sides lets the zones of a multisample arrive in any order.
        zone->setBottomKey (position == 0 ? 0 : getKeyZone (index - 1)->getTopKey() + 1);
        if (position + 1 < count)
            if (auto* next = getKeyZone (index + 1))
                next->setBottomKey (zone->getTopKey() + 1);
        return true;
    }
    return false;
}

bool SampleBankLumbrel::parseMultiSampleImage (int index, const std::uint8_t* bytes)
{
    auto* multiSample = index >= 0 && index < int (multiSamples.size()) ? multiSamples[std::size_t (index)].get() : nullptr;
    if (multiSample == nullptr)
        return false;
    multiSample->setImage (MultiSampleLumbrel::decodeImage (bytes));
    const auto& image = multiSample->getImage();
    // The sum is taken as int, so two large 16-bit values cannot wrap round and pass the check.
    if (int (image.firstKeyZone) + int (image.numKeyZones) > int (keyZones.size()))
        return false;
    return record (*multiSample);
}

bool SampleBankLumbrel::parseDrumImage (int index, const std::uint8_t* bytes)
{
    if (index < 0 || index >= drumCount)
        return false;
    // Drums count from the end of both vectors: with 10 key zones, 6 multisamples and 4 drums,
    // drum 1 uses zone 7 and multisample 3. A drum count larger than a vector can make the index
    // negative, which the getters answer with null.
    const int zoneIndex = int (keyZones.size()) - drumCount + index;
    const int multiSampleIndex = int (multiSamples.size()) - drumCount + index;
    auto* zone = getKeyZone (zoneIndex);
    auto* multiSample = getMultiSample (multiSampleIndex);
    if (zone == nullptr || multiSample == nullptr)
        return false;

    const auto drum = MultiSampleLumbrel::decodeImage (bytes);
    const std::uint16_t sampleIndex = drum.firstKeyZone; // bytes 0-1 name the drum's sample
    zone->setDrumImage (sampleIndex, getLegacySample (sampleIndex));
    if (sampleIndex > samples.size())
        return false;

    // The multisample needs its own image because the received one holds a sample index where a
    // key zone index belongs. It covers exactly the drum's single zone.
    MultiSampleLumbrel::Image image;
    image.firstKeyZone = std::uint16_t (zoneIndex);
    image.numKeyZones = 1;
    image.typeCode = drum.typeCode;
    image.rawName = drum.rawName;
    auto& legacy = *multiSamples[std::size_t (multiSampleIndex)];
    legacy.setImage (image);
    return record (legacy);
}

bool SampleBankLumbrel::record (const MultiSampleLumbrel& multiSample)
{
    // Without a recorder this counts as success, so parsing works the same when nothing is
    // recorded.
    return recorder == nullptr || recorder->recordMultiSample (multiSample);
}

Uuid SampleBankLumbrel::findMultiSampleByName (const std::string& text) const { return findByName (text, 0); }

Uuid SampleBankLumbrel::findDrumMultiSampleByName (const std::string& text) const
{
    // The search starts at the first drum multisample, clamped to 0 so that the index stays valid.
    return findByName (text, std::max (0, int (multiSamples.size()) - drumCount));
}

Uuid SampleBankLumbrel::findByName (const std::string& text, int first) const
{
    const auto wanted = normaliseName (text);
    // Exact names are tried over the whole range before prefixes. "Piano-L" is looked up as
    // "Piano" and finds that name even when "Piano Soft" comes earlier.
    for (std::size_t i = std::size_t (first); i < multiSamples.size(); ++i)
        if (multiSamples[i]->getName() == wanted)
            return multiSamples[i]->getUuid();
    for (std::size_t i = std::size_t (first); i < multiSamples.size(); ++i)
        if (multiSamples[i]->getName().starts_with (wanted))
            return multiSamples[i]->getUuid();
    // A miss still returns a UUID that is not all zeros, so callers cannot detect it by testing
    // for zero.
    Uuid::Bytes bytes {};
    bytes[0] = 'Z';
    bytes[1] = 'u';
    bytes[2] = 'b';
    bytes[3] = 'i';
    return Uuid (bytes);
}

bool SampleBankLumbrel::writePrecache()
{
    // Offsets are keyed by cache address, so they hold only while those cache objects live, and
    // each run starts afresh.
    precacheOffsets.clear();
    MonolithicPcmFile writer (getFolder(), name, getOwnerByte(), getIndex(), ReservedUuid::precacheFileIndex, 0);
    if (! writer.create (true))
        return false;
    std::uint32_t position = 0;
    std::vector<std::uint8_t> buffer (8192);
    for (auto& sample : samples)
    {
        if (sample->isLinked())
            continue;
        auto& source = sample->getOwnDataSource();
        // A file that cannot be opened does not stop the run: its caches are written as zeros.
        const int descriptor = ::open (getPcmFilePath (source.getFileIndex()).c_str(), O_RDONLY | O_CLOEXEC);
        for (const auto& cache : source.getStartCaches())
        {
            const std::int64_t count = std::int64_t (cache->getLast()) - cache->getFirst() + 1 + SampleStartCache::readAhead;
            // The total stays within a signed 32-bit range; the sum is made in 64 bits so that the
            // test itself cannot overflow.
            if (std::int64_t (position) + count > INT32_MAX)
            {
                if (descriptor >= 0)
                    ::close (descriptor);
                return false;
            }
            precacheOffsets[cache.get()] = position;
            position += std::uint32_t (count);
            std::int64_t done = 0;
            const std::int64_t from = MonolithicPcmFile::dataOffset + cache->getFirst();
            // For 10000 bytes of which the file holds 6000, the first read returns 6000, the next
            // returns 0 and ends the loop, and 4000 zeros follow below.
            while (done < count)
            {
                const auto piece = std::min<std::int64_t> (count - done, std::int64_t (buffer.size()));
                const auto got = descriptor >= 0 ? ::pread (descriptor, buffer.data(), std::size_t (piece), from + done) : -1;
                if (got <= 0)
                    break;
                writer.append (buffer.data(), std::int32_t (got));
                done += got;
            }
            // A short read is padded so that every later cache stays at the position recorded for it.
            std::fill (buffer.begin(), buffer.end(), 0);
            while (done < count)
            {
                const auto piece = std::min<std::int64_t> (count - done, std::int64_t (buffer.size()));
                writer.append (buffer.data(), std::int32_t (piece));
                done += piece;
            }
        }
        if (descriptor >= 0)
            ::close (descriptor);
    }
    writer.writeObjectInfo();
    return writer.finish();
}

std::uint32_t SampleBankLumbrel::getPrecacheOffset (const SampleStartCache* cache) const
{
    // 0 is also the true position of the first cache, so it does not tell an unknown cache from
    // that one.
    const auto found = precacheOffsets.find (cache);
    return found != precacheOffsets.end() ? found->second : 0;
}

std::string SampleBankLumbrel::normaliseName (const std::string& text)
{
    std::string name = text;
    // The cast matters because isspace is undefined for negative char values, which non-ASCII
    // names can contain.
    while (! name.empty() && std::isspace (static_cast<unsigned char> (name.back())))
        name.pop_back();
    // "Strings -L " loses its last space, then the suffix, then the space before it, leaving
    // "Strings". A bare "-L" is too short to lose its suffix and stays whole.
    if (name.size() > 2 && (name.ends_with ("-L") || name.ends_with ("-R")))
        name.resize (name.size() - 2);
    const auto last = name.find_last_not_of (" \r\n\t-_");
    // A name made only of these separators becomes empty.
    name.resize (last == std::string::npos ? 0 : last + 1);
    return name;
}
} // namespace Corvane
