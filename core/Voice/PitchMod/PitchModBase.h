#pragma once

#include "Catalogue/Voice/TuneParameterDescriptor.h"
#include "Parameter/IntParameter.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/PitchMod/Pitch.pb.h"
#include "Voice/PitchMod/VoicePitchState.h"

#include <array>
#include <cstdint>

namespace Corvane
{
class SoundingVoiceVector;
class VoiceVariationSettings;

/** The pitch of a voice component: "Octave", "Transpose" and "Tune" and the per-voice pitch in
    semitones for the four lanes of a voice vector, held between -59 and the maximum pitch. */
class PitchModBase : public StorableServerObject<ZubiProtocolMessage::Pitch, ServerObject, 0>
{
public:
    /** The lowest pitch in semitones. */
    static constexpr float minPitch = -59.0f;

    /** Builds the three parameters; the tune's modulation reaches `tuneModulationMinimum`..`tuneModulationMaximum` cents. */
    PitchModBase (const char* name, float tuneModulationMinimum = -7200.0f, float tuneModulationMaximum = 7200.0f);
    /** Detaches the member parameters. */
    ~PitchModBase() override;

    /** Writes "Octave", "Transpose" and "Tune". */
    void writeToMessage (ZubiProtocolMessage::Pitch& message) override;
    /** Reads them (a missing field as its empty default). */
    void readFromMessage (const ZubiProtocolMessage::Pitch& message) override;

    /** Sets the three to 0 and deletes their routings. */
    void resetPitchDefaults();

    /** Modulated "Octave" x 12 + modulated "Transpose" per lane. */
    std::array<std::int32_t, 4> octaveAndTransposeSemitones (const SoundingVoiceVector* voices) const;
    /** 1 + 0.04 x variation Pitch x Master x the lane's variation value; 1 without settings. */
    Float4 variationFactor (const SoundingVoiceVector* voices, const VoicePitchState& values) const;
    /** Octave and transpose in semitones plus the tune (routings scaled by the variation factor). */
    Float4 basePitch (const SoundingVoiceVector* voices, const VoicePitchState& values) const;
    /** basePitch + input per lane, held to -59..maxPitch. */
    virtual Float4 computePitch (const SoundingVoiceVector* voices, const VoicePitchState& values, const Float4& input) const;
    /** Stores the variation table's entry for `byte` in the lane of `values`. */
    virtual void setVariationValue (std::int32_t lane, VoicePitchState& values, std::uint8_t byte) const;

    /** The fixed per-voice variation table (256 entries). */
    static float variationTableValue (std::uint8_t byte) noexcept;
    /** The voice variation settings of the vector's patch, or null. */
    static VoiceVariationSettings* findVariationSettings (const SoundingVoiceVector* voices) noexcept;

    /** "Octave". */
    IntParameter& getOctave() noexcept { return octave; }
    /** "Transpose". */
    IntParameter& getTranspose() noexcept { return transpose; }
    /** "Tune". */
    IntParameter& getTune() noexcept { return tune; }
    /** "Tune". */
    const IntParameter& getTune() const noexcept { return tune; }
    /** The object's own "Pitch Mod Tune" descriptor. */
    PitchModParamDescriptors::TuneParameterDescriptor& getTuneDescriptor() noexcept { return tuneDescriptor; }
    /** The object's own "Pitch Mod Tune" descriptor. */
    const PitchModParamDescriptors::TuneParameterDescriptor& getTuneDescriptor() const noexcept { return tuneDescriptor; }
    /** The full-scale value of the tune's modulation-intensity descriptor, in cents. */
    float getTuneScale() const noexcept;

    /** The highest pitch in semitones (138 unless a subclass says otherwise). */
    float maxPitch = 138.0f;

protected:
    /** Sets the parameter's value with change type 2 and deletes its routings. */
    static void resetParameter (ParameterBase& parameter, std::int32_t value);

private:
    PitchModParamDescriptors::TuneParameterDescriptor tuneDescriptor;
    IntParameter octave;
    IntParameter transpose;
    IntParameter tune;
};
} // namespace Corvane
