#pragma once

#include "Bank/AudioOutputChannel.pb.h"
#include "Bank/TrackEffectRack.pb.h"
#include "Mixer/AudioBusChannel.h"
#include "Mixer/EffectRackThreeBandEQ.h"
#include "Mixer/InsertEffectGroup.h"
#include "Mixer/MixerMidiControl.h"
#include "Storage/StorableServerObject.h"

#include <cstdint>

namespace Corvane
{
class OutputChannelChain;
struct MixerServices;
struct OutputChannelRecord;

/** A performance's channel of an audio output bus: the output stage of everything the performance
    routes to that bus. A pre-fader rack (insert effects and an EQ), "Volume" with MIDI control of
    CC#7 and CC#11, and a post-fader rack. While the performance sounds, the channel writes the
    engine record of its output once per block. */
class AudioOutputChannel : public StorableServerObject<ZubiProtocolMessage::AudioOutputChannel, AudioBusChannel, 1>
{
public:
    /** A rack of an output channel: "Insert Effects", whose effects switch themselves off when
        their cost is refused (no track owns them). Stored like a track's rack. */
    class AudioOutputEffectRack : public StorableServerObject<ZubiProtocolMessage::TrackEffectRack, ServerObject, 1>
    {
    public:
        /** An empty rack named `name` in `product`, counted against `performance`'s effects. */
        AudioOutputEffectRack (const char* name, ProductContext* product, Performance& performance);
        /** Deletes the effects. */
        ~AudioOutputEffectRack() override;

        /** The group's product. */
        ProductContext* getProduct() const override { return effects.InsertEffectContainerInfo::getProduct(); }
        /** One `effect` entry per insert effect, in order. */
        void writeToMessage (ZubiProtocolMessage::TrackEffectRack& message) override;
        /** "Insert Effects" resized to the entries (within the limits), then each effect reads its entry. */
        void readFromMessage (const ZubiProtocolMessage::TrackEffectRack& message) override;
        /** Deletes every effect, without undo. */
        virtual void resetForRecall();

        /** "Insert Effects". */
        InsertEffectGroup& getEffects() noexcept { return effects; }
        /** "Insert Effects". */
        const InsertEffectGroup& getEffects() const noexcept { return effects; }

    private:
        InsertEffectGroup effects;
    };

    /** "Pre-Fader Effects": the insert effects and "EQ", which runs before them. */
    class PreFaderEffectRack : public AudioOutputEffectRack
    {
    public:
        /** An empty rack with the EQ at its defaults. */
        PreFaderEffectRack (ProductContext* product, Performance& performance);
        /** Removes the EQ. */
        ~PreFaderEffectRack() override;

        /** The effects, then `eq`. */
        void writeToMessage (ZubiProtocolMessage::TrackEffectRack& message) override;
        /** The effects, then the EQ (its default message when absent). */
        void readFromMessage (const ZubiProtocolMessage::TrackEffectRack& message) override;
        /** No effects, the EQ at its defaults. */
        void resetForRecall() override;

        /** "EQ". */
        EffectRackThreeBandEQ& getEQ() noexcept { return eq; }

    private:
        EffectRackThreeBandEQ eq { false, nullptr };
    };

    /** "Post-Fader Effects": insert effects only. */
    class PostFaderEffectRack : public AudioOutputEffectRack
    {
    public:
        /** An empty rack. */
        PostFaderEffectRack (ProductContext* product, Performance& performance)
            : AudioOutputEffectRack ("Post-Fader Effects", product, performance)
        {
        }
    };

    /** The channel of `performance` for the output `bus`, at 0.0 dB with both racks empty and
        MIDI control off. */
    AudioOutputChannel (Performance& performance, const AudioBus& bus);
    /** Removes the children. */
    ~AudioOutputChannel() override;

    /** The bus name, the MIDI settings, the volume, both racks and the MIDI control. */
    void writeToMessage (ZubiProtocolMessage::AudioOutputChannel& message) override;
    /** Everything but the name, which the performance matches; absent parts read their defaults
        and an absent "Use Global MIDI Channel" (older performances) reads as on. */
    void readFromMessage (const ZubiProtocolMessage::AudioOutputChannel& message) override;
    /** The base's reset; "Volume" 0.0 dB without routings, no insert effects, the EQ and the
        MIDI control at their defaults. */
    void resetForRecall() override;

    /** The performance starts sounding on `chain` (0 or 1): the record becomes idle, the
        controller states take the prototype's values, and the racks start on the chain. */
    void prepareEngine (OutputChannelRecord& record, std::int32_t chain, const MixerServices& services);
    /** The performance stops sounding: the racks stop and their slots in the record empty. */
    void releaseEngine (OutputChannelRecord& record);
    /** Once per block, before the output stage runs: takes the received controllers over, then
        writes the pre-fader slots, the EQ, the gain and the post-fader slots into `record`;
        the EQ's meters read the output state's EQ. */
    void processTick (OutputChannelRecord& record, const OutputChannelChain& state);
    /** The gain the record gets: "Volume", then CC#7 and CC#11 of the engine's controller state
        when their control is on. */
    float computeGain() const;
    /** The insert effects of both racks. */
    std::int32_t countInsertEffects() const;

    /** "Mixer MIDI Control". */
    MixerMidiControl& getMixerMidiControl() noexcept { return mixerMidiControl; }
    /** "Pre-Fader Effects". */
    PreFaderEffectRack& getPreFaderEffects() noexcept { return preFader; }
    /** "Volume", in tenths of a decibel. */
    IntParameter& getVolume() noexcept { return volume; }
    /** "Post-Fader Effects". */
    PostFaderEffectRack& getPostFaderEffects() noexcept { return postFader; }

private:
    MixerMidiControl mixerMidiControl { "Mixer MIDI Control", false, false };
    PreFaderEffectRack preFader;
    IntParameter volume;
    PostFaderEffectRack postFader;
};
} // namespace Corvane
