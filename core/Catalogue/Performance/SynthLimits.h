#pragma once

#include <cstdint>

namespace Corvane
{
/** The one process-wide set of sizing limits of the instrument model. Everything that sizes a
    list, a pool or a range from these limits reads them through the static getters; a product
    that needs other limits sets them once, before the model is built. */
class SynthLimits
{
public:
    /** The fixed upper bounds that a configuration is checked against. */
    struct UpperBounds
    {
        static constexpr std::int32_t NumInstrumentTracks = 16;
        static constexpr std::int32_t NumPerformanceTracks = 18;
        static constexpr std::int32_t NumVoices = 128;
        static constexpr std::int32_t NumPatchesPerProgram = 10;
        static constexpr std::int32_t NumPatchSlots = 320;
        static constexpr std::int32_t NumInsertEffectsPerRack = 4;
        static constexpr std::int32_t NumPerformanceEffects = 68;
        static constexpr std::int32_t NumStreamingBuffers = 256;
    };

    /** Voices are processed four to a vector. */
    static constexpr std::int32_t NumVoiceLanes = 4;
    /** The current performance and the one still sounding out after a change. */
    static constexpr std::int32_t NumHvtPerformances = 2;

    /** One set of limits; default-initialised it holds the limits in force at start. */
    struct Configuration
    {
        std::int32_t nominalMaxInstrumentTracks = 4;
        std::int32_t nominalMaxAuxTracks = 1;
        std::int32_t maxNumVoices = 96;
        std::int32_t maxNumPatchesPerProgram = 1;
        std::int32_t maxNumPatchesPerPerformance = 4;
        std::int32_t maxNumInsertEffectsPerRack = 3;
        std::int32_t maxNumPerformanceEffects = 14;
        std::int32_t maxNumStreamingBuffers = 96;
        /** 0 means as many as maxNumVoices. */
        std::int32_t voiceAssignMaxNumNotes = 0;
        std::int32_t maxNumNotesPerKey = 3;

        /** Checks every rule against the upper bounds, printing one line to stderr per failed
            rule; true when none failed. */
        bool Validate() const;
    };

    /** Replaces the active limits when `configuration` is valid; otherwise keeps them. */
    static void setConfiguration (const Configuration& configuration);

    /** Instrument tracks of a performance. */
    static std::int32_t getNominalMaxInstrumentTracks() noexcept;
    /** Aux tracks of a performance. */
    static std::int32_t getNominalMaxAuxTracks() noexcept;
    /** Instrument and aux tracks together. */
    static std::int32_t getMaxNumPerformanceTracks() noexcept;
    /** Voices of the engine. */
    static std::int32_t getMaxNumVoices() noexcept;
    /** Patches one program may hold. */
    static std::int32_t getMaxNumPatchesPerProgram() noexcept;
    /** Patches one performance may hold in all. */
    static std::int32_t getMaxNumPatchesPerPerformance() noexcept;
    /** Insert effects of one effect rack. */
    static std::int32_t getMaxNumInsertEffectsPerRack() noexcept;
    /** Effects of one performance in all. */
    static std::int32_t getMaxNumPerformanceEffects() noexcept;
    /** Sample streaming buffers. */
    static std::int32_t getMaxNumStreamingBuffers() noexcept;
    /** The largest note count of voice assignment; the voice count when none is configured. */
    static std::int32_t getVoiceAssignMaxNumNotes() noexcept;
    /** Notes that one key may keep sounding at once. */
    static std::int32_t getMaxNumNotesPerKey() noexcept;
    /** Clusters of one note a timbre keeps before the quietest is cut (the notes per key). */
    static std::int32_t getMaxNumSameNoteClusters() noexcept { return getMaxNumNotesPerKey(); }
};
} // namespace Corvane
