#pragma once

#include "common/Parameter/ConnectionTable.h"
#include "common/Parameter/VectorEnvelope/VectorEnvelopeDurationParameterModel.h"
#include "common/Parameter/VectorEnvelope/VectorEnvelopePositionParameterModel.h"

#include <array>

namespace Corvane::Common
{
/** The performance's vector envelope: four joystick positions and a release position, the
    durations between them (over the envelope's value and timing lanes), and its tempo sync, loop,
    speed and volume. */
class VectorEnvelopeParameterModel : public ParameterModelSection
{
public:
    using PositionParameterModel = VectorEnvelopeModels::PositionParameterModel;
    using DurationParameterModel = VectorEnvelopeModels::DurationParameterModel;

    /** "Vector Env" (title "Vector Envelope") below the performance parent. */
    explicit VectorEnvelopeParameterModel (ParameterModelSection* parent);
    ~VectorEnvelopeParameterModel() override;

    /** The section base's, then the envelope's own with the prefix's first "Perf " removed. */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;

    /** The prefix with its first "Perf " removed. */
    static juce::String withoutPerformanceWord (const juce::String& prefix);

private:
    ConnectionTable table;
    std::array<PositionParameterModel, 5> positions;
    std::array<DurationParameterModel, 5> durations;
};
} // namespace Corvane::Common
