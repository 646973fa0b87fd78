#pragma once

#include "Modulation/ModulationProcessor/ModulationProcessBase.h"
#include "Modulation/ModulationSourceSelector.h"
#include "Parameter/IntParameter.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcessSum.pb.h"

namespace Corvane
{
/** Adds a weighted source to the weighted input. */
class ModulationProcessSum : public StorableServerObject<ZubiProtocolMessage::ModulationProcessSum, ModulationProcessBase, 0>
{
public:
    /** A sum whose source resolves in `context`. */
    explicit ModulationProcessSum (ModulationContext* context);
    /** Source amount × source + main amount × input. */
    void process (Lanes& value, const ModulationSourceData& data, ModulationProcessBaseSubRateParams& state, const Mask& mask) override;
    /** Whether the sum source is voice-scoped. */
    bool readsVoiceSource() const override;
    /** Writes the amounts and the source. */
    void writeToMessage (ZubiProtocolMessage::ModulationProcessSum& message) override;
    /** Reads the amounts and the source. */
    void readFromMessage (const ZubiProtocolMessage::ModulationProcessSum& message) override;

    /** "Main Input Amount". */
    IntParameter& getMainAmount() noexcept { return mainAmount; }
    /** "Sum Source". */
    ModulationSourceSelector& getSource() noexcept { return source; }
    /** "Sum Source Amount". */
    IntParameter& getSourceAmount() noexcept { return sourceAmount; }

private:
    IntParameter mainAmount;
    ModulationSourceSelector source;
    IntParameter sourceAmount;
};
} // namespace Corvane
