#pragma once

#include <atomic>
#include <cstdint>

namespace Corvane
{
/** Replaces the main output with a sine tone while enabled: "Enable", "Frequency" (hertz, default
    1000), "Level" (tenths of a decibel, default 0) and "Channel Select" (0 both, 1 left, 2 right).

    Stand-in: its settings are plain values; the debug-settings issue makes it the server object
    "Test Signal Generator" with these four parameters. */
class TestSignalGenerator
{
public:
    /** Frames of one period. */
    static constexpr std::int32_t numFrames = 64;

    /** The settings in the units of `applySettings`. */
    struct Settings
    {
        bool enabled = false;
        float frequency = 1000.0f; ///< hertz
        float level = 0.0f;        ///< decibels
        std::int32_t channelSelect = 0;
    };

    /** A disabled generator at 1000 Hz and 0 dB on both channels. */
    TestSignalGenerator() = default;

    /** The current settings. */
    Settings getSettings() const noexcept;

    /** Disables, sets frequency, level and channels, then enables as asked. */
    void applySettings (const Settings& settings) noexcept;

    /** Turns the tone on or off. */
    void setEnabled (bool shouldBeEnabled) noexcept { enabled.store (shouldBeEnabled); }
    /** Sets the frequency in hertz (rounded). */
    void setFrequency (float hertz) noexcept;
    /** Sets the level in decibels (kept in tenths, rounded). */
    void setLevel (float decibels) noexcept;
    /** Sets the channels: 0 both, 1 left, 2 right. */
    void setChannelSelect (std::int32_t channels) noexcept { channelSelect.store (channels); }
    /** The frequency in hertz. */
    float getFrequency() const noexcept { return static_cast<float> (frequency.load()); }
    /** The level in decibels. */
    float getLevel() const noexcept { return static_cast<float> (levelTenths.load()) * 0.1f; }

    /** Overwrites the period's two output channels with the tone; nothing while disabled. */
    void render (float* const* output) noexcept;

    /** Writes the tone with these values into a block of 64 stereo frames, continuing the phase;
        answers the last sample. */
    float renderSine (float* const* block, float frequencyHertz, float amplitude, std::int32_t channels) noexcept;

private:
    std::atomic<bool> enabled { false };
    std::atomic<std::int32_t> frequency { 1000 };
    std::atomic<std::int32_t> levelTenths { 0 };
    std::atomic<std::int32_t> channelSelect { 0 };
    std::uint32_t phase = 0; // the mixer thread's alone
};
} // namespace Corvane
