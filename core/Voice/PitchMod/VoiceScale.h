#pragma once

#include <cstdint>

namespace Corvane
{
class IntParameter;
class ProgramPatchBase;
class ScaleAndKeyList;
class SoundingVoiceVector;

/** Where the notes of a voice take their scale offset from: the "Scale List" whose selected
    entry retunes them, its selecting "Scale", and what a key loses before the lookup. A voice
    takes it from its patch when it starts. The list belongs to the system preferences, the
    voice's performance or its program, each of which outlives the voices that sound it. */
struct VoiceScale
{
    /** The list, or null: no scale. */
    const ScaleAndKeyList* list = nullptr;
    /** The list's "Scale". */
    const IntParameter* selector = nullptr;
    /** Whether the selector is read with its modulation for the voice lanes. */
    bool modulated = false;
    /** Semitones taken off a key before the lookup. */
    std::int32_t keyOffset = 0;

    /** The offset in semitones of `key` (0..127, the key offset already taken off). */
    float offset (const SoundingVoiceVector* voices, std::int32_t key) const noexcept;

    /** With "Use Global Scale" on, the global list; otherwise the performance's list when its
        scale is in use, else the program's. The key offset is the system's transposition when
        it reaches the keys, and with "Transposes Scale" also the patch's, the program's and the
        performance's. Takes no lock: the choice is what the owners publish for the voice threads. */
    static VoiceScale forPatch (const ProgramPatchBase& patch) noexcept;
};
} // namespace Corvane
