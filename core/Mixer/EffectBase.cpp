/*
 * Holds the behaviour shared by effects: the two common parameters, their storage in messages and
 * the per-tick transfer of values to the effect slot. updateSlotRequest() drives that transfer and
 * calls the virtual methods in a fixed order, from the enabled state through output gain and
 * wet/dry gains to the algorithm's own values. Derived effects change single steps by overriding
 * them. A common parameter that was not requested still exists as a member but is not a child, and
 * the storage methods skip it.
 */
#include "Mixer/EffectBase.h"

#include "Catalogue/GenericDescriptors.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Catalogue/Mixer/WetDryPercentParameterDescriptor.h"
#include "Mixer/EffectAlgorithmBase.h"
#include "Mixer/EffectAlgorithmManager.h"
#include "Mixer/EffectSlotContext.h"
#include "Mixer/EffectSlotRequest.h"
#include "Storage/ObjectInfo.pb.h"
#include "SubRate/Fx/EffectCommon.pb.h"
#include "Parameter/ModulatedValues.h"

namespace Corvane
{
// The flags are bits: 3 makes both parameters children, 0 neither. A parameter left out is still
// initialised, with value 0, so the getters return a usable object and isEnabled() reads false.
// ServerObject is a virtual base, so the concrete effect class must initialise it itself; the
// initialiser here is ignored for derived objects.
EffectBase::EffectBase (const EffectSlotConfiguration& slotConfiguration, bool bipolar, std::int32_t initialWetDry, std::int32_t flags)
    : ServerObject ("Object"), configuration (slotConfiguration)
{
    auto& enableDescriptor = GenericDescriptors::boolNonModulatable();
    auto& wetDryDescriptor = bipolar ? GenericDescriptors::wetDryBipolar() : GenericDescriptors::wetDryUnipolar();
    if ((flags & withEnable) != 0)
        addParameter (enable, "Enable", &enableDescriptor, Value::makeInt (1), 1);
    else
        enable.initialise ("Effect Enable (unused)", &enableDescriptor, Value::makeInt (0), 1);
    if ((flags & withWetDry) != 0)
        addParameter (wetDry, "Wet/Dry", &wetDryDescriptor, Value::makeInt (initialWetDry), 1);
    else
        wetDry.initialise ("Wet/Dry (unused)", &wetDryDescriptor, Value::makeInt (0), 1);
}

EffectBase::~EffectBase() = default;

// Parentage tells whether the constructor added the parameter, so the flags need not be kept.
bool EffectBase::isChild (const ParameterBase& parameter) const { return parameter.getParentObject() == static_cast<const ServerObject*> (this); }

bool EffectBase::isEnabled() const { return enable.getStoredInt() != 0; }

void EffectBase::appendAdditionalTypes (ZubiProtocolMessage::ObjectInfo& info) const
{
    if (configuration.algorithm == nullptr)
        return;
    if (const auto* additional = configuration.algorithm->getAdditionalTypeName())
        info.add_additional_type (additional);
    // The algorithm's own name comes last, after the optional additional one.
    info.add_additional_type (configuration.algorithm->getName());
}

bool EffectBase::isEnabledForVoices (const ModulationSourceData*) const { return isEnabled(); }

void EffectBase::updateAudioRateParams (const ModulationSourceData* voices, EffectBaseAudioRateParams& parameters, EffectDspBase* dsp)
{
    updateAlgorithmParams (voices, parameters, dsp);
}

void EffectBase::updateAlgorithmParams (const ModulationSourceData*, EffectBaseAudioRateParams&, EffectDspBase*) {}

ProductContext* EffectBase::getProduct() const { return configuration.getProduct(); }

double EffectBase::getOutputGain (const ModulationSourceData*) const { return 1.0; }

void EffectBase::updateSlotRequest (const ModulationSourceData* voices, EffectSlotRequest& request, const EffectSlotContext& slot, bool active,
                                    std::int32_t engineTick)
{
    const auto& algorithm = configuration.algorithm != nullptr ? *configuration.algorithm : EffectAlgorithmManager::getInstance().getAlgorithm (0);
    const auto index = algorithm.getRegistryIndex();
    // The request must hold this algorithm's block before the calls below dereference
    // request.parameters and write values into it.
    request.holdParametersOf (algorithm);
    request.serial = engineTick;

    const bool enabled = active && isEnabledForVoices (voices);
    // Counts only flips, on or off: enabled states of off, on, on, off over four ticks add 2 when
    // the request starts disabled.
    if (enabled != request.enabled)
        ++request.changeCount;
    request.enabled = enabled;

    request.outputGain = getOutputGain (voices);
    fillWetDryParams (voices, *request.parameters);
    // The DSP is passed on only when the slot already runs this algorithm; during a type change it
    // may still hold another class. Overrides therefore have to accept a null DSP. While disabled,
    // only the gains are refreshed and the algorithm's values stay as they were.
    if (enabled)
        updateAudioRateParams (voices, *request.parameters, slot.getAlgorithmIndex() == index ? slot.getDsp() : nullptr);
}

void EffectBase::switchOffAsync()
{
    if (isChild (enable))
        enable.setValueAsync (Value::makeInt (0), 2);
}

void EffectBase::writeToEffectCommon (ZubiProtocolMessage::EffectCommon& message) const
{
    if (isChild (enable))
        enable.writeToBoolParameterMessage (*message.mutable_enable());
    if (isChild (wetDry))
        wetDry.writeToFloatParameterMessage (*message.mutable_wet_dry_signed_percent());
}

void EffectBase::readFromEffectCommon (const ZubiProtocolMessage::EffectCommon& message)
{
    // Absent fields read as their default messages: the member then reads 0 without routings.
    if (isChild (enable))
        enable.readFromBoolParameterMessage (message.enable());
    if (isChild (wetDry))
        wetDry.readFromFloatParameterMessage (message.wet_dry_signed_percent());
}

float EffectBase::getWetDryPosition (const ModulationSourceData* voices) const { return ModulatedValues::floats (wetDry, voices, { 1.0f, 1.0f, 1.0f, 1.0f })[0]; }
} // namespace Corvane
