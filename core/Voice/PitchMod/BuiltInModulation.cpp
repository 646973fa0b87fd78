#include "Voice/PitchMod/BuiltInModulation.h"

#include "Modulation/ModulationContext.h"
#include "Modulation/ModulationMatrix.h"
#include "Modulation/ModulationSourceIds.h"
#include "Parameter/Descriptors/ModulationIntensityParameterDescriptor.h"
#include "Parameter/ParameterBase.h"
#include "Voice/SoundingVoiceVector.h"

namespace Corvane
{
BuiltInModulation::SimpleIntensityModulation::SimpleIntensityModulation (const char* name, ParameterBase& target) : Modulation (name, target) {}

//==============================================================================
BuiltInModulation::SimpleIntensityModulationList::SimpleIntensityModulationList (BuiltInModulation& o)
    : DynamicSizeObjectGroupBase ("Intensity Modulations"), owner (o)
{
}

BuiltInModulation::SimpleIntensityModulationList::~SimpleIntensityModulationList() { removeChildrenInternal (0, getNumChildren(), true); }

ServerObject* BuiltInModulation::SimpleIntensityModulationList::createChild (std::int32_t index)
{
    return new SimpleIntensityModulation (getChildNameForIndex (index), owner.getTarget());
}

BuiltInModulation::SimpleIntensityModulation* BuiltInModulation::SimpleIntensityModulationList::getEntry (std::int32_t index) const
{
    return dynamic_cast<SimpleIntensityModulation*> (getChild (index));
}

//==============================================================================
BuiltInModulation::BuiltInModulation (const char* name, ParameterBase& target, std::int32_t sourceKind)
    : StorableServerObject (name, target, new ModulationSourceSelector (target.getModulationContext(), sourceKind)),
      intensityModulations (*this)
{
    addChild (&intensityModulations);
    if (auto* context = target.getModulationContext())
        context->getModulationMatrix().addBuiltInRoutingRow (*this, target, *context);
}

BuiltInModulation::~BuiltInModulation()
{
    intensityModulations.removeChildrenInternal (0, intensityModulations.getNumChildren(), true);
    // The list is a member: detach it before the base deletes its own parameters.
    removeChildrenInternal (getNumChildren() - 1, 1, false);
}

const ModulationIntensityParameterDescriptor* BuiltInModulation::getIntensityDescriptor() const
{
    return dynamic_cast<const ModulationIntensityParameterDescriptor*> (getIntensityParameter().getParameterDescriptor());
}

BuiltInModulation::Lanes BuiltInModulation::sumIntensityModulations (const SoundingVoiceVector* voices) const
{
    Lanes sum {};
    if (voices == nullptr)
        return sum;
    constexpr Lanes unit { 1.0f, 1.0f, 1.0f, 1.0f };
    const auto count = intensityModulations.getNumChildren();
    for (std::int32_t i = 0; i < count; ++i)
        if (const auto* entry = intensityModulations.getEntry (i))
        {
            const auto value = entry->getModulationValue (static_cast<const ModulationSourceData&> (*voices), unit);
            for (std::size_t lane = 0; lane < 4; ++lane)
                sum[lane] += value[lane];
        }
    return sum;
}

BuiltInModulation::Lanes BuiltInModulation::getIntensity4 (const SoundingVoiceVector* voices) const
{
    auto result = sumIntensityModulations (voices);
    for (auto& lane : result)
        lane += getIntensityImage();
    return result;
}

ModulationSource::ValuePair BuiltInModulation::getValueAndDepth (const SoundingVoiceVector* voices, const Float4& scales) const
{
    const auto id = getSourceSelector().getSourceId();
    const auto* source = getSourceSelector().getSource();
    if (voices == nullptr || id == 0 || source == nullptr)
        return {};
    const auto pair = source->getValuePair (*voices, modulationSourceOutputIndex (id));
    const auto intensity = getIntensity4 (voices);
    ModulationSource::ValuePair result;
    for (std::size_t lane = 0; lane < 4; ++lane)
    {
        const auto factor = intensity[lane] * scales[lane];
        result.value[lane] = pair.value[lane] * factor;
        result.companion[lane] = pair.companion[lane] * factor;
    }
    return result;
}

Float4 BuiltInModulation::getModulationValue (const ParameterBase&, const SoundingVoiceVector* voices, const Float4& scales) const
{
    return getValueAndDepth (voices, scales).value;
}

Float4 BuiltInModulation::getSourceOutput (const SoundingVoiceVector* voices) const
{
    const auto id = getSourceSelector().getSourceId();
    const auto* source = getSourceSelector().getSource();
    return voices != nullptr && id != 0 && source != nullptr ? source->getValue (*voices, modulationSourceOutputIndex (id)) : Float4 {};
}

bool BuiltInModulation::isSourceActive (const SoundingVoiceVector* voices) const
{
    const auto* source = getSourceSelector().getSource();
    return voices != nullptr && getSourceSelector().getSourceId() != 0 && source != nullptr && source->isActive (*voices);
}

std::int32_t BuiltInModulation::getCostUnits() const
{
    return getSourceId() == 0 ? 0 : 200 + 200 * intensityModulations.getNumChildren();
}

void BuiltInModulation::writeToMessage (ZubiProtocolMessage::Modulation& message) const
{
    getSourceSelector().writeSource (*message.mutable_source());
    message.set_source_output_index (message.source().output_index());
    getIntensityParameter().getValueForStorage().toMessage (*message.mutable_intensity());
}

void BuiltInModulation::readFromMessage (const ZubiProtocolMessage::Modulation& message)
{
    getSourceSelector().readSource (message.source(), message.source_output_index());
    readIntensity (message);
}

void BuiltInModulation::writeToMessage (ZubiProtocolMessage::BuiltInModulation& message)
{
    writeToMessage (*message.mutable_modulation());
    auto& list = *message.mutable_intensity_modulation();
    list.clear_modulation();
    const auto count = intensityModulations.getNumChildren();
    for (std::int32_t i = 0; i < count; ++i)
        if (const auto* entry = intensityModulations.getEntry (i))
            entry->writeToMessage (*list.add_modulation());
}

void BuiltInModulation::readFromMessage (const ZubiProtocolMessage::BuiltInModulation& message)
{
    readFromMessage (message.modulation());
    const auto& list = message.intensity_modulation();
    intensityModulations.setNumChildren (list.modulation_size());
    for (std::int32_t i = 0; i < list.modulation_size(); ++i)
        if (auto* entry = intensityModulations.getEntry (i))
            entry->readFromMessage (list.modulation (i));
}

} // namespace Corvane
