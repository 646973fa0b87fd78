#pragma once

#include <cstdint>

namespace Corvane
{
class Context;
class ModulationSourceData;
class Object;
class Performance;
class SoundingVoiceVector;

/** What the object server reads of the sound that plays now, for the editor's modulation
    display: the live performance, the voice context an object sounds in, the object's control
    position as it sounds there and the value of a modulation source as the object hears it.
    Engine thread only: it walks the engine's voices without locks. */
class LiveModulationReader
{
public:
    /** Where an object's modulated value is read: a voice vector and its lane, or (without a voice
        sounding) the channel data of the patch's track or of the performance, lane 0. */
    struct VoiceContext
    {
        const ModulationSourceData* data = nullptr; ///< what sources read; null: nothing sounds
        const SoundingVoiceVector* voices = nullptr; ///< the voice's vector, or null
        std::int32_t lane = 0;                       ///< the voice's lane in it
        bool common = false;                         ///< the performance's channel data: no live patch
    };

    /** A reader of the root's sound. */
    explicit LiveModulationReader (Context& root) noexcept : root (root) {}

    /** The current performance of the sound transitions unless it is idle; else null. */
    Performance* findLivePerformance() const;
    /** An object with a live patch: the newest voice of the patch that has started and is not
        done, in its track's timbre; without one, the track's channel data. Any other object: the
        live performance's channel data. */
    VoiceContext findVoiceContext (Object& object) const;
    /** A modulatable int parameter's control position modulated for its voice context: by the
        voice, or outside any patch by the performance's channel data; a live patch without a voice
        gives the stored value's. Anything else, its current value's position. */
    float getControlPosition (Object& object) const;
    /** Source `sourceId` of the object's modulation context, in the lane of the object's voice
        context (output 0 below id 312, else (id + 1) & 3); 0 when the context does not know it. */
    float getSourceValue (Object& object, std::int32_t sourceId) const;

private:
    Context& root;
};
} // namespace Corvane
