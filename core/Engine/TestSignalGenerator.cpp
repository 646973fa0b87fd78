/*
 * Renders a sine tone over the mixer's output from a 32-bit phase accumulator. The setters write
 * parameters, whose changes arrive in childValueChanged and are copied to atomics; render loads
 * those copies and so never touches the parameter objects. The phase carries over between periods
 * and stands still while disabled, as render then returns before advancing it.
 */
#include "Engine/TestSignalGenerator.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/OscillatorDescriptors.h"
#include "Catalogue/Voice/FrequencyParameterDescriptor.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/Descriptors/MinusInfinityGainDecibelParameterDescriptor.h"

#include <cmath>

namespace Corvane
{
namespace
{
constexpr float phaseStepPerHertz = 89478.484f;    // 2^32 / 48000
constexpr double radiansPerPhaseUnit = 1.4629181e-9; // 2 pi / 2^32
constexpr std::int32_t silentLevelTenths = -850;
} // namespace

TestSignalGenerator::TestSignalGenerator()
    : ServerObject ("Test Signal Generator")
{
    // The defaults given here equal the initial values of the atomic copies, so both sides agree
    // before the first change; alter them together.
    addParameter (enable, "Enable", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
    addParameter (frequencyParameter, "Frequency", &OscillatorDescriptors::testSignalFrequency(), Value::makeInt (1000), 1);
    addParameter (levelParameter, "Level", &OscillatorDescriptors::testSignalLevel(), Value::makeInt (0), 1);
    addParameter (channelSelectParameter, "Channel Select", &OscillatorDescriptors::testSignalChannelSelect(), Value::makeInt (0), 1);
}

void TestSignalGenerator::childValueChanged (Object* child, std::int32_t changeType)
{
    ServerObject::childValueChanged (child, changeType);
    if (child == &enable)
        enabled.store (enable.getStoredInt() != 0);
    else if (child == &frequencyParameter)
        frequency.store (frequencyParameter.getStoredInt());
    else if (child == &levelParameter)
        levelTenths.store (levelParameter.getStoredInt());
    else if (child == &channelSelectParameter)
        channelSelect.store (channelSelectParameter.getStoredInt());
}

TestSignalGenerator::Settings TestSignalGenerator::getSettings() const noexcept
{
    // These are separate loads, so a change made meanwhile can give a mix of old and new values.
    return { enabled.load(), getFrequency(), getLevel(), channelSelect.load() };
}

void TestSignalGenerator::applySettings (const Settings& settings)
{
    // Switched off first and on last, so that the tone is not meant to sound with a new frequency
    // and an old level.
    setEnabled (false);
    setFrequency (settings.frequency);
    setLevel (settings.level);
    setChannelSelect (settings.channelSelect);
    setEnabled (settings.enabled);
}

void TestSignalGenerator::setEnabled (bool shouldBeEnabled) { enable.setValue (Value::makeInt (shouldBeEnabled ? 1 : 0), ChangeType::direct); }

void TestSignalGenerator::setFrequency (float hertz)
{
    frequencyParameter.setValue (Value::makeInt (static_cast<std::int32_t> (std::lround (hertz))), ChangeType::direct);
}

void TestSignalGenerator::setLevel (float decibels)
{
    // For example, -6.04 dB is stored as -60 tenths, which getLevel answers as -6.0.
    levelParameter.setValue (Value::makeInt (static_cast<std::int32_t> (std::lround (decibels * 10.0f))), ChangeType::direct);
}

void TestSignalGenerator::setChannelSelect (std::int32_t channels)
{
    channelSelectParameter.setValue (Value::makeInt (channels), ChangeType::direct);
}

float TestSignalGenerator::renderSine (float* const* block, float frequencyHertz, float amplitude, std::int32_t channels) noexcept
{
    // At 1000 Hz the step is about 89.48 million, so a full turn of 2^32 takes 48 frames. The
    // signed 64-bit stage lets a negative frequency wrap to a backward step; converting it
    // straight to unsigned would be undefined.
    const auto step = static_cast<std::uint32_t> (static_cast<std::int64_t> (frequencyHertz * phaseStepPerHertz));
    float sample = 0.0f;

    for (std::int32_t frame = 0; frame < numFrames; ++frame)
    {
        // Unsigned overflow is the wrap into the next cycle, so the tone runs on without a jump.
        phase += step;
        sample = static_cast<float> (std::sin (static_cast<double> (phase) * radiansPerPhaseUnit)) * amplitude;
        block[0][frame] = channels == 2 ? 0.0f : sample;
        block[1][frame] = channels == 1 ? 0.0f : sample;
    }
    return sample;
}

void TestSignalGenerator::render (float* const* output) noexcept
{
    if (! enabled.load())
        return;

    const auto level = levelTenths.load();
    // The factor is ln(10) / 200 because the level is in tenths of a decibel: -200 gives
    // exp(-2.3026) = 0.1, and 0 gives 1. From -850 down the gain is exactly zero.
    const auto gain = level <= silentLevelTenths ? 0.0f : std::exp (static_cast<float> (level) * 0.011512927f);
    renderSine (output, static_cast<float> (frequency.load()), gain, channelSelect.load());
}
} // namespace Corvane
