#pragma once

#include "Modulation/Modulation.h"
#include "Parameter/DynamicSizeObjectGroupBase.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Modulation/BuiltInModulation.pb.h"

#include <cstdint>

namespace Corvane
{
class ModulationContext;
class ModulationIntensityParameterDescriptor;

/** A modulation that a voice component owns itself instead of taking it from the patch's
    matrix: a source of one kind, an intensity and a list of intensity modulations that add to
    the intensity per lane. It is also a row of the modulation matrix, so that it is shown and
    edited there. */
class BuiltInModulation : public StorableServerObject<ZubiProtocolMessage::BuiltInModulation, ModulationBase, 1>
{
public:
    /** A source and intensity that modulate the intensity of the owning built-in modulation. */
    class SimpleIntensityModulation : public Modulation
    {
    public:
        /** An intensity modulation aimed at the owner's target, from the context's general list. */
        SimpleIntensityModulation (const char* name, ParameterBase& target);
    };

    /** The intensity modulations, named by index, without a fixed maximum. */
    class SimpleIntensityModulationList : public DynamicSizeObjectGroupBase
    {
    public:
        /** An empty list of `owner`. */
        explicit SimpleIntensityModulationList (BuiltInModulation& owner);
        /** Deletes the entries without undo. */
        ~SimpleIntensityModulationList() override;
        /** 0: no fixed maximum. */
        std::int32_t getMaxNumChildren() const override { return 0; }
        /** A new entry aimed at the owner's target. */
        ServerObject* createChild (std::int32_t index) override;
        /** The entry at an index, or null. */
        SimpleIntensityModulation* getEntry (std::int32_t index) const;

    private:
        BuiltInModulation& owner;
    };

    /** Four float lanes. */
    using Lanes = ModulationSource::Lanes;

    /** A modulation of `target` whose source comes from the target context's sources of `sourceKind`
        (2: LFOs, 1: envelopes, 3: key tracks); registers itself in the context's matrix. */
    BuiltInModulation (const char* name, ParameterBase& target, std::int32_t sourceKind);
    /** Detaches the list. */
    ~BuiltInModulation() override;

    /** Intensity (normalised) plus the sum of the intensity modulations, per lane. */
    virtual Lanes getIntensity4 (const SoundingVoiceVector* voices) const;
    /** The sum of the intensity modulations' values per lane; 0 for an empty list. */
    Lanes sumIntensityModulations (const SoundingVoiceVector* voices) const;
    /** Source x intensity x scale per lane (0 without a source or voices). */
    Float4 getModulationValue (const ParameterBase& target, const SoundingVoiceVector* voices, const Float4& scales) const override;
    /** The value and its depth (the source's companion output), both times intensity x scale. */
    ModulationSource::ValuePair getValueAndDepth (const SoundingVoiceVector* voices, const Float4& scales) const;
    /** The source's output per lane. */
    Float4 getSourceOutput (const SoundingVoiceVector* voices) const override;
    /** Whether the source resolves and is active. */
    bool isSourceActive (const SoundingVoiceVector* voices) const override;
    /** 0 without a source, else 200 + 200 per intensity modulation. */
    std::int32_t getCostUnits() const;

    /** Writes the modulation and each intensity modulation in list order. */
    void writeToMessage (ZubiProtocolMessage::BuiltInModulation& message) override;
    /** Reads the modulation and resizes the list to the stored count. */
    void readFromMessage (const ZubiProtocolMessage::BuiltInModulation& message) override;
    /** Source and intensity (the source's stored type and output). */
    void writeToMessage (ZubiProtocolMessage::Modulation& message) const override;
    /** Reads source and intensity. */
    void readFromMessage (const ZubiProtocolMessage::Modulation& message) override;

    /** "Source". */
    ModulationSourceSelector& getSourceSelector() const noexcept { return static_cast<ModulationSourceSelector&> (getSourceParameter()); }
    /** "Intensity Modulations". */
    SimpleIntensityModulationList& getIntensityModulations() noexcept { return intensityModulations; }
    /** The intensity descriptor (the target's modulation intensity descriptor), or null. */
    const ModulationIntensityParameterDescriptor* getIntensityDescriptor() const;

private:
    SimpleIntensityModulationList intensityModulations;
};
} // namespace Corvane
