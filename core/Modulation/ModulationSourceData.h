#pragma once

#include <array>
#include <cstdint>
#include <utility>

namespace Corvane
{
class ChannelValues;
class MidiSyncManager;
class Performance;
class ProgramPatchBase;
class SoundingVoiceVector;
class Track;

/** The per-lane voice record that voice-scope sources read: which lanes started legato and the
    vector-envelope outputs stored for each lane. */
struct ModulationVoiceData
{
    /** All ones in a lane whose voice started legato, zero elsewhere. */
    std::array<std::int32_t, 4> legatoMask {};
    /** The vector-envelope outputs X+, X-, Y+, Y- per lane. */
    std::array<std::array<float, 4>, 4> vectorEGOutputs {};
};

/** The sounding program's macro-modifier values that modulators read: the "Pitch LFO Frequency"
    modifier (now and at the previous tick) and the four envelope offsets, each -1..+1 and kept as
    a primary [0] and a secondary [1] value. */
struct MacroModifierValues
{
    float pitchLfoFrequency = 0.0f;         ///< current "Pitch LFO Frequency", -1..1
    float previousPitchLfoFrequency = 0.0f; ///< its value at the previous tick
    std::array<float, 2> attackTime {};     ///< "Attack" offset
    std::array<float, 2> decayTime {};      ///< "Decay" offset
    std::array<float, 2> sustainLevel {};   ///< "Sustain" offset
    std::array<float, 2> releaseTime {};    ///< "Release" offset
};

/** The patch's "Voice Variation" amounts that modulators read, each 0..1 (modulated, lane 0). */
struct VoiceVariationValues
{
    float master = 0.0f;   ///< "Master"
    float lfo = 0.0f;      ///< "LFO"
    float envelope = 0.0f; ///< "Envelope"
};

/** The per-lane data that modulation sources read, four voice lanes at a time: a voice vector or
    a MIDI channel's state. Channel data answers its values in all four lanes. */
class ModulationSourceData
{
public:
    /** Four int32 lanes. */
    using IntLanes = std::array<std::int32_t, 4>;
    /** Four float lanes. */
    using FloatLanes = std::array<float, 4>;

    virtual ~ModulationSourceData() = default;

    /** The channel values behind the data; null in the base. */
    virtual const ChannelValues* getChannelValues() const { return nullptr; }
    /** The voice record of a voice vector; null for channel data. */
    virtual const ModulationVoiceData* getVoiceData() const { return nullptr; }
    /** The data itself when it is a voice vector; null for channel data. */
    virtual const SoundingVoiceVector* getVoiceVector() const { return nullptr; }
    /** The track whose channel the data belongs to, when a track owns it; null in the base. */
    virtual Track* getOwningTrack() const { return nullptr; }
    /** The owning performance. */
    virtual Performance* getPerformance() const = 0;
    /** The patch whose voices the data holds; null in the base and for channel data. */
    virtual ProgramPatchBase* getProgramPatch() const { return nullptr; }
    /** Note numbers; 0 in the base. */
    virtual IntLanes getNoteNumbers() const { return {}; }
    /** Note-on velocities; 0 in the base. */
    virtual IntLanes getNoteOnVelocities() const { return {}; }
    /** Release velocities; 0 in the base. */
    virtual IntLanes getReleaseVelocities() const { return {}; }
    /** Note numbers as floats; 0 in the base. */
    virtual FloatLanes getFloatNoteNumbers() const { return {}; }
    /** Polyphonic aftertouch; 0 in the base. */
    virtual FloatLanes getPolyAftertouch() const { return {}; }
    /** Whether the data is a latched copy of the previous period; false in the base. */
    virtual bool isSecondary() const { return false; }
    /** The sounding voices of the program; 0 in the base. */
    virtual std::int32_t getProgramVoiceCount() const { return 0; }
    /** The sounding voices of the patch; 0 in the base. */
    virtual std::int32_t getPatchVoiceCount() const { return 0; }

    /** The held-note count of the performance's runtime record that `isSecondary` chooses; 0
        without a performance. */
    virtual std::int32_t getPerformanceNoteCount() const;
    /** The voices sounding in the performance's tracks as its engine side last counted them;
        0 without a performance. */
    virtual std::int32_t getPerformanceVoiceCount() const;
    /** log2 (tempo / 120 BPM) of the sync source the performance follows, before this tick when
        `isSecondary`; 0 without a performance of an instrument root. */
    virtual float getSyncTempo() const;
    /** The system preferences' "Aftertouch Source": 0 off, 1 channel, 2 poly, 3 both; 1 while
        there are no preferences (no product or no engine). */
    virtual std::int32_t getAftertouchSource() const;
    /** The performance vector envelope's output 0..3 for the performance's slot; 0 without a
        sounding performance. */
    virtual FloatLanes getVectorEGPoolOutput (std::int32_t output) const;
    /** The physics pad's output 0..3 for the performance's slot; 0 without a sounding performance. */
    virtual FloatLanes getPhysicsOutput (std::int32_t output) const;

    /** The sounding program's macro-modifier values, or null (the base: none). */
    virtual const MacroModifierValues* getMacroModifierValues() const { return nullptr; }
    /** The patch's voice-variation amounts; all 0 without a patch. */
    virtual VoiceVariationValues getVoiceVariation() const { return {}; }
    /** The index of the tempo clock the performance follows: the sync source of its slot (0 or
        1); 0 without a performance of an instrument root. */
    virtual std::int32_t getTempoClockIndex() const;
    /** The advance of a tempo clock in this tick, in MIDI clocks x 2^32, from the sync manager's
        positions; 0 without a performance of an instrument root. */
    virtual std::uint64_t getTempoClockAdvance (std::int32_t clockIndex) const;
    /** All ones in lanes whose voice's note is released and held by no pedal; none in the base. */
    virtual IntLanes getReleasedLanes() const { return {}; }

    //==============================================================================
    // Tempo lookups for tempo-synchronised modulation. Data latched at the start of the tick
    // (`isSecondary`) reads the sync manager's tick-start snapshot, so it sees a change one tick
    // later than the rest.

    /** The tempo of the performance's tempo source in beats per minute; 120 when the data belongs
        to no performance of an instrument root. */
    double getTempo() const;
    /** The MIDI clocks per tick of that source in 32.32 fixed point; 0 before the first tick. */
    std::int64_t getMidiClockIncrement() const;
    /** `getTempo` in hundredths of a beat per minute, the unit of the "BPM" parameters. */
    float getTempoHundredths() const;

private:
    std::pair<const MidiSyncManager*, std::int32_t> getTempoSource() const;
};

} // namespace Corvane
