#pragma once

#include "Modulation/ModulationProcessor/ModulationProcessBase.h"

#include "Parameter/IntParameter.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcessQuantize.pb.h"

namespace Corvane
{
/** Rounds the input to N steps each side of zero. */
class ModulationProcessQuantize : public StorableServerObject<ZubiProtocolMessage::ModulationProcessQuantize, ModulationProcessBase, 0>
{
public:
    /** Two steps. */
    ModulationProcessQuantize();
    /** trunc (x × (N + 1)) clamped to -N..N, over N. */
    void process (Lanes& value, const ModulationSourceData& data, ModulationProcessBaseSubRateParams& state, const Mask& mask) override;
    /** Writes the steps. */
    void writeToMessage (ZubiProtocolMessage::ModulationProcessQuantize& message) override;
    /** Reads the steps, clipped to 1..32. */
    void readFromMessage (const ZubiProtocolMessage::ModulationProcessQuantize& message) override;

    /** "Steps". */
    IntParameter& getSteps() noexcept { return steps; }

private:
    IntParameter steps;
};
} // namespace Corvane
