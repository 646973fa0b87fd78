#pragma once

#include <array>
#include <cstdint>

namespace Corvane
{
class ChannelValues;
class Performance;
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

/** The per-lane data that modulation sources read, four voice lanes at a time: a voice vector or
    a MIDI channel's state. Channel data answers its values in all four lanes.

    Stand-in in part: the tempo, the performance's counters, the aftertouch preference and the
    performance's vector envelope and physics outputs are answered here until the MIDI sync state,
    the performance, the system preferences, the vector envelope pool and the physics pad serve
    them through the engine context. */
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

    /** The performance's held-note count of the chosen runtime record; 0 in the base. */
    virtual std::int32_t getPerformanceNoteCount() const { return 0; }
    /** The voices sounding in the performance's tracks; 0 in the base. */
    virtual std::int32_t getPerformanceVoiceCount() const { return 0; }
    /** log2 (tempo / 120 BPM) of the sync source the performance follows; 0 in the base. */
    virtual float getSyncTempo() const { return 0.0f; }
    /** The "Aftertouch Source" preference: 0 off, 1 channel, 2 poly, 3 both; 1 in the base. */
    virtual std::int32_t getAftertouchSource() const { return 1; }
    /** The performance vector envelope's output 0..3 for the performance; 0 in the base. */
    virtual FloatLanes getVectorEGPoolOutput (std::int32_t) const { return {}; }
    /** The physics pad's output 0..3 for the performance's slot; 0 in the base. */
    virtual FloatLanes getPhysicsOutput (std::int32_t) const { return {}; }
};

} // namespace Corvane
