#pragma once

#include "MIDI/MidiMessage.h"

#include <array>
#include <cstdint>

namespace Corvane
{
class ProgramPatchBase;
class SoundingVoiceVector;
class Voice;
struct UnisonEntry;

/** The per-voice state object a voice model may keep for a voice it plays: its four generator
    seeds, and the state whose seed it shares (null: its own). */
struct VoiceModelVoiceState
{
    /** Nothing to release. */
    virtual ~VoiceModelVoiceState() = default;
    /** Called when the voice that used the state is freed. */
    virtual void release() {}

    /** The seed the four generator seeds derive from. */
    std::int32_t seed = 0;
    /** The four generator seeds. */
    std::array<std::int32_t, 4> seeds {};
    /** The state whose seed this one shares, or null. */
    VoiceModelVoiceState* linkedState = nullptr;
};

/** What the note event of a voice gives its amplifier: the note's gain, and the factors a voice
    model sets for its kind of note (1 and not one-shot unless it sets them). */
struct NoteGains
{
    float velocityGain = 1.0f;  ///< the note's gain for its key and velocity
    float pianoFactor = 1.0f;   ///< the piano model's factor
    float oneShotFactor = 1.0f; ///< the factor of a one-shot note
    bool oneShot = false;       ///< whether the note is a one-shot
};

/** The record a patch fills for each voice it wants when a note arrives; the voice that plays it
    owns it until the voice is freed, and the start-record pool recycles it. */
class VoiceStartInfo
{
public:
    /** Told when the voice that plays the record starts and when it is freed. */
    class Listener
    {
    public:
        /** Nothing to release. */
        virtual ~Listener() = default;
        /** The voice started. */
        virtual void voiceStarted (Voice& voice) = 0;
        /** The voice was freed; the record goes back to the pool after this. */
        virtual void voiceFreed (Voice& voice) = 0;
    };

    /** The note-on a record plays unless its patch sets another: note 60, velocity 100. */
    static MidiMessage defaultNoteMessage() noexcept
    {
        const std::uint8_t bytes[] = { 0x90, 0x3C, 0x64 };
        return MidiMessage (bytes, 3);
    }

    VoiceStartInfo() noexcept : noteMessage (defaultNoteMessage()), secondNoteMessage (noteMessage) {}

    Voice* voice = nullptr;                       ///< the voice that plays the record; null until placed
    ProgramPatchBase* patch = nullptr;            ///< the patch that asked for the voice
    VoiceModelVoiceState* voiceModelState = nullptr; ///< the model's per-voice state, or null
    Listener* listener = nullptr;                 ///< told of start and freeing, or null
    MidiMessage noteMessage;                      ///< the note-on the voice plays
    MidiMessage secondNoteMessage;                ///< the second note (duo)
    std::uint8_t chordIndex = 255;                ///< chord-processor note index; 255: not from it
    std::int8_t keyOffset = 0;                    ///< semitones added to the played note
    std::uint8_t zoneVelocity = 127;              ///< velocity of the chord note
    void* patchData = nullptr;                    ///< passed through to the voice model
    std::uint8_t patchDataByte = 0;               ///< passed through to the voice model
    std::int32_t groupStartSize = 0;              ///< on a request's first record: further records that start with it
    VoiceStartInfo* seedSource = nullptr;         ///< the record whose seed this one shares; null: own seed
    std::int32_t seed = 0;                        ///< random seed of the voice
    VoiceStartInfo* randomSource = nullptr;       ///< the record whose random value this one shares
    float random = 0.0f;                          ///< bipolar random value of the voice
    std::int32_t startMode = 0;                   ///< 0 at once, 1 after startDelay, 2 on key release
    std::int32_t startDelay = 0;                  ///< delay in stamp units for start mode 1
    float gain = 1.0f;                            ///< note gain
    float pianoFactor = 1.0f;                     ///< the piano model's factor of the note
    float oneShotFactor = 1.0f;                   ///< the factor of a one-shot note
    bool oneShot = false;                         ///< the voice model plays the note as a one-shot
    std::int32_t cycleCost = 0;                   ///< CPU cost of the voice
    std::int32_t streamingBuffers = 0;            ///< streaming buffers the voice uses
    std::int32_t voiceWeight = 1;                 ///< added to the pool's started-voice total
    bool retrigger = false;                       ///< the note came from a mono return
    /** The vector whose first voice the voice continues (its voice modulators take over that
        voice's lanes when they restart); null: none. */
    SoundingVoiceVector* followedVector = nullptr;
    /** The continuation link: the voice continues a note another voice plays, so its voice
        modulators ask to take over the lanes of the voice it follows. */
    bool continuation = false;
    bool ownCluster = false;                      ///< the voice gets a secondary cluster of its own
    // What the program's note-on expansion marks on the voice. The chord note's leader (the first
    // record of the chord note) is the record's randomSource, the template a clone was copied
    // from its seedSource.
    const UnisonEntry* unisonEntry = nullptr;     ///< the unison table's entry of its position; null for one voice
    std::int8_t unisonSide = 0;                   ///< -1, 0 or +1: the pan side of its unison position
    std::int32_t unisonFollowers = 0;             ///< n - 1 on the records of unison position 0, else 0
    VoiceStartInfo* nextInRequest = nullptr;      ///< the next record of the same patch request
    VoiceStartInfo* self = this;                  ///< the record itself
    void* link = nullptr;                         ///< opaque link of the request's owner
    std::array<float, 4> patchValuesA {};         ///< passed through to the voice model
    std::array<float, 4> patchValuesB {};         ///< passed through to the voice model
    std::array<float, 4> patchValuesC {};         ///< passed through to the voice model

    /** What the record gives the voice's amplifier: its gain and the model's factors. */
    NoteGains getNoteGains() const noexcept { return { gain, pianoFactor, oneShotFactor, oneShot }; }
};
} // namespace Corvane
