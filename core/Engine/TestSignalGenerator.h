#pragma once

#include "Object/ServerObject.h"
#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"

#include <atomic>
#include <cstdint>

namespace Corvane
{
/** "Test Signal Generator": replaces the main output with a sine tone while enabled. Its
    parameters "Enable", "Frequency" (hertz, default 1000), "Level" (tenths of a decibel, default 0)
    and "Channel Select" (0 both, 1 left, 2 right) are written from the server side; the mixer
    thread reads their latest values once per period. */
class TestSignalGenerator : public ServerObject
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
    TestSignalGenerator();

    /** Keeps the mixer's copy of a changed parameter. */
    void childValueChanged (Object* child, std::int32_t changeType) override;

    /** The current settings. */
    Settings getSettings() const noexcept;

    /** Disables, sets frequency, level and channels, then enables as asked. */
    void applySettings (const Settings& settings);

    /** Turns the tone on or off. */
    void setEnabled (bool shouldBeEnabled);
    /** Sets the frequency in hertz (rounded). */
    void setFrequency (float hertz);
    /** Sets the level in decibels (kept in tenths, rounded). */
    void setLevel (float decibels);
    /** Sets the channels: 0 both, 1 left, 2 right. */
    void setChannelSelect (std::int32_t channels);
    /** The frequency in hertz. */
    float getFrequency() const noexcept { return static_cast<float> (frequency.load()); }
    /** The level in decibels. */
    float getLevel() const noexcept { return static_cast<float> (levelTenths.load()) * 0.1f; }

    /** Overwrites the period's two output channels with the tone; nothing while disabled. */
    void render (float* const* output) noexcept;

    /** Writes the tone with these values into a block of 64 stereo frames, continuing the phase;
        answers the last sample. */
    float renderSine (float* const* block, float frequencyHertz, float amplitude, std::int32_t channels) noexcept;

    /** "Enable". */
    BoolParameter enable;
    /** "Frequency" in hertz. */
    IntParameter frequencyParameter;
    /** "Level" in tenths of a decibel. */
    IntParameter levelParameter;
    /** "Channel Select". */
    IntParameter channelSelectParameter;

private:
    // The mixer thread's copies of the parameters.
    std::atomic<bool> enabled { false };
    std::atomic<std::int32_t> frequency { 1000 };
    std::atomic<std::int32_t> levelTenths { 0 };
    std::atomic<std::int32_t> channelSelect { 0 };
    std::uint32_t phase = 0; // the mixer thread's alone
};
} // namespace Corvane
