/*
 * Adapts the general amplitude envelope to piano voices. The overrides steer the base class, while
 * the static helpers work only on their arguments: they give one-shot notes their own segments and
 * can end a lane at note-off. `enterNoteOffStage` answers whether it dealt with the lane, so the
 * caller has to go on with the general note-off when it gets false.
 */
#include "Voice/Piano/RvxAmpEG.h"

#include <algorithm>

namespace Corvane
{
RvxAmpEG::RvxAmpEG (ModulationContext* context, std::int32_t tickCount, const char* name) : GeneralAmpEGBase (context, tickCount, name) {}

std::int32_t RvxAmpEG::scaleReleaseTime (const DamperInputs& inputs, std::int32_t t) const
{
    // Neither `halfDamperAllowed` nor `sustainLevel` is looked at here; the curve applies whatever
    // they hold.
    if (! inputs.damperHandling || ! inputs.damperFlag || inputs.damperValue == 0)
        return t;
    const auto d = std::clamp (inputs.damperValue, 0, 127);
    return static_cast<std::int32_t> (damperFactor (d, pianoTopSlope) * static_cast<float> (t));
}

std::int32_t RvxAmpEG::segmentTime (std::int32_t stage, bool oneShot, std::int32_t generalTicks) noexcept
{
    if (oneShot && stage == EGSubRateParams::attack)
        return 48;
    if (oneShot && stage == EGSubRateParams::decay)
        return 817;
    return generalTicks;
}

float RvxAmpEG::segmentLevel (std::int32_t stage, bool oneShot, float generalLevel) noexcept
{
    if (oneShot && stage == EGSubRateParams::attack)
        return 0.0f;
    // Stage 3 gets a fixed level but no fixed time: `segmentTime` leaves it at the general ticks.
    if (oneShot && (stage == EGSubRateParams::decay || stage == EGSubRateParams::slope))
        return 1.0f;
    return generalLevel;
}

float RvxAmpEG::startLevelForNote (const SoundingVoiceVector* voices, std::int32_t lane, float v, bool oneShot)
{
    return oneShot ? 0.0f : startLevelForVoice (voices, lane, v);
}

bool RvxAmpEG::enterNoteOffStage (EGSubRateParams& block, std::int32_t lane, const NoteOffInputs& inputs,
                                  std::array<std::int32_t, 4>& deadlines) noexcept
{
    if (inputs.sustainLevel != 0.0f || inputs.ownerHold || inputs.voiceHeld)
        return false;
    const auto i = static_cast<std::size_t> (lane & 3);
    block.stage[i] = EGSubRateParams::done;
    // The delay still counts although the lane is done: period counter 1000 and delay count 20
    // give deadline 1020.
    deadlines[i] = inputs.periodCounter + inputs.delayCount;
    // Target, start, delta and output are cleared together, so no part of the old ramp stays in
    // the lane.
    block.targetLevel[i] = 0.0f;
    block.startLevel[i] = 0.0f;
    block.levelDelta[i] = 0.0f;
    block.outputs[0].value[i] = 0.0f;
    return true;
}

bool RvxAmpEG::startsAtNoteStart() const { return false; }
bool RvxAmpEG::voiceScalesAttackTime() const { return true; }
bool RvxAmpEG::usesVoiceScaledLevels() const { return true; }

} // namespace Corvane
