/*
 * Turns the level, pan, mute and solo parameters, together with per-voice data, into a gain and a
 * pan matrix. The four-lane and the single-voice calculation both pass a position and a gain to
 * panLaw, and a silenced voice passes gain 0, so its whole matrix is zero. The choice made at
 * construction decides whether random pan is a child, is stored and can replace "Pan".
 */
#include "Performance/PanOutput.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/PerformanceDescriptors.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/Descriptors/FourLaneApproximations.h"
#include "Parameter/Descriptors/MinusInfinityGainDecibelParameterDescriptor.h"
#include "Parameter/Descriptors/PanParameterDescriptor.h"
#include "Voice/SoundingVoiceVector.h"

#include <algorithm>

namespace Corvane
{
namespace
{
void resetParameter (ParameterBase& parameter, std::int32_t value)
{
    parameter.setValue (Value::makeInt (value), ChangeType::direct);
    parameter.setNumChildren (0);
}

constexpr Float4 unitScales { 1.0f, 1.0f, 1.0f, 1.0f };
} // namespace

PanOutput::PanOutput (const char* name, bool random) : StorableServerObject (name), withRandomPan (random)
{
    addParameter (level, "Level", &PerformanceDescriptors::panOutputLevel(), Value::makeInt (0), 1);

    if (withRandomPan)
    {
        addParameter (randomPan, "Random Pan", &GenericDescriptors::boolModulatable(), Value::makeInt (0), 1);
    }
    else
    {
        // The parameter is set up even when it is not a child, because computeVoiceGains4 reads it
        // and clearModulations touches it in either case.
        randomPan.initialise ("Pan random (unused)", &GenericDescriptors::boolModulatable(), Value::makeInt (0), 1);
        resetParameter (randomPan, 0);
    }

    addParameter (pan, "Pan", &GenericDescriptors::panModulatable(), Value::makeInt (0), 1);
    addParameter (mute, "Mute", &GenericDescriptors::boolModulatable(), Value::makeInt (0), 1);
    addParameter (solo, "Solo", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
}

// The children are members and are destroyed before the base class part, so they have to leave the
// child list first.
PanOutput::~PanOutput() { removeChildren (0, getNumChildren(), false); }

void PanOutput::childValueChanged (Object* child, std::int32_t changeType)
{
    ServerObject::childValueChanged (child, changeType);

    if (child == &randomPan)
        pan.setEnabled (randomPan.getStoredInt() == 0);
}

void PanOutput::writeToMessage (ZubiProtocolMessage::PanOutput& message)
{
    auto& panMessage = *message.mutable_pan();
    pan.writeToFloatParameterMessage (*panMessage.mutable_pan_signed_percent());

    if (withRandomPan)
        randomPan.writeToBoolParameterMessage (*panMessage.mutable_random());

    level.writeToFloatParameterMessage (*message.mutable_level_db());
    mute.writeToBoolParameterMessage (*message.mutable_mute());
    solo.writeToBoolParameterMessage (*message.mutable_solo());
}

void PanOutput::readFromMessage (const ZubiProtocolMessage::PanOutput& message)
{
    pan.readFromFloatParameterMessage (message.pan().pan_signed_percent());

    if (withRandomPan)
        randomPan.readFromBoolParameterMessage (message.pan().random());

    level.readFromFloatParameterMessage (message.level_db());
    mute.readFromBoolParameterMessage (message.mute());
    solo.readFromBoolParameterMessage (message.solo());
}

void PanOutput::clearModulations()
{
    for (ParameterBase* parameter : std::initializer_list<ParameterBase*> { &level, &pan, &randomPan, &mute, &solo })
        parameter->setNumChildren (0);
}

PanOutput::Coefficients PanOutput::panLaw (float p, float gain, std::int32_t channelMode) noexcept
{
    // Keeps the angles below within 0 to 1 quarter turn.
    p = std::clamp (p, -1.0f, 1.0f);

    if (channelMode != 1)
    {
        // Centre pan gives x = 0.5, so both sides get about 0.707 times the gain and their squares
        // add up to the full power; p = -1 gives x = 0 and the left side alone.
        const Float4 x { (p + 1.0f) * 0.5f, 0.0f, 0.0f, 0.0f };
        return { gain * fastCosQuarterTurns4 (x)[0], gain * fastSinQuarterTurns4 (x)[0], 0.0f, 0.0f };
    }

    if (p <= 0.0f)
    {
        // Left of centre the left input stays put and the right input swings over: p = -0.5 gives
        // about {g, 0, 0.707g, 0.707g}. At p = 0, y is 1 and the stereo signal passes straight
        // through as {g, 0, 0, g}.
        const Float4 y { p + 1.0f, 0.0f, 0.0f, 0.0f };
        return { gain, 0.0f, gain * fastCosQuarterTurns4 (y)[0], gain * fastSinQuarterTurns4 (y)[0] };
    }

    // The mirror case: the right input stays and the left one moves, until p = 1 gives about {0,
    // g, 0, g}.
    const Float4 x { p, 0.0f, 0.0f, 0.0f };
    return { gain * fastCosQuarterTurns4 (x)[0], gain * fastSinQuarterTurns4 (x)[0], 0.0f, gain };
}

void PanOutput::computeVoiceGains4 (const SoundingVoiceVector* voices, std::array<float, 4>& gains, std::array<Coefficients, 4>& matrix,
                                    std::int32_t channelMode, bool active, bool soloInForce, std::uint32_t laneMask) const
{
    const auto randomOn = randomPan.getModulatedIntValues (voices);
    const auto pans = pan.getModulatedFloatValues (voices, unitScales);
    const auto levels = level.getModulatedGains4 (voices);
    const auto muted = mute.getModulatedIntValues (voices);
    const bool soloOn = solo.getStoredInt() != 0;

    for (std::size_t lane = 0; lane < 4; ++lane)
    {
        // The entries of a skipped lane keep what the caller had in them.
        if ((laneMask & (1u << lane)) == 0)
            continue;

        const auto* laneData = voices != nullptr ? &voices->lanes[lane] : nullptr;
        // Random pan replaces "Pan" instead of adding to it, and without voice data "Pan" is used
        // even when random pan is on.
        auto p = withRandomPan && randomOn[lane] != 0 && laneData != nullptr ? laneData->randomPan : pans[lane];
        if (laneData != nullptr)
            p += laneData->spreadAmount;
        // A pan of 0.8 with a spread of 0.5 would come to 1.3 and is held at 1.
        p = std::clamp (p, -1.0f, 1.0f);

        auto gain = levels[lane] * (laneData != nullptr ? laneData->noteGain : 1.0f);
        // While a solo is in force "Mute" is ignored: a muted output with its own "Solo" on still
        // sounds, and an unmuted one without it is silent.
        if (! active || (soloInForce ? ! soloOn : muted[lane] != 0))
            gain = 0.0f;

        gains[lane] = gain;
        matrix[lane] = panLaw (p, gain, channelMode);
    }
}

// Uses lane 0 of each modulated value and, unlike the four-lane form, does not apply the lane's
// note gain.
float PanOutput::computeVoiceGain (const SoundingVoiceVector* voices, Coefficients& coefficients, std::int32_t channelMode, bool active,
                                   bool soloInForce) const
{
    const bool silent = ! active || (soloInForce ? solo.getStoredInt() == 0 : mute.getModulatedIntValues (voices)[0] != 0);
    const auto gain = silent ? 0.0f : level.getModulatedGains4 (voices)[0];
    coefficients = panLaw (pan.getModulatedFloatValues (voices, unitScales)[0], gain, channelMode);
    return gain;
}

std::array<float, 4> PanOutput::getSpreadOffsets (const SoundingVoiceVector* voices, const std::array<float, 4>& sides) noexcept
{
    std::array<float, 4> offsets {};
    if (voices != nullptr)
        for (std::size_t lane = 0; lane < 4; ++lane)
            offsets[lane] = voices->lanes[lane].spreadAmount * sides[lane];
    return offsets;
}

// Four voices give -1, 1, -1, 1; five give -1, 1, 0, -1, 1.
std::int32_t PanOutput::getUnisonSide (std::int32_t j, std::int32_t n) noexcept
{
    if (n < 2)
        return 0;

    if ((n & 1) != 0)
    {
        if (j == n / 2)
            return 0;
        // Flipping the parity after the middle keeps the sides balanced: of three voices, j = 2
        // becomes 3 and goes to +1, where it would otherwise join voice 0 at -1.
        if (j > n / 2)
            j ^= 1;
    }

    return (j & 1) != 0 ? 1 : -1;
}
} // namespace Corvane
