#pragma once

#include "Catalogue/Modulation/AttackDecayTimeParameterDescriptor.h"
#include "Modulation/ModulationProcessor/ModulationProcessBase.h"
#include "Parameter/IntParameter.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcessSmooth.pb.h"

#include <atomic>
#include <cstdint>

namespace Corvane
{
/** One-pole smoothing with separate rising (attack) and falling (decay) times in ticks. */
class ModulationProcessSmooth : public StorableServerObject<ZubiProtocolMessage::ModulationProcessSmooth, ModulationProcessBase, 0>
{
public:
    /** A smoother whose ticks stand for `tickCount` sub-rate ticks each. */
    explicit ModulationProcessSmooth (std::int32_t tickCount);

    /** A block of smoothed values. */
    ModulationProcessBaseSubRateParams* createSubRateParams (void* storage) override;
    /** The masked lanes start at the input. */
    void startLanes (const Lanes& input, const ModulationSourceData& data, ModulationProcessBaseSubRateParams& state, const Mask& mask) override;
    /** One smoothing step of every lane. */
    void process (Lanes& value, const ModulationSourceData& data, ModulationProcessBaseSubRateParams& state, const Mask& mask) override;
    /** Writes both times in seconds. */
    void writeToMessage (ZubiProtocolMessage::ModulationProcessSmooth& message) override;
    /** Reads both times from seconds. */
    void readFromMessage (const ZubiProtocolMessage::ModulationProcessSmooth& message) override;

    /** "Attack" in ticks. */
    IntParameter& getAttack() noexcept { return attack; }
    /** "Decay" in ticks. */
    IntParameter& getDecay() noexcept { return decay; }
    /** The time descriptor both share. */
    AttackDecayTimeParameterDescriptor& getTimeDescriptor() noexcept { return timeDescriptor; }

private:
    std::int32_t ticksFromSeconds (float seconds) const noexcept;

    AttackDecayTimeParameterDescriptor timeDescriptor;
    IntParameter attack, decay;
    // The rising and falling coefficients, each in the low half beside the time it was computed
    // for in the high half: one word, so synthesis threads sharing the smoother never read a
    // coefficient with another time.
    std::atomic<std::uint64_t> risingCache { unsetCoefficient }, fallingCache { unsetCoefficient };
    static constexpr std::uint64_t unsetCoefficient = std::uint64_t { 0x80000000u } << 32;
};
} // namespace Corvane
