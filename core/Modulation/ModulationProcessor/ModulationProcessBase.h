#pragma once

#include "Modulation/ModulationProcessor/ModulationProcessBaseSubRateParams.h"
#include "Modulation/ModulatorBaseSubRateParams.h"
#include "Object/ServerObject.h"

namespace ZubiProtocolMessage
{
class ModulationSource;
}

namespace Corvane
{
class ModulationContext;
class ModulationSourceData;
class ModulationSourceSelector;

/** One process of a modulation processor's chain: it turns the chain's four-voice value at its
    position into a new one once per sub-rate tick. Processes with running state build it in the
    storage the chain gives them. */
class ModulationProcessBase : public ServerObject
{
public:
    /** Four float lanes. */
    using Lanes = ModulatorBaseSubRateParams::FloatLanes;
    /** Four int lanes, all ones for a lane to act on. */
    using Mask = ModulatorBaseSubRateParams::IntLanes;

    /** A process named `name` (its chain position names it "Object"). */
    explicit ModulationProcessBase (const char* name = "");

    /** Builds the process's state block in `storage` and returns it; an empty block here. */
    virtual ModulationProcessBaseSubRateParams* createSubRateParams (void* storage);
    /** Restarts the masked lanes of the state from the chain input; nothing here. */
    virtual void startLanes (const Lanes& input, const ModulationSourceData& data, ModulationProcessBaseSubRateParams& state, const Mask& mask);
    /** Turns the chain's value at this position into the position's output, in place (a value
        that stays in memory between positions is read back whole). */
    virtual void process (Lanes& value, const ModulationSourceData& data, ModulationProcessBaseSubRateParams& state, const Mask& mask) = 0;
    /** Whether one of the process's selectors names a voice-scoped source; false here. */
    virtual bool readsVoiceSource() const;

    /** A selector's four-lane value: output 0 below id 312, else (id + 1) AND 3; zero when the
        id resolves to no source. */
    static Lanes readSource (const ModulationSourceSelector& selector, const ModulationSourceData& data);
    /** Whether a source id is voice-scoped (309, or 703 to 958). */
    static bool isVoiceSourceId (std::int32_t id) noexcept;
    /** A stored percent (float) as hundredths of a percent; not-a-number reads as 0. */
    static std::int32_t hundredthsFromPercent (float percent) noexcept;
    /** Sets up a selector child of a process: added, and given a source row in its context's matrix. */
    void addSelector (ModulationSourceSelector& selector);
};
} // namespace Corvane
