/*
 * Fills a modulator's output either with a constant plus its routings or with random numbers held
 * between triggers. The random switch chooses the path in process and onLaneTriggered, and
 * updateEnablement mirrors that choice by enabling either the value or the trigger. Random draws
 * step a seed kept in the block, so the lanes of one block take successive numbers from a single
 * sequence.
 */
#include "Modulation/NumberGenerator/NumberGenerator.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/ModulatorDescriptors.h"
#include "Modulation/Modulation.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"
#include "SubRate/Components/Modulator/Modulator.pb.h"

#include <algorithm>
#include <new>

namespace Corvane
{
NumberGenerator::NumberGenerator (ModulationContext* context) : StorableServerObject ("Number Generator", 1, context, false)
{
    addParameter (value, "Value", &ModulatorDescriptors::numberGeneratorValue(), Value::makeInt (0), 1);
    addParameter (random, "Random", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
    // Brings the enabled states in line with the initial switch, before a change has been
    // reported.
    updateEnablement();
}

ModulatorBaseSubRateParams* NumberGenerator::createSubRateParams (void* storage) { return ModulatorBaseSubRateParams::createIn<NumberGeneratorSubRateParams> (storage); }
const char* NumberGenerator::getModulatorTypeName() const { return "Number Generator"; }
const char* NumberGenerator::getDisplayTypeName() const { return "Num Generator"; }
std::int32_t NumberGenerator::getFixedCost() const { return 1000; }

float NumberGenerator::draw (std::uint32_t& seed) noexcept
{
    // The stepped seed is written back to the caller; without that, the following draw would
    // repeat this number.
    seed = ModulatorBaseSubRateParams::nextRandom (seed);
    return ModulatorBaseSubRateParams::toBipolar (seed);
}

ModulatorBaseSubRateParams::FloatLanes NumberGenerator::modulatedValue (const ModulationSourceData& data) const
{
    const auto image = value.getImage();
    ModulatorBaseSubRateParams::FloatLanes result { image, image, image, image };
    constexpr ModulatorBaseSubRateParams::FloatLanes unity { 1.0f, 1.0f, 1.0f, 1.0f };
    for (std::int32_t i = 0; i < value.getNumChildren(); ++i)
        if (const auto* routing = dynamic_cast<const Modulation*> (value.getRouting (i)))
        {
            const auto amount = routing->getModulationValue (data, unity);
            for (std::size_t lane = 0; lane < 4; ++lane)
                result[lane] += amount[lane];
        }
    // Clamping comes after the summing, so opposite routings can cancel: 0.8 + 0.5 - 0.4 gives
    // 0.9, where clamping after each addition would give 0.6.
    for (auto& lane : result)
        lane = std::clamp (lane, -1.0f, 1.0f);
    return result;
}

void NumberGenerator::process (const ModulationSourceData& data, ModulatorBaseSubRateParams& block, const Mask& mask)
{
    auto& rows = static_cast<NumberGeneratorSubRateParams&> (block);
    auto& output = rows.outputs[0];
    // The constant path overwrites the four lanes whatever the mask says and leaves the trigger
    // rows as they stand.
    if (! random.getStoredValue())
    {
        output.value = modulatedValue (data);
        output.companion = {};
        return;
    }
    const auto fired = getTrigger().detectTriggers (data, rows, mask);
    for (std::size_t lane = 0; lane < 4; ++lane)
    {
        // Lanes skipped here keep their last number, which is what makes the hold.
        if (mask[lane] == 0 || fired[lane] == 0)
            continue;
        rows.triggeredLanes[lane] = allOnes;
        output.value[lane] = draw (rows.sharedSeed);
        output.companion[lane] = 0.0f;
    }
}

void NumberGenerator::onLaneTriggered (const ModulationSourceData& data, NumberGeneratorSubRateParams& block, std::int32_t lane)
{
    const auto i = static_cast<std::size_t> (lane);
    block.triggeredLanes[i] = allOnes;
    // Gives the lane its output at the start itself, so in random mode it does not have to wait
    // for a crossing in process.
    block.outputs[0].value[i] = random.getStoredValue() ? draw (block.sharedSeed) : modulatedValue (data)[i];
    block.outputs[0].companion[i] = 0.0f;
}

void NumberGenerator::updateEnablement()
{
    const bool isRandom = random.getStoredValue();
    value.setEnabled (! isRandom);
    getTrigger().setEnabled (isRandom);
}

void NumberGenerator::childValueChanged (Object* child, std::int32_t changeType)
{
    // The enabled states are switched before the base call, so code run from there sees them
    // settled.
    if (child == &random)
        updateEnablement();
    StorableServerObject::childValueChanged (child, changeType);
}

void NumberGenerator::writeToMessage (ZubiProtocolMessage::NumberGenerator& message)
{
    value.writeToFloatParameterMessage (*message.mutable_value_percent());
    random.writeToBoolParameterMessage (*message.mutable_random());
    getTrigger().writeToMessage (*message.mutable_trigger());
}

void NumberGenerator::readFromMessage (const ZubiProtocolMessage::NumberGenerator& message)
{
    value.readFromFloatParameterMessage (message.value_percent());
    random.readFromBoolParameterMessage (message.random());
    // An absent trigger field arrives as the default instance, which ModulatorTrigger reads as
    // enabled.
    getTrigger().readFromMessage (message.trigger());
}

void NumberGenerator::writeToModulator (ZubiProtocolMessage::Modulator& message) { writeToMessage (*message.mutable_number_generator()); }

void NumberGenerator::readFromModulator (const ZubiProtocolMessage::Modulator& message) { readFromMessage (message.number_generator()); }

} // namespace Corvane
