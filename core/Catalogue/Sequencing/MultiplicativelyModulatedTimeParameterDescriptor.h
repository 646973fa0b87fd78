#pragma once

#include "Parameter/Descriptors/BasicParameterDescriptor.h"
#include "Parameter/Descriptors/FourLaneApproximations.h"
#include "Catalogue/Sequencing/MultiplicativelyModulatedTimeParameterDescriptorSupport.h"
#include "Catalogue/Sequencing/QuantizedValueParameterDescriptorSupport.h"

namespace Corvane
{

/** A time in quanta (750 or 1000 per second), shown in seconds, stored as seconds, and modulated
    multiplicatively: routings scale it by 2^(m/100), so 100 intensity units are one doubling. */
class MultiplicativelyModulatedTimeParameterDescriptor : private MultiplicativelyModulatedTimeParameterDescriptorSupport,
                                                         private QuantizedValueParameterDescriptorSupport,
                                                         public BasicParameterDescriptor
{
public:
    /** Makes a time over `minimumSeconds`..`maximumSeconds` with `quantaPerSecond`. Modulation
        never takes it outside `modulationMinimumSeconds`..`modulationMaximumSeconds` (in the log
        domain) and grows a zero time from `shortestSeconds`; with `exponentialIntensity` its
        routings get an exponential intensity. */
    MultiplicativelyModulatedTimeParameterDescriptor (const char* name, double minimumSeconds, double maximumSeconds,
                                                      double modulationMinimumSeconds, double modulationMaximumSeconds,
                                                      double shortestSeconds, float quantaPerSecond, bool exponentialIntensity);

    /** Hundredths of a doubling of the lowest time in seconds (at least the shortest), rounded down. */
    std::int32_t getModulationMinInt() const override;
    /** Hundredths of a doubling of the highest time in seconds, rounded up. */
    std::int32_t getModulationMaxInt() const override;
    /** The control position of one lane's modulated time, truncated. */
    float getControlPositionWithAmounts (const ModulatableIntParameterBase& parameter, const Float4& amounts,
                                         std::int32_t lane) const override;

    /** The time `value` scaled by its routings' sum `amount` (normalised), unrounded and inside the range. */
    float getModulatedTime (std::int32_t value, float amount) const;
    /** The same for four lanes. */
    Float4 getModulatedTimes (std::int32_t value, const Float4& amounts) const;
    /** The time moved logarithmically by `offset` (-1..1: towards the upper modulation limit or towards
        a thousandth of a quantum), then modulated; with `fade` the routings fade out as the offset
        grows to 0.25. Rounded. */
    std::int32_t evaluateModulatedTime (std::int32_t value, float amount, float offset, bool fade) const;

    /** Quanta per second. */
    float getQuantaPerSecond() const noexcept { return getQuantum(); }
    /** The shortest modulated time in quanta. */
    float getShortestQuanta() const noexcept { return shortestQuanta; }
    /** ln of the lower modulation limit in quanta. */
    float getLogModulationMinimum() const noexcept { return logModulationMinimum; }
    /** ln of the upper modulation limit in quanta. */
    float getLogModulationMaximum() const noexcept { return logModulationMaximum; }

protected:
    /** True when modulated control positions are rounded instead of truncated. */
    virtual bool roundsModulatedPositions() const { return false; }

private:
    double shortestSeconds;
    float shortestQuanta;
    float logModulationMinimum;
    float logModulationMaximum;
};

} // namespace Corvane
