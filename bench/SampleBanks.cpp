// Sample banks: decoding the 8-bit predictive encoding, verifying and opening a bank of 1,000
// samples, and finding 100 banks in a data folder at start.

#include "SampleBankBuilder.h"
#include "SampleBankTestOwner.h"

#include "SampleBank/SampleBankFlat.h"
#include "SampleBank/SampleBankManager.h"
#include "SampleBank/SampleCodec.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace Corvane;
using namespace SampleBankTest;

namespace
{
// Only the samples grow with count; the 10 multisamples of 20 zones are the same for every bank.
// Banks written to one folder need an index each.
BankBuilder bankOfSamples (int count, std::int32_t index)
{
    BankBuilder builder;
    builder.index = index;
    builder.samples.assign (std::size_t (count), Sample {});
    // The ranges follow one another without gaps, both ends included: sample 0 has 0 to 63, sample
    // 1 has 64 to 127. For 1,000 samples the last ends at 63,999, below the 65,536 given to write.
    for (int s = 0; s < count; ++s)
        builder.samples[std::size_t (s)].source.caches = { { 0, s * 64, s * 64 + 63 } };
    builder.multiSamples.assign (10, MultiSample {});
    for (auto& m : builder.multiSamples)
        for (int z = 0; z < 20; ++z)
            m.zones.push_back ({ std::uint16_t (z), 0, std::uint8_t (z), std::uint8_t (z), 60 });
    return builder;
}
} // namespace

static void DecodeEncodedStereoChannel (benchmark::State& state)
{
    const std::int64_t frames = 1 << 16;
    // Two codes a frame but one output value a frame, as a single channel is decoded. The fixed
    // seed gives the same codes, 0 to 63, in every run.
    std::vector<std::int8_t> codes (std::size_t (frames * 2));
    std::mt19937 random (3);
    for (auto& c : codes)
        c = std::int8_t (random() % 64);
    std::vector<std::int32_t> out (static_cast<std::size_t> (frames));
    for (auto _ : state)
    {
        // Reset for each pass, so that every iteration decodes from the same starting state.
        std::int32_t h1 = 0, h2 = 0;
        SampleCodec::decodeCodes (codes.data(), 2, out.data(), frames, 30000, -14000, h1, h2);
        benchmark::DoNotOptimize (out.data());
    }
    state.SetItemsProcessed (state.iterations() * frames);
}
BENCHMARK (DecodeEncodedStereoChannel);

static void VerifyAndOpenBankOf1000Samples (benchmark::State& state)
{
    TemporaryFolder folder;
    const auto builder = bankOfSamples (1000, 1);
    builder.write (folder.string(), 1 << 16, false);
    TestOwner owner (folder.string());
    const auto path = builder.metadataPath (folder.string());
    for (auto _ : state)
    {
        // Loading the metadata is part of the measured time, as is destroying the bank at the end
        // of the body.
        SampleBankFlat bank (owner, SampleBankMetadata::load (path, true), builder.folder (folder.string()), false);
        benchmark::DoNotOptimize (bank.isValid());
    }
}
BENCHMARK (VerifyAndOpenBankOf1000Samples)->Unit (benchmark::kMillisecond);

static void Find100BanksAtStart (benchmark::State& state)
{
    TemporaryFolder folder;
    for (int b = 0; b < 100; ++b)
        bankOfSamples (50, b).write (folder.string(), 8192, false);
    TestOwner owner (folder.string());
    for (auto _ : state)
    {
        // A new manager each time, so that no iteration profits from banks an earlier one found.
        SampleBankManager manager (owner);
        manager.Initialize();
        if (manager.getKeys().size() != 100)
            state.SkipWithError ("not every bank was found");
    }
}
BENCHMARK (Find100BanksAtStart)->Unit (benchmark::kMillisecond);
