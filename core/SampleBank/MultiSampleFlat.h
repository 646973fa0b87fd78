#pragma once

#include "SampleBank/MultiSampleBase.h"
#include "SampleBank/MultiSampleKeyZoneFlat.h"

#include <vector>

namespace ZubiBankMetadata
{
struct MultiSample;
}

namespace Corvane
{
/** A multisample read in place from a bank's metadata. */
class MultiSampleFlat : public MultiSampleBase
{
public:
    MultiSampleFlat() = default;

    /** Binds the table, builds the key zones and copies the categories. */
    void init (const ZubiBankMetadata::MultiSample* table, SampleBankBase* bank, int index);

    std::string getName() const override;
    std::string getAuthor() const override;
    int getNumKeyZones() const override { return int (keyZones.size()); }
    MultiSampleKeyZoneBase* getKeyZone (int index) override;
    bool isPlayable() const override { return true; }
    Uuid getUuid() const override;
    int getTypeCode() const override;

private:
    const ZubiBankMetadata::MultiSample* table = nullptr;
    std::vector<MultiSampleKeyZoneFlat> keyZones;
};
} // namespace Corvane
