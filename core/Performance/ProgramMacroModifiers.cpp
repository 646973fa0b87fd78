/*
 * Offers a program's macros as parameters to edit and store and as modulation sources to read.
 * Nine fixed macros form three groups (envelope, filter and pitch LFO), and the product decides
 * which groups take part; a list of assignable macros of variable length follows them. Lookup,
 * block update and storing ask the product again, so they match the children added at construction
 * as long as its answers stay the same. Without a product no fixed macro becomes a child or is
 * stored.
 */
#include "Performance/ProgramMacroModifiers.h"

#include "Catalogue/GenericDescriptors.h"
#include "Parameter/Descriptors/PercentTenthsParameterDescriptor.h"
#include "Performance/ProductBase.h"

namespace Corvane
{
namespace
{
// The position is the macro's number, which also picks the entry in `macros`, the group in groupOn
// and the source id, so this order has to match the enumeration.
constexpr const char* macroNames[] { "Attack", "Decay", "Sustain", "Release", "Filter Cutoff", "Filter Resonance", "Filter EG Intensity",
                                     "Pitch LFO Intensity", "Pitch LFO Frequency" };

// The id of the filter envelope intensity macro: no stored source number exists for it.
constexpr std::int32_t unstorableSourceId = 274;

// Relies on the groups being consecutive: numbers up to release are envelope, the next up to
// filterEgIntensity are filter, and the rest are pitch LFO. Macro 5, "Filter Resonance", fails the
// first test and passes the second.
bool groupOn (ProductBase* product, std::int32_t macro)
{
    if (product == nullptr)
        return false;
    if (macro <= ProgramMacroModifiers::release)
        return product->hasEnvelopeMacros();
    if (macro <= ProgramMacroModifiers::filterEgIntensity)
        return product->hasFilterMacros();
    return product->hasPitchLfoMacros();
}
} // namespace

ProgramMacroModifiers::ProgramMacroModifiers() : StorableServerObject ("Macro Modifiers")
{
    auto* product = ProductBase::getInstance();
    auto* descriptor = &GenericDescriptors::percentTenthsSignedModulatable();
    for (std::int32_t i = 0; i < numFixedMacros; ++i)
    {
        auto& macro = macros[static_cast<std::size_t> (i)];
        // A macro of a group that is off is still initialised, so its value can be read, but it
        // does not become a child. Child indices can therefore differ from macro numbers: with
        // just the filter group on, macro 4 is the first child.
        if (groupOn (product, i))
            addParameter (macro, macroNames[i], descriptor, Value::makeInt (0), 1);
        else
            macro.initialise (macroNames[i], descriptor, Value::makeInt (0), 1);
    }
    addChild (&assignable);
}

ProgramMacroModifiers::~ProgramMacroModifiers()
{
    // The list is emptied before it is unlinked itself. It and the fixed macros are members, so
    // they still exist here and are destroyed after this body.
    assignable.removeChildren (0, assignable.getNumChildren(), true);
    removeChildren (0, getNumChildren(), false);
}

bool ProgramMacroModifiers::hasMacro (Macro macro) const
{
    // Goes by the parent link made at construction, without asking the product again.
    return macros[static_cast<std::size_t> (macro)].getParentObject() == this;
}

ModulationSource* ProgramMacroModifiers::findMacroSource (std::int32_t id) const
{
    auto* product = ProductBase::getInstance();
    // The fixed ids run on from 268, so 274 is macro 6. It is refused as a source, although its
    // value is updated and stored with the filter group.
    if (product == nullptr || id == unstorableSourceId)
        return nullptr;

    if (id >= firstFixedSourceId && id < firstFixedSourceId + numFixedMacros)
    {
        const auto macro = id - firstFixedSourceId;
        return groupOn (product, macro) ? const_cast<MacroParameterModulationSource*> (&macros[static_cast<std::size_t> (macro)]) : nullptr;
    }

    // The product can hold back the start of the list. With a first source of 2 and 5 macros,
    // offsets 2 to 4 are found while 0 and 1 give null, because the upper bound still counts from
    // the start of the list.
    const auto first = AssignableList::firstSourceId + product->getFirstAssignableMacroSource();
    if (id >= first && id < AssignableList::firstSourceId + assignable.getNumChildren())
        return assignable.getMacro (id - AssignableList::firstSourceId);
    return nullptr;
}

void ProgramMacroModifiers::updateMacroSources (const SoundingVoiceVector* voices)
{
    auto* product = ProductBase::getInstance();
    if (product == nullptr)
        return;

    // Filter, envelope, pitch LFO.
    for (const auto macro : { filterCutoff, filterResonance, filterEgIntensity, attack, decay, sustain, release, pitchLfoIntensity, pitchLfoFrequency })
        if (groupOn (product, macro))
            macros[static_cast<std::size_t> (macro)].updateSubRate (voices);

    assignable.updateSubRate (product->getFirstAssignableMacroSource(), voices);

    // Read after the updates above, so `values` gets this call's results. The pairs hold the
    // current value first and the previous one second. A macro whose group is off was not updated
    // and gives what it already held.
    const auto& frequency = macros[pitchLfoFrequency];
    values.pitchLfoFrequency = frequency.getCurrentValue();
    values.previousPitchLfoFrequency = frequency.getPreviousValue();
    const auto latch = [this] (std::array<float, 2>& pair, Macro macro) {
        pair = { macros[static_cast<std::size_t> (macro)].getCurrentValue(), macros[static_cast<std::size_t> (macro)].getPreviousValue() };
    };
    latch (values.attackTime, attack);
    latch (values.decayTime, decay);
    latch (values.sustainLevel, sustain);
    latch (values.releaseTime, release);
}

void ProgramMacroModifiers::writeToMessage (ZubiProtocolMessage::ProgramMacroModifiers& message)
{
    auto* product = ProductBase::getInstance();
    if (product != nullptr && product->hasEnvelopeMacros())
    {
        macros[attack].writeToFloatParameterMessage (*message.mutable_eg_attack_time_signed_percent());
        macros[decay].writeToFloatParameterMessage (*message.mutable_eg_decay_time_signed_percent());
        macros[sustain].writeToFloatParameterMessage (*message.mutable_eg_sustain_level_signed_percent());
        macros[release].writeToFloatParameterMessage (*message.mutable_eg_release_time_signed_percent());
    }
    if (product != nullptr && product->hasFilterMacros())
    {
        macros[filterCutoff].writeToFloatParameterMessage (*message.mutable_filter_frequency_signed_percent());
        macros[filterResonance].writeToFloatParameterMessage (*message.mutable_filter_resonance_signed_percent());
        macros[filterEgIntensity].writeToFloatParameterMessage (*message.mutable_filter_eg_intensity_signed_percent());
    }
    if (product != nullptr && product->hasPitchLfoMacros())
    {
        macros[pitchLfoFrequency].writeToFloatParameterMessage (*message.mutable_pitch_lfo_frequency_signed_percent());
        macros[pitchLfoIntensity].writeToFloatParameterMessage (*message.mutable_pitch_lfo_intensity_signed_percent());
    }

    for (std::int32_t i = 0; i < assignable.getNumChildren(); ++i)
        if (auto* macro = assignable.getMacro (i))
            macro->writeToMessage (*message.add_assignable());
}

void ProgramMacroModifiers::readFromMessage (const ZubiProtocolMessage::ProgramMacroModifiers& message)
{
    auto* product = ProductBase::getInstance();
    // Stored values of a group that is off are skipped and leave its macros untouched.
    if (product != nullptr && product->hasEnvelopeMacros())
    {
        macros[attack].readFromFloatParameterMessage (message.eg_attack_time_signed_percent());
        macros[decay].readFromFloatParameterMessage (message.eg_decay_time_signed_percent());
        macros[sustain].readFromFloatParameterMessage (message.eg_sustain_level_signed_percent());
        macros[release].readFromFloatParameterMessage (message.eg_release_time_signed_percent());
    }
    if (product != nullptr && product->hasFilterMacros())
    {
        macros[filterCutoff].readFromFloatParameterMessage (message.filter_frequency_signed_percent());
        macros[filterResonance].readFromFloatParameterMessage (message.filter_resonance_signed_percent());
        macros[filterEgIntensity].readFromFloatParameterMessage (message.filter_eg_intensity_signed_percent());
    }
    if (product != nullptr && product->hasPitchLfoMacros())
    {
        macros[pitchLfoIntensity].readFromFloatParameterMessage (message.pitch_lfo_intensity_signed_percent());
        macros[pitchLfoFrequency].readFromFloatParameterMessage (message.pitch_lfo_frequency_signed_percent());
    }

    // The list may end up with a different size than the stored count, so the loop stops at the
    // smaller one: a list of 4 against 6 stored macros reads the first 4.
    assignable.setNumChildren (message.assignable_size());
    for (std::int32_t i = 0; i < std::min (assignable.getNumChildren(), message.assignable_size()); ++i)
        assignable.getMacro (i)->readFromMessage (message.assignable (i));
}
} // namespace Corvane
