#pragma once

#include "Mixer/MixerMidiControl.h"
#include "Mixer/SingleSoundingTrack.h"
#include "Mixer/TrackEffectRack.h"
#include "Modulation/CommonModulatorList.h"
#include "Modulation/DynamicModulatorOwner.h"

namespace Corvane
{
class SoundingAudioTrackData;

/** What audio and aux tracks share: their own common modulators ("Modulators", sources 447 to
    574, with the "Modulation Matrix"), an "Effect Rack" and a "Mixer MIDI Control", and a sound of
    their own whose rack and modulators run while it is installed. */
class AudioTrackBase : public SingleSoundingTrack, public DynamicModulatorOwner<CommonModulatorList>
{
public:
    /** The first and last modulation source ids of a track's modulators. */
    static constexpr std::int32_t firstSourceId = 447, lastSourceId = 574;

    /** A track of `product` (may be null) in `performance` (may be null), with "Solo" when `withSolo`. */
    AudioTrackBase (ProductContext* product, Performance* performance, bool withSolo);
    /** Releases the sounds before the rack and the modulators go. */
    ~AudioTrackBase() override;

    /** The track's own modulation context. */
    ModulationContext* getModulationContext() const override { return const_cast<AudioTrackBase*> (this); }
    /** The track. */
    ServerObject& getRootObject() const override { return const_cast<AudioTrackBase&> (*this); }
    /** The track's outputs and its modulators follow `performance`. */
    void attachToPerformance (Performance* performance) override;

    /** The insert effects of "Effect Rack". */
    std::int32_t getNumInsertEffects() const override;
    /** A new `SoundingAudioTrackData`. */
    std::unique_ptr<SoundingTrackData> createSoundingData (const MixerServices& services, std::int32_t chainIndex, bool startActive) override;
    /** The modulators start with the sound's live channel values; the rack sounds on its chain. */
    void onSoundingDataInstalled() override;
    /** The rack stops; the modulators stop. */
    void onSoundingDataReleased() override;
    /** The modulators' tick while they run. */
    void processEngineTick() override;
    /** While the sound is active or fading: the rack's tick and the input routing. */
    void processEffects() override;

    /** The current sound, or null. */
    SoundingAudioTrackData* getCurrentAudioSoundingData() const;
    /** "Effect Rack". */
    TrackEffectRack& getEffectRack() noexcept { return effectRack; }
    /** "Mixer MIDI Control". */
    MixerMidiControl& getMixerMidiControl() noexcept { return mixerMidiControl; }

protected:
    /** Writes modulators, common settings, rack and MIDI control into the fields of either message. */
    template <typename Message>
    void writeSharedFields (Message& message) const;
    /** Reads modulators, common settings, rack and MIDI control (no undo). */
    template <typename Message>
    void readSharedFields (const Message& message);

private:
    TrackEffectRack effectRack;
    MixerMidiControl mixerMidiControl;
};

template <typename Message>
void AudioTrackBase::writeSharedFields (Message& message) const
{
    writeCommonToMessage (*message.mutable_common());
    getModulators().writeToMessages (*message.mutable_modulator());
    const_cast<TrackEffectRack&> (effectRack).writeToMessage (*message.mutable_effect_rack());
    mixerMidiControl.writeToMessage (*message.mutable_mixer_midi_control());
}

template <typename Message>
void AudioTrackBase::readSharedFields (const Message& message)
{
    getModulators().readFromMessages (message.modulator());
    readCommonFromMessage (message.common());
    effectRack.readFromMessage (message.effect_rack());
    mixerMidiControl.readFromMessage (message.mixer_midi_control());
}
} // namespace Corvane
