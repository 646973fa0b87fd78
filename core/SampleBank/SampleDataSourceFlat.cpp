/*
 * Answers the data source queries from a metadata table that may be null, giving neutral values in
 * that case. init binds the table and bank; when precache memory is available it makes no caches,
 * and createStartCaches has to be called later with that memory. The table is read in place, so it
 * must outlive the source.
 */
#include "SampleBank/SampleDataSourceFlat.h"

#include "SampleBank/SampleBankBase.h"
#include "SampleBank/SampleBankMetadata_generated.h"
#include "SampleBank/SampleStartCache.h"

#include <cmath>

namespace Corvane
{
// A cache's destructor waits for its load, which reads this source's overrides.
SampleDataSourceFlat::~SampleDataSourceFlat() { dropStartCaches(); }

void SampleDataSourceFlat::init (const ZubiBankMetadata::SampleDataSource* dataTable, SampleBankBase* owningBank, bool precacheAvailable)
{
    // Table and bank are set before any cache is made, because createStartCaches reads the table
    // and hands this source to its caches.
    table = dataTable;
    bank = owningBank;
    if (! precacheAvailable)
        createStartCaches (nullptr, 0);
}

void SampleDataSourceFlat::createStartCaches (const std::uint8_t* precache, std::uint64_t precacheSize)
{
    if (table == nullptr || table->startCaches() == nullptr)
        return;
    for (const auto* entry : *table->startCaches())
    {
        const std::int32_t first = entry->start(), last = entry->end();
        // Skips empty, reversed or negative ranges, and those where adding the read-ahead to
        // `last` would overflow int32.
        if (first < 0 || last < first || last > INT32_MAX - SampleStartCache::readAhead)
            continue;
        if (precache == nullptr)
        {
            addStartCache (std::make_unique<SampleStartCache> (*this, first, last, false));
            continue;
        }
        // One past the last precache byte the entry needs, read-ahead included, computed in 64
        // bits so that it cannot wrap. An offset of 4096 with bytes 0 to 999 needs 5096 plus the
        // read-ahead. An entry that does not fit is skipped, and the rest are still tried.
        const std::uint64_t end = std::uint64_t (entry->precacheOffset()) + std::uint64_t (last - first) + 1 + SampleStartCache::readAhead;
        if (end <= precacheSize)
            addStartCache (std::make_unique<SampleStartCache> (*this, precache + entry->precacheOffset(), first, last, false));
    }
}

std::uint64_t SampleDataSourceFlat::getFileBaseOffset (int fileIndex) const { return bank != nullptr ? bank->getPcmItemOffset (fileIndex) : 0; }

// Unsigned: a transferred bank may use PCM files up to 255.
int SampleDataSourceFlat::getFileIndex() const { return table != nullptr ? int (table->fileIndex()) : 0; }

std::uint32_t SampleDataSourceFlat::getDataStart() const { return table != nullptr ? table->dataOffset() : 0; }

std::uint32_t SampleDataSourceFlat::getNumFrames() const
{
    return table != nullptr ? table->frameCount() : 0;
}

int SampleDataSourceFlat::getNumChannels() const { return table != nullptr ? table->channels() : 1; }

// Like the channel count, this is 1 without a table, so a frame still has a non-zero size.
int SampleDataSourceFlat::getBytesPerSample() const { return table != nullptr ? table->bytesPerSample() : 1; }

std::int32_t SampleDataSourceFlat::getPitchOffset() const
{
    if (table == nullptr)
        return 0;
    // Converts semitones to 16.16: 1.5 becomes 98304. The range is checked in double first, since
    // converting an out-of-range or NaN value to an integer is undefined; NaN gives INT32_MIN.
    const double scaled = double (table->pitchOffset()) * 65536.0;
    if (std::isnan (scaled) || scaled < -2147483648.0)
        return INT32_MIN;
    if (scaled > 2147483647.0)
        return INT32_MAX;
    return std::int32_t (scaled);
}

std::uint32_t SampleDataSourceFlat::getSampleRate() const { return table != nullptr ? table->sampleRate() : 0; }

bool SampleDataSourceFlat::isEncoded() const { return table != nullptr && table->encoding() == 1; }

void SampleDataSourceFlat::getCodecCoefficients (int channel, std::int32_t& first, std::int32_t& second) const
{
    // Cleared first, so each early return reports two zeros.
    first = second = 0;
    if (table == nullptr || table->codecChannels() == nullptr || channel < 0 || std::uint32_t (channel) >= table->codecChannels()->size())
        return;
    const auto* coefficients = table->codecChannels()->Get (flatbuffers::uoffset_t (channel))->coefficients();
    if (coefficients == nullptr || coefficients->size() != 2)
        return;
    // Keeps the low 16 bits and reads them as signed: 0xC001 becomes -16383.
    first = std::int16_t (coefficients->Get (0) & 0xFFFF);
    second = std::int16_t (coefficients->Get (1) & 0xFFFF);
}

float SampleDataSourceFlat::getChannelGain (int channel) const
{
    if (table == nullptr || table->codecChannels() == nullptr || channel < 0 || std::uint32_t (channel) >= table->codecChannels()->size())
        return 1.0f;
    return table->codecChannels()->Get (flatbuffers::uoffset_t (channel))->gain();
}
} // namespace Corvane
