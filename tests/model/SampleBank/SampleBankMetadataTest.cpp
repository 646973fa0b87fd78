/*
 * Checks which byte buffers SampleBankMetadata accepts, with and without full verification.
 * Buffers built in memory are damaged in single, known ways, written to files and loaded again,
 * and finally mutated at random. A cheap check of length and identifier applies even when
 * verification is off, while the structure behind it is examined only on request. Whatever passes
 * verification must be readable down to its last field.
 */
#include "SampleBankBuilder.h"

#include "SampleBank/SampleBankMetadata.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>

using namespace Corvane;
using SampleBankTest::BankBuilder;
using SampleBankTest::TemporaryFolder;

namespace
{
// Adds to the builder's default bank what a plain one lacks: a second multisample with two zones,
// a stereo sample in PCM file 1 with two caches and additional starts, and a sample that links to
// sample 0. The tests then cover optional and nested tables too.
BankBuilder richBank()
{
    BankBuilder bank;
    bank.multiSamples.push_back ({ "Strings", { { 0, 0, 0, 60, 60 }, { 1, 1, 61, 127, 72 } }, 4 });
    SampleBankTest::Sample stereo;
    stereo.source.fileIndex = 1;
    stereo.source.channels = 2;
    stereo.source.caches = { { 0, 0, 100 }, { 133, 200, 300 } };
    stereo.additionalStarts = { 10, 20 };
    bank.samples.push_back (stereo);
    SampleBankTest::Sample linked;
    linked.linkTo = 0;
    bank.samples.push_back (linked);
    return bank;
}
} // namespace

TEST (SampleBankMetadata, AcceptsABuiltBankAndRefusesShortOrForeignBuffers)
{
    const auto bytes = richBank().metadata();
    EXPECT_TRUE (SampleBankMetadata::verify (bytes.data(), bytes.size()));
    auto metadata = SampleBankMetadata::fromBytes (bytes.data(), bytes.size(), true);
    ASSERT_TRUE (metadata.isValid());
    EXPECT_EQ (metadata.getRoot()->multiSamples()->size(), 2u);

    // The root offset takes bytes 0 to 3 and the identifier bytes 4 to 7, so 7 bytes cannot hold
    // both and are refused even without verification.
    EXPECT_FALSE (SampleBankMetadata::fromBytes (bytes.data(), 7, false).isValid());

    auto foreign = bytes;
    std::memcpy (foreign.data() + 4, "ZBnQ", 4);
    EXPECT_FALSE (SampleBankMetadata::fromBytes (foreign.data(), foreign.size(), false).isValid());

    // Root offset 0 passes the identifier check but not verification.
    auto zeroRoot = bytes;
    std::memset (zeroRoot.data(), 0, 4);
    EXPECT_TRUE (SampleBankMetadata::fromBytes (zeroRoot.data(), zeroRoot.size(), false).isValid());
    EXPECT_FALSE (SampleBankMetadata::fromBytes (zeroRoot.data(), zeroRoot.size(), true).isValid());

    auto rootPastEnd = bytes;
    // An offset equal to the buffer size points at the first byte after the end, the smallest
    // value that is out of range.
    const std::uint32_t past = std::uint32_t (bytes.size());
    std::memcpy (rootPastEnd.data(), &past, 4);
    EXPECT_FALSE (SampleBankMetadata::verify (rootPastEnd.data(), rootPastEnd.size()));

    auto truncated = bytes;
    truncated.resize (bytes.size() / 2);
    EXPECT_FALSE (SampleBankMetadata::verify (truncated.data(), truncated.size()));
}

TEST (SampleBankMetadata, UnknownSourceTypePassesWithoutItsMemberBeingChecked)
{
    BankBuilder bank;
    // A reader must check the source type before using the member, since verification does not
    // vouch for the member of an unknown type. The walk in the mutation test does so through
    // source_as_SampleDataSource, which gives null for another type.
    bank.samples[0].sourceType = 3;
    const auto bytes = bank.metadata();
    EXPECT_TRUE (SampleBankMetadata::verify (bytes.data(), bytes.size()));
}

TEST (SampleBankMetadata, LoadsFilesWithAndWithoutVerification)
{
    TemporaryFolder folder;
    const auto path = folder.string() + "/bank";
    const auto bytes = richBank().metadata();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is loaded.
    std::ofstream (path, std::ios::binary).write (reinterpret_cast<const char*> (bytes.data()), std::streamsize (bytes.size()));
    const auto loaded = SampleBankMetadata::load (path, true);
    ASSERT_TRUE (loaded.isValid());
    EXPECT_EQ (loaded.getSize(), bytes.size());
    EXPECT_FALSE (SampleBankMetadata::load (path + "-missing", false).isValid());

    std::ofstream (path, std::ios::binary | std::ios::trunc).write ("1234ZBn", 7);
    EXPECT_FALSE (SampleBankMetadata::load (path, false).isValid());
}

TEST (SampleBankMetadata, MutatedCopiesAreRefusedOrReadableInFull)
{
    const auto original = richBank().metadata();
    // The fixed seed gives the same mutations on each run, so a failure can be repeated. The time
    // limit only cuts the number of copies on a slow machine.
    std::mt19937 random (99);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    int refused = 0;
    for (int copy = 0; copy < 1000 && std::chrono::steady_clock::now() < end; ++copy)
    {
        auto bytes = original;
        // One to six bytes are overwritten. Copies 0, 7, 14 and so on are also cut to a random
        // length, which may be 0.
        const int changes = 1 + int (random() % 6);
        for (int i = 0; i < changes; ++i)
            bytes[random() % bytes.size()] = std::uint8_t (random());
        if (copy % 7 == 0)
            bytes.resize (random() % bytes.size());
        auto metadata = SampleBankMetadata::fromBytes (bytes.data(), bytes.size(), true);
        if (! metadata.isValid())
        {
            ++refused;
            continue;
        }
        // What verification lets through can be walked to the last field (AddressSanitizer watches).
        const auto* root = metadata.getRoot();
        // Optional fields can vanish through a mutation and still pass verification, so the walk
        // tests each pointer for null first. The sum exists only to make the code read the fields.
        std::size_t seen = root->name() != nullptr ? root->name()->size() : 0;
        if (root->multiSamples() != nullptr)
            for (const auto* m : *root->multiSamples())
                if (m->keyZones() != nullptr)
                    for (const auto* z : *m->keyZones())
                        seen += z->sample() != nullptr ? z->sample()->index() : 0;
        if (root->samples() != nullptr)
            for (const auto* s : *root->samples())
                if (const auto* d = s->source_as_SampleDataSource(); d != nullptr && d->startCaches() != nullptr)
                    for (const auto* c : *d->startCaches())
                        seen += std::size_t (c->end());
        (void) seen;
    }
    EXPECT_GT (refused, 0);
}
