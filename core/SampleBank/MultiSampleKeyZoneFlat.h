#pragma once

#include "SampleBank/MultiSampleKeyZoneBase.h"

namespace ZubiBankMetadata
{
struct MultiSampleKeyZone;
}

namespace Corvane
{
/** A key zone read in place from a bank's metadata. */
class MultiSampleKeyZoneFlat : public MultiSampleKeyZoneBase
{
public:
    MultiSampleKeyZoneFlat() = default;

    /** Binds the table and the sample it plays (null when out of range). */
    void init (const ZubiBankMetadata::MultiSampleKeyZone* table, SampleBase* sample);

    int getTune() const override;
    int getRootKey() const override;
    int getBottomKey() const override;
    int getTopKey() const override;
    bool isFixedPitch() const override;
    void getLevelOffsets (float& first, float& second) const override;
    int getLevelParameter (int parameter) const override;
    int getChannelSelect() const override;
    bool hasLevelParameters() const override;

private:
    const ZubiBankMetadata::MultiSampleKeyZone* table = nullptr;
};
} // namespace Corvane
