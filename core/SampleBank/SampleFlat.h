#pragma once

#include "SampleBank/SampleBase.h"
#include "SampleBank/SampleDataSourceFlat.h"

namespace ZubiBankMetadata
{
struct Sample;
}

namespace Corvane
{
/** A sample read in place from a bank's metadata. */
class SampleFlat : public SampleBase
{
public:
    SampleFlat() = default;

    /** Binds the table and the linked sample; own data gets its data source. */
    void init (const ZubiBankMetadata::Sample* table, SampleFlat* linked, SampleBankBase* bank, bool precacheAvailable);

    bool isLinked() const override { return linked != nullptr; }
    SampleDataSourceBase* getDataSource() override;
    bool isPlayable() const override { return true; }
    int getLoopTune() const override;
    bool isLoopOff() const override;
    bool isReverse() const override;
    bool hasGainBoost() const override;
    bool getOptionFlag() const override;
    std::uint32_t getStartFrame (int selector) const override;
    int getEndFrame() const override;
    std::uint32_t getLoopStart() const override;
    int getAlternateEnd() const override;
    std::uint32_t getAlternateStart() const override;
    void getStartState (int selector, int channel, std::int32_t& first, std::int32_t& second) const override;

    /** Its own data source (empty for linked samples). */
    SampleDataSourceFlat& getOwnDataSource() noexcept { return dataSource; }

private:
    const ZubiBankMetadata::Sample* table = nullptr;
    SampleDataSourceFlat dataSource;
    SampleFlat* linked = nullptr;
};
} // namespace Corvane
