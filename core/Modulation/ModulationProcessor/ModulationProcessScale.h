#pragma once

#include "Modulation/ModulationProcessor/ModulationProcessBase.h"
#include "Modulation/ModulationSourceSelector.h"
#include "Parameter/IntParameter.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcessScale.pb.h"

namespace Corvane
{
/** Multiplies the input by a factor that a source modulates. */
class ModulationProcessScale : public StorableServerObject<ZubiProtocolMessage::ModulationProcessScale, ModulationProcessBase, 0>
{
public:
    /** A scale whose source resolves in `context`. */
    explicit ModulationProcessScale (ModulationContext* context);
    /** (source amount × source + main amount) × input. */
    void process (Lanes& value, const ModulationSourceData& data, ModulationProcessBaseSubRateParams& state, const Mask& mask) override;
    /** Whether the scale source is voice-scoped. */
    bool readsVoiceSource() const override;
    /** Writes the amounts and the source. */
    void writeToMessage (ZubiProtocolMessage::ModulationProcessScale& message) override;
    /** Reads the amounts and the source. */
    void readFromMessage (const ZubiProtocolMessage::ModulationProcessScale& message) override;

    /** "Main Input Amount". */
    IntParameter& getMainAmount() noexcept { return mainAmount; }
    /** "Scale Source". */
    ModulationSourceSelector& getSource() noexcept { return source; }
    /** "Scale Source Amount". */
    IntParameter& getSourceAmount() noexcept { return sourceAmount; }

private:
    IntParameter mainAmount;
    ModulationSourceSelector source;
    IntParameter sourceAmount;
};
} // namespace Corvane
