#pragma once

#include "Object/ServerObject.h"
#include "Parameter/Descriptors/FourLaneApproximations.h"

namespace ZubiProtocolMessage
{
class Modulation;
}

namespace Corvane
{
class ModulationSourceData;
class ParameterBase;
class SoundingVoiceVector;

/** One modulation routing: "Source" (the source id) and "Intensity" (in the target's intensity
    descriptor). A parameter's own routings, its children, add "Intensity Mod Source" and "Notes";
    the built-in routings of voice components have only the two. Sources are resolved by the
    modulation subsystem, which overrides `getSourceOutput` and `isSourceActive`; the routing
    itself only scales what they give.

    The modulation core (core/Modulation) derives the real routings from it, with source
    selectors for the two sources, and installs their factory. */
class ModulationBase : public ServerObject
{
public:
    /** Makes the routings that parameters create. */
    using Factory = ModulationBase* (*) (const char* name, ParameterBase& target);

    /** Makes a parameter's routing aimed at `target`, with all four children; the name text must
        outlive it. */
    ModulationBase (const char* name, ParameterBase& target);
    /** Deletes the routing's own parameters. */
    ~ModulationBase() override;

    /** The routing's contribution per voice lane: 0 without a source, otherwise the source's
        output times the intensity image times the lane's scale. */
    virtual Float4 getModulationValue (const ParameterBase& target, const SoundingVoiceVector* voices, const Float4& scales) const;
    /** The routing's contribution per lane for any modulation data: a voice vector or, in common
        scope, a channel's state. 0 here, until a modulation context resolves sources. */
    virtual Float4 getModulationValue (const ParameterBase& target, const ModulationSourceData& data, const Float4& scales) const;
    /** Adds the contribution at unit scale to `sum` lane by lane, as a target sums its routings. */
    virtual void addModulationValue (const ParameterBase& target, const SoundingVoiceVector* voices, Float4& sum) const;
    /** The same for any modulation data. */
    virtual void addModulationValue (const ParameterBase& target, const ModulationSourceData& data, Float4& sum) const;
    /** The source's output per voice lane; 0 until a modulation context resolves sources. */
    virtual Float4 getSourceOutput (const SoundingVoiceVector* voices) const;
    /** True when the source is active for the voices; here, when a source is selected. */
    virtual bool isSourceActive (const SoundingVoiceVector* voices) const;

    /** Writes source, source output index and intensity. */
    virtual void writeToMessage (ZubiProtocolMessage::Modulation& message) const;
    /** Reads source, source output index and intensity (`readIntensity`). */
    virtual void readFromMessage (const ZubiProtocolMessage::Modulation& message);
    /** Writes the intensity modulation source with its output index. */
    virtual void writeIntensityModSource (ZubiProtocolMessage::Modulation& message) const;
    /** Reads the intensity modulation source with its output index. */
    virtual void readIntensityModSource (const ZubiProtocolMessage::Modulation& message);
    /** Writes the whole routing: source, intensity and, where the routing has them, intensity
        modulation source and notes. */
    void writeRouting (ZubiProtocolMessage::Modulation& message) const;
    /** Reads the whole routing as `writeRouting` wrote it. */
    void readRouting (const ZubiProtocolMessage::Modulation& message);

    /** "Modulation", the stored message's name. */
    const char* getTypeName() const override;
    /** True: a routing is stored, copied and pasted on its own. */
    bool isStorable() const override;
    /** The whole routing as one serialised message, which a deletion keeps for its undo. */
    bool writeToBuffer (std::string& bytes) override;
    /** Reads the whole routing from one serialised message, as a recall; false (nothing told)
        when it does not parse. */
    bool readFromBuffer (const std::string& bytes) override;
    /** Writes the whole routing as one record. */
    void writeToStream (CodedStreamOutput& output) override;
    /** Reads the whole routing from one record, as a recall; false when it does not read. */
    bool readFromStream (CodedStreamInput& input) override;
    /** The text form of the routing's message. */
    std::string getDebugString() const override;

    /** A new routing from the installed factory, or a plain one when none is installed. */
    static ModulationBase* create (const char* name, ParameterBase& target);
    /** Installs the factory of the routings that parameters create (null: plain routings). */
    static void setFactory (Factory factory) noexcept;

    /** Takes the target's new intensity descriptor and recomputes the intensity image. */
    void targetDescriptorChanged();

    /** The selected source id (0: none). */
    std::int32_t getSourceId() const;
    /** The id of the source that modulates the intensity (0: none, and for a routing without
        "Intensity Mod Source"). */
    std::int32_t getIntensityModSourceId() const;
    /** The intensity in the target's intensity units. */
    std::int32_t getIntensity() const;
    /** The intensity in the target's normalised modulation domain. */
    float getIntensityImage() const noexcept { return intensityImage; }

    /** The "Source" parameter. */
    ParameterBase& getSourceParameter() const noexcept { return *source; }
    /** The "Intensity" parameter. */
    ParameterBase& getIntensityParameter() const noexcept { return *intensity; }
    /** Whether the routing has "Intensity Mod Source" and "Notes": a parameter's routing has. */
    bool hasIntensityModSourceAndNotes() const noexcept { return intensityModSource != nullptr; }
    /** The "Intensity Mod Source" parameter of a routing that has one. */
    ParameterBase& getIntensityModSourceParameter() const noexcept { return *intensityModSource; }
    /** The "Notes" parameter of a routing that has one. */
    ParameterBase& getNotesParameter() const noexcept { return *notes; }

    /** The target parameter. */
    ParameterBase& getTarget() const noexcept { return target; }

    /** "" : a routing has no dynamic children. */
    const char* getChildTypeName() const override;
    /** Recomputes the intensity image when the intensity changes. */
    void childValueChanged (Object* child, std::int32_t changeType) override;

protected:
    /** Reads the intensity in the kind of value its descriptor stores (the kind the descriptor
        stores an integer 0 as), whatever kind the message holds; an absent intensity reads as
        an empty value of that kind. */
    void readIntensity (const ZubiProtocolMessage::Modulation& message);

    /** Makes a parameter's routing whose "Source" and "Intensity Mod Source" are the given
        parameters, which the routing takes over and initialises. */
    ModulationBase (const char* name, ParameterBase& target, ParameterBase* sourceParameter, ParameterBase* intensityModSourceParameter);
    /** Makes a built-in routing, with "Source" (the given parameter, taken over and initialised)
        and "Intensity" alone. */
    ModulationBase (const char* name, ParameterBase& target, ParameterBase* sourceParameter);

private:
    void recallFrom (const ZubiProtocolMessage::Modulation& message);
    void refreshIntensityImage();

    ParameterBase& target;
    ParameterBase* source;
    ParameterBase* intensity;
    ParameterBase* intensityModSource = nullptr;
    ParameterBase* notes = nullptr;
    std::int32_t sourceOutputIndex = 0;
    std::int32_t intensityModSourceOutputIndex = 0;
    float intensityImage = 0.0f;
};

} // namespace Corvane
