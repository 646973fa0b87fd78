/*
 * Reads a key zone's settings from its metadata table on each call and converts them to the units
 * of the base class. The table must stay alive as long as the zone, and init must run first.
 */
#include "SampleBank/MultiSampleKeyZoneFlat.h"

#include "SampleBank/SampleBankMetadata_generated.h"

#include <cmath>

namespace Corvane
{
void MultiSampleKeyZoneFlat::init (const ZubiBankMetadata::MultiSampleKeyZone* zoneTable, SampleBase* zoneSample)
{
    table = zoneTable;
    sample = zoneSample;
}

// Turns cents into tenths, rounding to the nearest: 1.26 gives 13, where a plain cast would give
// 12.
int MultiSampleKeyZoneFlat::getTune() const { return int (std::lround (double (table->tune()) * 10.0)); }

int MultiSampleKeyZoneFlat::getRootKey() const { return std::int8_t (table->rootKey()); }

int MultiSampleKeyZoneFlat::getBottomKey() const { return std::int8_t (table->bottomKey()); }

int MultiSampleKeyZoneFlat::getTopKey() const { return std::int8_t (table->topKey()); }

bool MultiSampleKeyZoneFlat::isFixedPitch() const { return table->fixedPitch(); }

// The table holds percent, so 50 becomes 0.5. A missing list or entry leaves its output at 0.
void MultiSampleKeyZoneFlat::getLevelOffsets (float& first, float& second) const
{
    first = second = 0.0f;
    const auto* offsets = table->levelOffsets();
    if (offsets == nullptr)
        return;
    if (offsets->size() > 0)
        first = offsets->Get (0) * 0.01f;
    if (offsets->size() > 1)
        second = offsets->Get (1) * 0.01f;
}

// Rounds halves away from zero, so 2.5 gives 3; a zone without levels answers 0 throughout.
int MultiSampleKeyZoneFlat::getLevelParameter (int parameter) const
{
    const auto* levels = table->levels();
    if (levels == nullptr)
        return 0;
    const float values[7] = { levels->parameter0(), levels->parameter1(), levels->parameter2(), levels->parameter3(),
                              levels->parameter4(), levels->parameter5(), levels->parameter6() };
    return parameter >= 0 && parameter < 7 ? int (std::lround (values[parameter])) : 0;
}

int MultiSampleKeyZoneFlat::getChannelSelect() const
{
    const int channel = table->sample() != nullptr ? table->sample()->channel() : 0;
    // A channel above 2 counts as 0, as recorded.
    return channel <= 2 ? channel : 0;
}

bool MultiSampleKeyZoneFlat::hasLevelParameters() const { return table->levels() != nullptr; }
} // namespace Corvane
