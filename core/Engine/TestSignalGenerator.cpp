#include "Engine/TestSignalGenerator.h"

#include <cmath>

namespace Corvane
{
namespace
{
constexpr float phaseStepPerHertz = 89478.484f;    // 2^32 / 48000
constexpr double radiansPerPhaseUnit = 1.4629181e-9; // 2 pi / 2^32
constexpr std::int32_t silentLevelTenths = -850;
} // namespace

TestSignalGenerator::Settings TestSignalGenerator::getSettings() const noexcept
{
    return { enabled.load(), getFrequency(), getLevel(), channelSelect.load() };
}

void TestSignalGenerator::applySettings (const Settings& settings) noexcept
{
    enabled.store (false);
    setFrequency (settings.frequency);
    setLevel (settings.level);
    channelSelect.store (settings.channelSelect);
    enabled.store (settings.enabled);
}

void TestSignalGenerator::setFrequency (float hertz) noexcept
{
    frequency.store (static_cast<std::int32_t> (std::lround (hertz)));
}

void TestSignalGenerator::setLevel (float decibels) noexcept
{
    levelTenths.store (static_cast<std::int32_t> (std::lround (decibels * 10.0f)));
}

float TestSignalGenerator::renderSine (float* const* block, float frequencyHertz, float amplitude, std::int32_t channels) noexcept
{
    const auto step = static_cast<std::uint32_t> (static_cast<std::int64_t> (frequencyHertz * phaseStepPerHertz));
    float sample = 0.0f;

    for (std::int32_t frame = 0; frame < numFrames; ++frame)
    {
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
    const auto gain = level <= silentLevelTenths ? 0.0f : std::exp (static_cast<float> (level) * 0.011512927f);
    renderSine (output, static_cast<float> (frequency.load()), gain, channelSelect.load());
}
} // namespace Corvane
