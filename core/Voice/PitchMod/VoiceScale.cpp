/*
 * Chooses which scale a patch's keys are tuned by and answers offset queries against that choice.
 * `forPatch` picks the source once and stores plain pointers to its list and selector, so those
 * objects must outlive the `VoiceScale`. `offset` then looks up single keys, giving 0 when there
 * is no scale.
 */
#include "Voice/PitchMod/VoiceScale.h"

#include "Performance/PatchEngineServices.h"
#include "Performance/Performance.h"
#include "Performance/Program.h"
#include "Performance/ProgramPatchBase.h"
#include "Performance/ProgramSoundingState.h"
#include "Performance/ScaleAndKeyList.h"
#include "System/SystemScaleSettings.h"

namespace Corvane
{
float VoiceScale::offset (const SoundingVoiceVector* voices, std::int32_t key) const noexcept
{
    if (list == nullptr || selector == nullptr)
        return 0.0f;
    return modulated ? list->getModulatedScaleOffset (*selector, voices, key) : list->getScaleOffset (*selector, key);
}

VoiceScale VoiceScale::forPatch (const ProgramPatchBase& patch) noexcept
{
    const SystemScaleSettings* system = nullptr;
    if (const auto* sounding = patch.getSoundingTrackData())
        system = sounding->getEngineServices().scaleSettings;
    auto* program = patch.getProgram();
    auto* performance = program != nullptr ? program->getPerformance() : nullptr;

    VoiceScale chosen;
    // The first match wins: global scale, then the performance's active scale, then the program's
    // own. Only the last two follow modulation.
    if (system != nullptr && system->usesGlobalScale())
    {
        chosen.list = &system->getList();
        chosen.selector = &system->getSelector();
    }
    else if (performance != nullptr && performance->hasActiveScale())
    {
        chosen.list = &performance->getScaleList();
        chosen.selector = &performance->getScale();
        chosen.modulated = true;
    }
    else if (program != nullptr)
    {
        chosen.list = &program->getScaleList();
        chosen.selector = &program->getScale();
        chosen.modulated = true;
    }

    // The key offset applies whichever scale was chosen. An offset of 2 with 3 semitones of patch
    // transposition and 1 of performance transposition gives 6, so `VoicePitchMod::keyPitch` looks
    // up key 60 as 54.
    if (system != nullptr)
    {
        chosen.keyOffset = system->getKeyOffset();
        if (system->transposesScale())
            chosen.keyOffset += patch.getTransposeSemitones() + (performance != nullptr ? performance->getOwnTransposition() : 0);
    }
    return chosen;
}
} // namespace Corvane
