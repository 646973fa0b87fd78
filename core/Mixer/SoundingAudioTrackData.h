#pragma once

#include "Mixer/SoundingTrackData.h"
#include "Mixer/ThreeBandEQKernel.h"
#include "Performance/ChannelValues.h"

namespace Corvane
{
class AudioTrackBase;
class CommonModulatorList;

/** The sound of an audio or aux track: the track's cost and mixer slot (the base), the channel
    values its modulators read (live) and its mixer reads (latched), and, once per block, the
    input routing of an audio track written into the mixer slot. */
class SoundingAudioTrackData : public SoundingTrackData
{
public:
    /** Channel values of the sound, answering the track's performance. */
    class SoundingAudioTrackDataChannelValues : public ChannelValues
    {
    public:
        /** Values of `owner`; `secondary` 1 for the latched copy. */
        SoundingAudioTrackDataChannelValues (SoundingAudioTrackData& owner, std::uint8_t secondary);
        /** The track's performance, or null. */
        Performance* getPerformance() const override;
        /** The track the sound belongs to. */
        Track* getOwningTrack() const override;

    private:
        SoundingAudioTrackData& owner;
    };

    /** A sound of `track` on chain `chainIndex`; at full gain when `startActive`. */
    SoundingAudioTrackData (AudioTrackBase& track, const MixerServices& services, std::int32_t chainIndex, bool startActive);
    /** Must have been deactivated. */
    ~SoundingAudioTrackData() override;

    /** True when no note is held, the damper is below 80 and the sostenuto below 64. */
    bool isReleasable() const override;
    /** The base costs plus, in the second, what the track's modulators hold. */
    CostVector getHeldCost() const override;
    /** Both channel values take the prototype's controllers. */
    void resetControllers() override;
    /** The per-key pressures of both channel values go to 0. */
    void clearPolyPressure() override;
    /** The latched values take a copy of the live ones. */
    void latchChannelValues();
    /** The base tick, then the live values' smoothing. */
    void tick() override;
    /** The live values take the message, then the base: an inactive sound may start its hold. */
    void handleMidiMessage (std::int32_t source, const MidiMessage& message) override;
    /** Both channel values take the track's filter flags. */
    void refreshMidiFilter() override;
    /** The track's "Mixer MIDI Control". */
    const MixerMidiControl* getMixerMidiControl() const override;
    /** The latched channel values. */
    const ChannelValues* getMixerChannelValues() const override { return &voiceValues; }
    /** Once per block: the input routing of the track into the mixer slot (nothing for an aux
        track); gain 1 with a source selected while the track monitors and its performance is
        the active one, else 0 with the other input fields kept. */
    void writeInputRouting();
    /** The mixer channel's EQ, which the rack's meters read (a still one before the engine runs). */
    const ThreeBandEQKernel& getEQKernel() const noexcept;

    /** The live channel values, which the modulators read. */
    ChannelValues& getModulationChannelValues() noexcept { return modulationValues; }
    /** The latched channel values. */
    ChannelValues& getVoiceChannelValues() noexcept { return voiceValues; }
    /** The track's "Modulators" (not owned). */
    CommonModulatorList& getModulators() const noexcept { return modulators; }

private:
    AudioTrackBase& audioTrack;
    SoundingAudioTrackDataChannelValues modulationValues;
    SoundingAudioTrackDataChannelValues voiceValues;
    CommonModulatorList& modulators;
    ThreeBandEQKernel stillEQ;
};
} // namespace Corvane
