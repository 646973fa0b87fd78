#include "Voice/PitchMod/PitchModBase.h"

#include "Catalogue/WaveSequencingDescriptors.h"
#include "Catalogue/Voice/TransposeOctaveParameterDescriptor.h"
#include "Parameter/Descriptors/ModulationIntensityParameterDescriptor.h"
#include "Parameter/Descriptors/TransposeSemitonesParameterDescriptor.h"
#include "Performance/ProgramPatchBase.h"
#include "Performance/VoiceVariationSettings.h"
#include "Voice/SoundingVoiceVector.h"

#include <algorithm>

namespace Corvane
{
namespace
{
using W = WaveSequencingDescriptors;

// Fixed draws in -0.9952..0.8538; three entries are pinned so that stored voices keep their pitch.
std::array<float, 256> makeVariationTable()
{
    std::array<float, 256> table {};
    std::uint32_t seed = 0x2545f491u;
    for (auto& entry : table)
    {
        seed = seed * 1664525u + 1013904223u;
        entry = -0.9952f + (0.8538f + 0.9952f) * static_cast<float> (seed >> 8) / 16777215.0f;
    }
    table[0] = 0.35329f;
    table[1] = 0.24056f;
    table[2] = -0.9952f;
    table[3] = 0.8538f;
    table[255] = -0.36997f;
    return table;
}

const std::array<float, 256> variationTable = makeVariationTable();
} // namespace

PitchModBase::PitchModBase (const char* name, float tuneModulationMinimum, float tuneModulationMaximum)
    : StorableServerObject (name),
      tuneDescriptor ("Pitch Mod Tune", -1200.0f, 1200.0f, tuneModulationMinimum, tuneModulationMaximum, true)
{
    addParameter (octave, "Octave", &W::pitchOctave(), Value::makeInt (0), 1);
    addParameter (transpose, "Transpose", &W::pitchTranspose(), Value::makeInt (0), 1);
    addParameter (tune, "Tune", &tuneDescriptor, Value::makeInt (0), 1);
}

PitchModBase::~PitchModBase()
{
    // The member parameters die before the base detaches its children.
    removeChildrenInternal (0, getNumChildren(), false);
}

void PitchModBase::writeToMessage (ZubiProtocolMessage::Pitch& message)
{
    octave.writeToIntParameterMessage (*message.mutable_transpose_octaves());
    transpose.writeToIntParameterMessage (*message.mutable_transpose_semitones());
    tune.writeToFloatParameterMessage (*message.mutable_tune_cents());
}

void PitchModBase::readFromMessage (const ZubiProtocolMessage::Pitch& message)
{
    octave.readFromIntParameterMessage (message.transpose_octaves());
    transpose.readFromIntParameterMessage (message.transpose_semitones());
    tune.readFromFloatParameterMessage (message.tune_cents());
}

void PitchModBase::resetParameter (ParameterBase& parameter, std::int32_t value)
{
    parameter.setValue (Value::makeInt (value), ChangeType::direct);
    parameter.setNumChildren (0);
}

void PitchModBase::resetPitchDefaults()
{
    resetParameter (octave, 0);
    resetParameter (transpose, 0);
    resetParameter (tune, 0);
}

float PitchModBase::getTuneScale() const noexcept
{
    const auto* intensity = dynamic_cast<const ModulationIntensityParameterDescriptor*> (tuneDescriptor.getModulationIntensityDescriptor());
    return intensity != nullptr ? static_cast<float> (intensity->getMagnitude()) : 0.0f;
}

std::array<std::int32_t, 4> PitchModBase::octaveAndTransposeSemitones (const SoundingVoiceVector* voices) const
{
    const auto octaves = octave.getModulatedIntValues (voices);
    const auto semitones = transpose.getModulatedIntValues (voices);
    std::array<std::int32_t, 4> result {};
    for (std::size_t lane = 0; lane < 4; ++lane)
        result[lane] = octaves[lane] * 12 + semitones[lane];
    return result;
}

VoiceVariationSettings* PitchModBase::findVariationSettings (const SoundingVoiceVector* voices) noexcept
{
    if (voices == nullptr)
        return nullptr;
    for (std::int32_t lane = 0; lane < SoundingVoiceVector::numLanes; ++lane)
        if (auto* patch = voices->getVoice (lane).getPatch())
            return patch->getVoiceVariation();
    return nullptr;
}

Float4 PitchModBase::variationFactor (const SoundingVoiceVector* voices, const VoicePitchState& values) const
{
    Float4 factor { 1.0f, 1.0f, 1.0f, 1.0f };
    auto* settings = findVariationSettings (voices);
    if (settings == nullptr)
        return factor;
    const auto pitch = settings->getPitch().getModulatedIntValues (voices);
    const auto master = settings->getMaster().getModulatedIntValues (voices);
    for (std::size_t lane = 0; lane < 4; ++lane)
        factor[lane] = 1.0f + 0.04f * (static_cast<float> (pitch[lane]) * 0.01f) * (static_cast<float> (master[lane]) * 0.01f) * values.variation[lane];
    return factor;
}

Float4 PitchModBase::basePitch (const SoundingVoiceVector* voices, const VoicePitchState& values) const
{
    const auto factor = variationFactor (voices, values);
    Float4 cents;
    if (tune.getNumChildren() > 0)
    {
        const auto images = tune.getModulatedFloatValues (voices, factor);
        const auto scale = getTuneScale();
        for (std::size_t lane = 0; lane < 4; ++lane)
            cents[lane] = scale * images[lane];
    }
    else
        cents.fill (static_cast<float> (tune.getStoredInt()));

    const auto semitones = octaveAndTransposeSemitones (voices);
    Float4 pitch;
    for (std::size_t lane = 0; lane < 4; ++lane)
        pitch[lane] = static_cast<float> (semitones[lane]) + 0.01f * cents[lane];
    return pitch;
}

Float4 PitchModBase::computePitch (const SoundingVoiceVector* voices, const VoicePitchState& values, const Float4& input) const
{
    auto pitch = basePitch (voices, values);
    for (std::size_t lane = 0; lane < 4; ++lane)
        pitch[lane] = std::clamp (pitch[lane] + input[lane], minPitch, maxPitch);
    return pitch;
}

void PitchModBase::setVariationValue (std::int32_t lane, VoicePitchState& values, std::uint8_t byte) const
{
    values.variation[static_cast<std::size_t> (lane & 3)] = variationTableValue (byte);
}

float PitchModBase::variationTableValue (std::uint8_t byte) noexcept { return variationTable[byte]; }

} // namespace Corvane
