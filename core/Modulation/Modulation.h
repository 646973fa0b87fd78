#pragma once

#include "Modulation/ModulationSource.h"
#include "Modulation/ModulationSourceSelector.h"
#include "Parameter/ModulationBase.h"

namespace Corvane
{
class ModulationContext;

/** A user routing: a source, an intensity in the target's units, an optional source that
    scales the intensity, and a note. Both sources are selectors of the target's modulation
    context; the routing is stored with the sources' stored types and outputs. */
class Modulation : public ModulationBase
{
public:
    /** Four float lanes. */
    using Lanes = ModulationSource::Lanes;

    /** A routing aimed at `target`, in the target's modulation context; the name must outlive it. */
    Modulation (const char* name, ParameterBase& target);

    /** Makes parameters create these routings. */
    static void install() noexcept;

    /** The contribution for four lanes: source x intensity x scale, zero when the source is Off
        or resolves to nothing. */
    Lanes getModulationValue (const ModulationSourceData& data, const Lanes& scale) const;
    /** The same for a value and its companion. */
    ModulationSource::ValuePair getModulationValuePair (const ModulationSourceData& data, const Lanes& scale) const;
    using ModulationBase::getIntensity;
    /** The intensity factor, times the intensity source's value when one is selected (zero when
        it resolves to nothing). */
    Lanes getIntensity (const ModulationSourceData& data) const;
    /** Whether the source resolves and is active for the data. */
    bool isSourceActive (const ModulationSourceData& data) const;

    /** The contribution for any data: voices or, in common scope, a channel's state. */
    Float4 getModulationValue (const ParameterBase& target, const ModulationSourceData& data, const Float4& scales) const override;
    /** The contribution for the voices (zero without voices). */
    Float4 getModulationValue (const ParameterBase& target, const SoundingVoiceVector* voices, const Float4& scales) const override;
    /** Adds the contribution at unit scale for any data; a source that is the same in every lane
        adds it without building the four lanes. */
    void addModulationValue (const ParameterBase& target, const ModulationSourceData& data, Float4& sum) const override;
    /** The same for the voices (nothing without voices). */
    void addModulationValue (const ParameterBase& target, const SoundingVoiceVector* voices, Float4& sum) const override;
    /** The source's value for the voices. */
    Float4 getSourceOutput (const SoundingVoiceVector* voices) const override;
    /** Whether the source resolves and is active for the voices. */
    bool isSourceActive (const SoundingVoiceVector* voices) const override;

    /** Writes the source's stored type and output and the intensity. */
    void writeToMessage (ZubiProtocolMessage::Modulation& message) const override;
    /** Reads the source (`source_output_index` as the fallback output) and the intensity. */
    void readFromMessage (const ZubiProtocolMessage::Modulation& message) override;
    /** Writes the intensity source's stored type and output. */
    void writeIntensityModSource (ZubiProtocolMessage::Modulation& message) const override;
    /** Reads the intensity source (`intensity_mod_source_output_index` as the fallback). */
    void readIntensityModSource (const ZubiProtocolMessage::Modulation& message) override;

    /** The context the routing belongs to: outward from its own context, the first that owns
        the source or the intensity source, or the outermost. */
    ModulationContext* getRoutingScope() const;

    /** The "Source" selector. */
    ModulationSourceSelector& getSourceSelector() const noexcept { return static_cast<ModulationSourceSelector&> (getSourceParameter()); }
    /** The "Intensity Mod Source" selector. */
    ModulationSourceSelector& getIntensityModSourceSelector() const noexcept
    {
        return static_cast<ModulationSourceSelector&> (getIntensityModSourceParameter());
    }

private:
    // The source of a non-Off routing with its intensity x scale and output; null otherwise.
    const ModulationSource* resolveForTick (const ModulationSourceData& data, const Lanes& scale, Lanes& factor, std::int32_t& output) const;
};

} // namespace Corvane
