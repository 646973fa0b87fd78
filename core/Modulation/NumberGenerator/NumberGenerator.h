#pragma once

#include "Modulation/ModulatorWithTriggerBase.h"
#include "Modulation/NumberGenerator/NumberGeneratorSubRateParams.h"
#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/Modulator/NumberGenerator/NumberGenerator.pb.h"

namespace Corvane
{
/** A modulator that outputs a constant, modulatable "Value", or in "Random" mode a new random
    number each time its trigger fires, held until the next (sample and hold). */
class NumberGenerator
    : public StorableServerObject<ZubiProtocolMessage::NumberGenerator, ModulatorWithTriggerBase<NumberGeneratorSubRateParams>, 0>
{
public:
    /** A generator whose trigger source resolves in `context`. */
    explicit NumberGenerator (ModulationContext* context);

    /** A fresh block. */
    ModulatorBaseSubRateParams* createSubRateParams (void* storage) override;
    /** "Number Generator". */
    const char* getModulatorTypeName() const override;
    /** "Num Generator". */
    const char* getDisplayTypeName() const override;
    /** 1000. */
    std::int32_t getFixedCost() const override;
    /** "Value" with its routings, or a new number in every lane that fires. */
    void process (const ModulationSourceData& data, ModulatorBaseSubRateParams& block, const Mask& mask) override;
    /** A lane that starts or retriggers takes a new number (or the value). */
    void onLaneTriggered (const ModulationSourceData& data, NumberGeneratorSubRateParams& block, std::int32_t lane) override;
    /** "Random" decides which of "Value" and "Trigger" is enabled. */
    void childValueChanged (Object* child, std::int32_t changeType) override;

    /** Writes value, random and trigger. */
    void writeToMessage (ZubiProtocolMessage::NumberGenerator& message) override;
    /** Reads value, random and trigger. */
    void readFromMessage (const ZubiProtocolMessage::NumberGenerator& message) override;
    /** Writes into the holder's `number_generator` case. */
    void writeToModulator (ZubiProtocolMessage::Modulator& message) override;
    /** Reads the holder's `number_generator` case (its defaults when absent). */
    void readFromModulator (const ZubiProtocolMessage::Modulator& message) override;

    /** One draw of the sequence: the seed steps on, and its signed reading gives -1 .. <1. */
    static float draw (std::uint32_t& seed) noexcept;

    /** "Value". */
    IntParameter& getValueParameter() noexcept { return value; }
    /** "Random". */
    BoolParameter& getRandomParameter() noexcept { return random; }

private:
    void updateEnablement();
    ModulatorBaseSubRateParams::FloatLanes modulatedValue (const ModulationSourceData& data) const;

    IntParameter value;
    BoolParameter random;
};
} // namespace Corvane
