/*
 * Answers a data source's questions from the decoded image of the sample it belongs to, so a
 * replaced image shows at once in the next answer. Frame count and pitch offset come from values
 * the sample derives.
 */
#include "SampleBank/Legacy/SampleDataSourceLumbrel.h"

#include "SampleBank/Legacy/SampleLumbrel.h"

#include <cmath>

namespace Corvane
{
// The owner passes itself in while it is still being built, before its frame count and pitch
// offset are initialised, so the body must not call the getters.
SampleDataSourceLumbrel::SampleDataSourceLumbrel (SampleLumbrel& owner, SampleBankBase* owningBank) : sample (owner)
{
    bank = owningBank;
}

// A cache's destructor waits for its load, which reads this source's overrides.
SampleDataSourceLumbrel::~SampleDataSourceLumbrel() { dropStartCaches(); }

int SampleDataSourceLumbrel::getFileIndex() const { return sample.getImage().fileIndex; }
std::uint32_t SampleDataSourceLumbrel::getDataStart() const { return sample.getImage().dataStart; }
std::uint32_t SampleDataSourceLumbrel::getNumFrames() const { return sample.getFrameCount(); }
int SampleDataSourceLumbrel::getNumChannels() const { return sample.getImage().channels; }
int SampleDataSourceLumbrel::getBytesPerSample() const { return sample.getImage().bytesPerSample; }
std::int32_t SampleDataSourceLumbrel::getPitchOffset() const { return sample.getPitchOffsetValue(); }
std::uint32_t SampleDataSourceLumbrel::getSampleRate() const { return sample.getImage().sampleRate; }
bool SampleDataSourceLumbrel::isEncoded() const { return (sample.getImage().flags & SampleLumbrel::encodedBit) != 0; }

// The image holds unsigned 16-bit words; the casts restore the sign, so 0xFFFF comes out as -1.
void SampleDataSourceLumbrel::getCodecCoefficients (int channel, std::int32_t& first, std::int32_t& second) const
{
    const auto& codec = sample.getImage().codec[channel == 1 ? 1 : 0];
    first = std::int16_t (codec[0]);
    second = std::int16_t (codec[1]);
}

// 0x20000000 gives 1.0 and 0x10000000 gives 0.5; any channel but 1 reads entry 0.
float SampleDataSourceLumbrel::getChannelGain (int channel) const
{
    return float (std::ldexp (double (sample.getImage().gain[channel == 1 ? 1 : 0]), -29));
}
} // namespace Corvane
