/*
 * Turns a received bank into its FlatBuffers metadata buffer and puts a finished buffer on the
 * disk. `build` goes through the multisamples with their key zones, then the samples, and passes
 * one builder down to the helpers. A builder cannot nest tables, so each helper finishes its
 * vectors and child tables before it creates its own, and the offset it returns holds only within
 * that builder. Optional parts are left out by passing a null offset. `writeFile` knows nothing of
 * banks and takes plain bytes.
 */
#include "SampleBank/Legacy/LegacyBankMetadataWriter.h"

#include "File/BinaryFileWrite.h"
#include "File/FileOpening.h"
#include "SampleBank/Legacy/SampleBankLumbrel.h"
#include "SampleBank/SampleBankMetadata_generated.h"
#include "SampleBank/SampleStartCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace Corvane
{
namespace fb = ZubiBankMetadata;

namespace
{
flatbuffers::Offset<fb::MultiSampleKeyZone> buildKeyZone (flatbuffers::FlatBufferBuilder& builder, const MultiSampleKeyZoneLumbrel& zone)
{
    const auto& image = zone.getImage();
    const auto channel = std::uint8_t (zone.getChannelSelect());
    const auto link = fb::CreateSampleLink (builder, image.sampleIndex, channel);
    const auto& levels = zone.getLevelPercentages();
    // The list is as long as its last non-zero level: (3, 0) gives {3}, (0, 2) gives {0, 2} and
    // (0, 0) an empty list. The leading 0 keeps the second level in second place.
    std::vector<float> offsets;
    if (levels[0] != 0.0f || levels[1] != 0.0f)
        offsets.push_back (levels[0]);
    if (levels[1] != 0.0f)
        offsets.push_back (levels[1]);
    const auto offsetVector = builder.CreateVector (offsets);
    const auto& p = zone.getLevelParameterValues();
    flatbuffers::Offset<fb::KeyZoneLevels> levelTable;
    if (std::any_of (p.begin(), p.end(), [] (float v) { return v != 0.0f; }))
        levelTable = fb::CreateKeyZoneLevels (builder, p[0], p[1], p[2], p[3], p[4], p[5], p[6]);
    // Whole units and tenths are joined as integers and scaled once: tune 2 with 5 tenths gives 25
    // * 0.1 = 2.5.
    const float tune = float (image.tuneTenths + image.tune * 10) * 0.1f;
    return fb::CreateMultiSampleKeyZone (builder, link, std::uint8_t (zone.getBottomKey()), image.topKey, image.rootKey,
                                         (image.flags & 1) != 0, tune, offsetVector, levelTable);
}

// Channel 0 is written even when it is zero, so that channel 1, written only when it holds
// something, is found in second place.
flatbuffers::Offset<fb::StartState> buildState (flatbuffers::FlatBufferBuilder& builder, const SampleLumbrel& sample, int selector)
{
    std::vector<flatbuffers::Offset<fb::ChannelState>> channels;
    std::int32_t a = 0, b = 0;
    sample.getFullStartState (selector, 0, a, b);
    channels.push_back (fb::CreateChannelState (builder, a, b));
    sample.getFullStartState (selector, 1, a, b);
    if (a != 0 || b != 0)
        channels.push_back (fb::CreateChannelState (builder, a, b));
    return fb::CreateStartState (builder, builder.CreateVector (channels));
}

bool hasState (const SampleLumbrel& sample, int selector)
{
    for (int channel = 0; channel < 2; ++channel)
    {
        std::int32_t a = 0, b = 0;
        sample.getFullStartState (selector, channel, a, b);
        if (a != 0 || b != 0)
            return true;
    }
    return false;
}

flatbuffers::Offset<fb::SampleDataSource> buildSource (flatbuffers::FlatBufferBuilder& builder, SampleBankLumbrel& bank, SampleLumbrel& sample)
{
    const auto& image = sample.getImage();
    const bool encoded = (image.flags & SampleLumbrel::encodedBit) != 0;
    std::vector<flatbuffers::Offset<fb::CodecChannel>> codecs;
    if (encoded)
        for (int channel = 0; channel < (image.channels == 2 ? 2 : 1); ++channel)
        {
            const auto& c = image.codec[std::size_t (channel)];
            // The casts read the low 16 bits as signed, so 0xFFFE goes out as -2. The gain is a
            // fixed-point number with 29 fraction bits: 1 << 28 becomes 0.5.
            const std::vector<std::int32_t> coefficients { std::int16_t (c[0]), std::int16_t (c[1]) };
            codecs.push_back (fb::CreateCodecChannel (builder, builder.CreateVector (coefficients),
                                                      float (std::ldexp (double (image.gain[std::size_t (channel)]), -29))));
        }
    const auto codecVector = builder.CreateVector (codecs);
    std::vector<flatbuffers::Offset<fb::StartCacheEntry>> caches;
    for (const auto& cache : sample.getOwnDataSource().getStartCaches())
        caches.push_back (fb::CreateStartCacheEntry (builder, bank.getPrecacheOffset (cache.get()), cache->getFirst(), cache->getLast()));
    const auto cacheVector = builder.CreateVector (caches);
    const auto reservedVector = builder.CreateVector (std::vector<flatbuffers::Offset<fb::StartCacheEntry>> {});
    // Semitones from 48 kHz: 24000 gives -12 and 96000 gives 12. A rate of 0 has the logarithm
    // minus infinity, which the isfinite test below stores as 0.
    const float pitch = 12.0f * std::log2 (float (image.sampleRate)) - 12.0f * std::log2 (48000.0f);
    return fb::CreateSampleDataSource (builder, std::uint8_t (image.fileIndex), image.dataStart, std::max (image.end, image.alternateEnd),
                                       image.sampleRate, image.bytesPerSample, image.channels, encoded ? 1 : 0, codecVector, 0,
                                       std::isfinite (pitch) ? pitch : 0.0f, cacheVector, reservedVector);
}

flatbuffers::Offset<fb::Sample> buildSample (flatbuffers::FlatBufferBuilder& builder, SampleBankLumbrel& bank, SampleLumbrel& sample)
{
    const auto& image = sample.getImage();
    const std::uint32_t length = image.end;
    // The length is unsigned: without the test an empty sample would get 4294967295 as its last
    // frame.
    const std::uint32_t last = length > 0 ? length - 1 : 0;
    const auto& points = image.startFrames;

    fb::SampleSource sourceType;
    flatbuffers::Offset<void> source;
    // 0xFFFF means that the sample has data of its own; any other value is the index of the sample
    // it links to.
    if (image.linkedIndex != 0xFFFF)
    {
        sourceType = fb::SampleSource_SampleLink;
        source = fb::CreateSampleLink (builder, image.linkedIndex, 0).Union();
    }
    else
    {
        sourceType = fb::SampleSource_SampleDataSource;
        source = buildSource (builder, bank, sample).Union();
    }

    const std::uint32_t additional[6] = { points[1], points[2], points[3], points[4], points[5], points[6] };
    const auto starts = LegacyBankMetadataWriter::additionalStarts (additional, length);
    flatbuffers::Offset<flatbuffers::Vector<std::uint32_t>> startVector;
    if (! starts.empty())
        startVector = builder.CreateVector (starts);

    // The selector is the place of the start point in startFrames: 0 the start, 1 to 6 the
    // additional ones, 7 legato and 8 loop-only.
    flatbuffers::Offset<fb::StartState> startState, loopOnlyState, legatoState;
    if (hasState (sample, 0))
        startState = buildState (builder, sample, 0);
    if (hasState (sample, 8))
        loopOnlyState = buildState (builder, sample, 8);
    if (hasState (sample, 7))
        legatoState = buildState (builder, sample, 7);
    // One state goes in for each stored start, zero or not, so that both lists keep the same
    // positions.
    std::vector<flatbuffers::Offset<fb::StartState>> additionalStates;
    for (std::size_t i = 0; i < starts.size(); ++i)
        additionalStates.push_back (buildState (builder, sample, int (i) + 1));
    const auto states = fb::CreateSampleStartStates (builder, startState, loopOnlyState, legatoState, builder.CreateVector (additionalStates));

    // Both points are stored as 0 unless they lie inside the sample, and a legato point equal to
    // the loop-only point is dropped. With length 1000 and both at 200, loop-only is 200 and
    // legato 0.
    const std::uint32_t loopOnly = points[8] != 0 && points[8] < length ? points[8] : 0;
    const std::uint32_t legato = points[7] != 0 && points[7] != points[8] && points[7] < length ? points[7] : 0;
    const float loopTune = float (image.loopTuneTenths + image.loopTune * 10) * 0.1f;
    return fb::CreateSample (builder, sourceType, source, std::min (points[0], last), std::min (image.loopStart, last), length, legato,
                             loopOnly, startVector, image.alternateEnd, std::min (image.alternateStartCandidate, image.alternateEnd),
                             loopTune, sample.isReverse(), sample.isLoopOff(), sample.hasGainBoost(), sample.getOptionFlag(), states);
}
} // namespace

// With length 100 the points {10, 500, 0, 40, 40, 0} are clamped to {10, 99, 0, 40, 40, 0}, lose
// the last 0 and then the second 40, leaving {10, 99, 0, 40}. The zeros must go first, or they
// would hide the run of equal values. An inner 0 stays, since a value's place is its number.
std::vector<std::uint32_t> LegacyBankMetadataWriter::additionalStarts (const std::uint32_t (&points)[6], std::uint32_t length)
{
    std::vector<std::uint32_t> values;
    const std::uint32_t last = length > 0 ? length - 1 : 0;
    for (auto point : points)
        values.push_back (std::min (point, last));
    while (! values.empty() && values.back() == 0)
        values.pop_back();
    while (values.size() > 1 && values[values.size() - 2] == values.back())
        values.pop_back();
    return values;
}

std::vector<std::uint8_t> LegacyBankMetadataWriter::build (SampleBankLumbrel& bank, std::int32_t bankNumber)
{
    flatbuffers::FlatBufferBuilder builder (1024);
    std::vector<flatbuffers::Offset<fb::MultiSample>> multiSamples;
    for (int m = 0; m < bank.getNumMultiSamples(); ++m)
    {
        auto& multiSample = static_cast<MultiSampleLumbrel&> (*bank.getMultiSample (m));
        std::vector<flatbuffers::Offset<fb::MultiSampleKeyZone>> zones;
        for (int k = 0; k < multiSample.getNumKeyZones(); ++k)
            if (auto* zone = bank.getKeyZone (multiSample.getImage().firstKeyZone + k))
                zones.push_back (buildKeyZone (builder, *zone));
        const auto zoneVector = builder.CreateVector (zones);
        const auto name = builder.CreateString (multiSample.getName());
        multiSamples.push_back (fb::CreateMultiSample (builder, name, zoneVector, std::uint8_t (multiSample.getTypeCode())));
    }
    const auto multiSampleVector = builder.CreateVector (multiSamples);
    std::vector<flatbuffers::Offset<fb::Sample>> samples;
    // Samples go in without gaps, since key zones and linked samples name them by index.
    for (int s = 0; s < bank.getNumSamples(); ++s)
        samples.push_back (buildSample (builder, bank, *bank.getLegacySample (s)));
    const auto sampleVector = builder.CreateVector (samples);
    const auto owner = builder.CreateString ("Zubi");
    const auto name = builder.CreateString (bank.getName());
    const auto root = fb::CreateSampleBank (builder, 0, bankNumber, owner, name, multiSampleVector, sampleVector);
    builder.Finish (root, "ZBnk");
    // Copied out, because the builder frees its memory on return.
    return { builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize() };
}

bool LegacyBankMetadataWriter::writeFile (const std::string& path, const std::vector<std::uint8_t>& buffer)
{
    if (! createFoldersSynced (std::filesystem::path (path).parent_path().string()))
        return false;
    // Beside the saved bank first: a full disk leaves the bank that was saved before whole.
    return replaceFileWith (path, [&buffer] (const std::string& temporaryPath)
    {
        BinaryFileWrite file;
        // closeAndCheck is part of the result, so an error that shows only at closing also counts
        // as a failed write.
        return file.open (temporaryPath, true) && file.write (buffer.data(), buffer.size()) && file.closeAndCheck();
    });
}
} // namespace Corvane
