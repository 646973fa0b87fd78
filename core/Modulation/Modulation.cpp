/*
 * Evaluates a routing four lanes at a time: the source's value times the intensity, the intensity
 * source's value and the caller's scale. The overloads for voices test for null and then pass the
 * voices on as plain modulation source data, so both kinds of data share one calculation. A source
 * id of 0 means Off, and a missing source contributes zero. The rest stores the routing in its
 * protobuf message and finds the context it belongs to.
 */
#include "Modulation/Modulation.h"

#include "Modulation/ModulationContext.h"
#include "Modulation/ModulationMatrix.h"
#include "Modulation/ModulationSourceIds.h"
#include "Parameter/ParameterBase.h"
#include "SubRate/Modulation/Modulation.pb.h"
#include "Voice/SoundingVoiceVector.h"

namespace Corvane
{
namespace
{
ModulationBase* makeModulation (const char* name, ParameterBase& target) { return new Modulation (name, target); }

ModulationSource::Lanes times (ModulationSource::Lanes a, const ModulationSource::Lanes& b) noexcept
{
    for (std::size_t lane = 0; lane < 4; ++lane)
        a[lane] *= b[lane];
    return a;
}
} // namespace

// The base class receives both selectors as raw pointers, built on the target's context. The row
// is added in the body, when the base and its selectors exist; a target without a context gets a
// routing that no matrix lists.
Modulation::Modulation (const char* name, ParameterBase& target)
    : ModulationBase (name, target, new ModulationSourceSelector (target.getModulationContext()),
                      new ModulationSourceSelector (target.getModulationContext(), -1, "Intensity Mod Source"))
{
    if (auto* context = target.getModulationContext())
        context->getModulationMatrix().addRoutingRow (*this);
}

void Modulation::install() noexcept { ModulationBase::setFactory (&makeModulation); }

// Off and unresolved differ here: with id 0 the plain factor applies, while a selected source that
// can't be found gives zeros and so silences the whole routing instead of letting it through at
// full intensity.
Modulation::Lanes Modulation::getIntensity (const ModulationSourceData& data) const
{
    const auto factor = getIntensityImage();
    const Lanes intensity { factor, factor, factor, factor };
    const auto& selector = getIntensityModSourceSelector();
    const auto id = selector.getSourceId();
    if (id == 0)
        return intensity;
    const auto* source = selector.getSource();
    return source != nullptr ? times (intensity, source->getValue (data, modulationSourceOutputIndex (id))) : Lanes {};
}

// With the source Off, `factor` and `output` are left unwritten, so a caller must test the result
// for null before using either.
const ModulationSource* Modulation::resolveForTick (const ModulationSourceData& data, const Lanes& scale, Lanes& factor, std::int32_t& output) const
{
    const auto& selector = getSourceSelector();
    const auto id = selector.getSourceId();
    if (id == 0)
        return nullptr;
    factor = times (getIntensity (data), scale);
    output = modulationSourceOutputIndex (id);
    return selector.getSource();
}

Modulation::Lanes Modulation::getModulationValue (const ModulationSourceData& data, const Lanes& scale) const
{
    // The hottest path of modulation: one pass, the source asked first, no factor kept.
    const auto& selector = getSourceSelector();
    const auto id = selector.getSourceId();
    const auto* source = id != 0 ? selector.getSource() : nullptr;
    if (source == nullptr)
        return {};
    auto value = source->getValue (data, modulationSourceOutputIndex (id));
    const auto intensity = getIntensity (data);
    // For example, a source at 0.5 with intensity 0.4 and scale 1 contributes 0.2 in that lane.
    for (std::size_t lane = 0; lane < 4; ++lane)
        value[lane] *= intensity[lane] * scale[lane];
    return value;
}

ModulationSource::ValuePair Modulation::getModulationValuePair (const ModulationSourceData& data, const Lanes& scale) const
{
    Lanes factor;
    std::int32_t output = 0;
    const auto* source = resolveForTick (data, scale, factor, output);
    if (source == nullptr)
        return {};
    const auto pair = source->getValuePair (data, output);
    // One factor scales both halves, so the companion keeps its proportion to the value.
    return { times (pair.value, factor), times (pair.companion, factor) };
}

bool Modulation::isSourceActive (const ModulationSourceData& data) const
{
    const auto* source = getSourceSelector().getSource();
    return source != nullptr && source->isActive (data);
}

Float4 Modulation::getModulationValue (const ParameterBase&, const ModulationSourceData& data, const Float4& scales) const
{
    return getModulationValue (data, scales);
}

Float4 Modulation::getModulationValue (const ParameterBase&, const SoundingVoiceVector* voices, const Float4& scales) const
{
    return voices != nullptr ? getModulationValue (static_cast<const ModulationSourceData&> (*voices), scales) : Float4 {};
}

void Modulation::addModulationValue (const ParameterBase& target, const ModulationSourceData& data, Float4& sum) const
{
    const auto& selector = getSourceSelector();
    const auto id = selector.getSourceId();
    const auto* source = id != 0 ? selector.getSource() : nullptr;
    if (source == nullptr)
        return;
    // The shortcut depends on the factor being equal in all four lanes, which only holds while no
    // intensity source is selected.
    if (getIntensityModSourceSelector().getSourceId() == 0)
    {
        // Without an intensity source the factor is one number: the source scales and adds it.
        source->addScaledValue (data, modulationSourceOutputIndex (id), getIntensityImage(), sum);
        return;
    }
    // An intensity source can give each lane its own factor, so a single number no longer
    // suffices.
    ModulationBase::addModulationValue (target, data, sum);
}

void Modulation::addModulationValue (const ParameterBase& target, const SoundingVoiceVector* voices, Float4& sum) const
{
    if (voices != nullptr)
        addModulationValue (target, static_cast<const ModulationSourceData&> (*voices), sum);
}

// This is the raw output: neither the intensity nor its source is applied.
Float4 Modulation::getSourceOutput (const SoundingVoiceVector* voices) const
{
    const auto id = getSourceSelector().getSourceId();
    const auto* source = getSourceSelector().getSource();
    return voices != nullptr && source != nullptr ? source->getValue (*voices, modulationSourceOutputIndex (id)) : Float4 {};
}

bool Modulation::isSourceActive (const SoundingVoiceVector* voices) const
{
    return voices != nullptr && isSourceActive (static_cast<const ModulationSourceData&> (*voices));
}

void Modulation::writeToMessage (ZubiProtocolMessage::Modulation& message) const
{
    getSourceSelector().writeSource (*message.mutable_source());
    // The output index is stored twice, inside the source message and beside it. This copy is
    // taken from the message just filled, so `writeSource` has to run first.
    message.set_source_output_index (message.source().output_index());
    getIntensityParameter().getValueForStorage().toMessage (*message.mutable_intensity());
}

void Modulation::readFromMessage (const ZubiProtocolMessage::Modulation& message)
{
    getSourceSelector().readSource (message.source(), message.source_output_index());
    readIntensity (message);
}

// `writeToMessage` doesn't store the intensity source, so saving a complete routing takes both
// calls.
void Modulation::writeIntensityModSource (ZubiProtocolMessage::Modulation& message) const
{
    getIntensityModSourceSelector().writeSource (*message.mutable_intensity_mod_source());
    message.set_intensity_mod_source_output_index (message.intensity_mod_source().output_index());
}

void Modulation::readIntensityModSource (const ZubiProtocolMessage::Modulation& message)
{
    getIntensityModSourceSelector().readSource (message.intensity_mod_source(), message.intensity_mod_source_output_index());
}

// Finds the innermost context that owns either source. If the intensity source belongs to an inner
// context and the main source to an outer one, the inner one wins, since the walk stops at the
// first match.
ModulationContext* Modulation::getRoutingScope() const
{
    auto* context = getSourceSelector().getContext();
    const auto sourceId = getSourceSelector().getSourceId();
    const auto intensityId = getIntensityModSourceSelector().getSourceId();
    // The outermost context is accepted without owning anything, which covers sources no context
    // owns, such as the built-in ones. Null therefore only results when the selector has no
    // context at all.
    for (; context != nullptr; context = context->getParent())
        if (context->getParent() == nullptr || context->findOwnSource (sourceId) != nullptr || context->findOwnSource (intensityId) != nullptr)
            return context;
    return nullptr;
}
} // namespace Corvane
