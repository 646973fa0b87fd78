/*
 * Reads a sample's playback settings from its metadata table and picks the data source that
 * supplies its frames. A linked sample borrows the other sample's source, while starts, loops,
 * flags and states still come from its own table. The linked sample is not owned and must outlive
 * this one. Without a table the getters give zeros or false, and the end frame is -1.
 */
#include "SampleBank/SampleFlat.h"

#include "SampleBank/SampleBankMetadata_generated.h"

namespace Corvane
{
void SampleFlat::init (const ZubiBankMetadata::Sample* sampleTable, SampleFlat* linkedSample, SampleBankBase* bank, bool precacheAvailable)
{
    table = sampleTable;
    linked = linkedSample;
    // A sample with neither own data nor a valid link keeps a source without a table: no frames.
    dataSource.init (table != nullptr ? table->source_as_SampleDataSource() : nullptr, bank, precacheAvailable);
}

SampleDataSourceBase* SampleFlat::getDataSource()
{
    // A link is only ever one step: the linked sample's own source.
    return linked != nullptr ? &linked->dataSource : &dataSource;
}

// Scales by ten and truncates toward zero: 1.25 becomes 12.
int SampleFlat::getLoopTune() const { return table != nullptr ? int (table->loopTune() * 10.0f) : 0; }

bool SampleFlat::isLoopOff() const { return table != nullptr && table->loopOff(); }

bool SampleFlat::isReverse() const { return table != nullptr && table->reverse(); }

bool SampleFlat::hasGainBoost() const { return table != nullptr && table->gainBoost(); }

bool SampleFlat::getOptionFlag() const { return table != nullptr && table->optionFlag(); }

std::uint32_t SampleFlat::getStartFrame (int selector) const
{
    if (table == nullptr)
        return 0;
    switch (selector)
    {
        case 0: return table->start();
        case 7: return table->legatoStart();
        case 8: return table->loopOnlyStart();
        default: break;
    }
    // Selectors 1 to 6 index the additional starts from 0, so selector 3 reads entry 2. An unknown
    // selector or a missing entry gives 0, which looks the same as a start at the first frame.
    if (selector < 1 || selector > 6 || table->additionalStarts() == nullptr)
        return 0;
    const auto* starts = table->additionalStarts();
    return std::uint32_t (selector - 1) < starts->size() ? starts->Get (flatbuffers::uoffset_t (selector - 1)) : 0;
}

int SampleFlat::getEndFrame() const
{
    // The generated table hides its field test; an absent length means an unknown end.
    if (table == nullptr || ! reinterpret_cast<const flatbuffers::Table*> (table)->CheckField (ZubiBankMetadata::Sample::VT_LENGTH))
        return -1;
    // Turns a length into the index of the last frame: 1000 gives 999. A stored length of 0 gives
    // -1, the same as an absent one.
    return int (table->length()) - 1;
}

std::uint32_t SampleFlat::getLoopStart() const { return table != nullptr ? table->loopStart() : 0; }

int SampleFlat::getAlternateEnd() const
{
    // Zero means not set and falls back to the normal end, which may itself be -1. A stored 500
    // gives 499.
    return table != nullptr && table->alternateEnd() != 0 ? int (table->alternateEnd()) - 1 : getEndFrame();
}

std::uint32_t SampleFlat::getAlternateStart() const
{
    if (table == nullptr)
        return 0;
    // Zero means not set here too, so an alternate start at frame 0 cannot be told from a missing
    // one.
    return table->alternateStart() != 0 ? table->alternateStart() : table->start();
}

void SampleFlat::getStartState (int selector, int channel, std::int32_t& first, std::int32_t& second) const
{
    first = second = 0;
    const auto* states = table != nullptr ? table->startStates() : nullptr;
    if (states == nullptr)
        return;
    // Uses the same selector numbering as getStartFrame, so one selector yields a start and its
    // matching decoder history.
    const ZubiBankMetadata::StartState* state = nullptr;
    if (selector == 0)
        state = states->start();
    else if (selector == 7)
        state = states->legatoStart();
    else if (selector == 8)
        state = states->loopOnlyStart();
    else if (selector >= 1 && selector <= 6 && states->additionalStarts() != nullptr
             && std::uint32_t (selector - 1) < states->additionalStarts()->size())
        state = states->additionalStarts()->Get (flatbuffers::uoffset_t (selector - 1));
    // Leaves both values at 0 when the state or channel is missing, the same as an empty decoder
    // history.
    if (state == nullptr || state->channels() == nullptr || channel < 0 || std::uint32_t (channel) >= state->channels()->size())
        return;
    const auto* values = state->channels()->Get (flatbuffers::uoffset_t (channel));
    // Keeps the upper 16 bits of the stored history: 305419896 (0x12345678) becomes 4660 (0x1234).
    first = values->history1() >> 16;
    second = values->history2() >> 16;
}
} // namespace Corvane
