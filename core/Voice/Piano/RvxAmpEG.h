#pragma once

#include "Voice/Piano/GeneralAmpEGBase.h"

namespace Corvane
{
/** The piano's amplitude envelope: the full damper curve with a steep top, fixed segments for
    one-shot notes, an immediate end at note-off when nothing sustains, and levels and attack
    time always taken per voice. */
class RvxAmpEG : public GeneralAmpEGBase
{
public:
    /** What note-off reads of the voice and the envelope's owner. */
    struct NoteOffInputs
    {
        float sustainLevel = 0.0f;       ///< the voice's sustain level (stage 4)
        bool ownerHold = false;          ///< either of the owner's two hold flags
        bool voiceHeld = false;          ///< the voice's own hold test
        std::int32_t periodCounter = 0;  ///< the engine's period counter
        std::int32_t delayCount = 0;     ///< the envelope's delay count
    };

    /** "Amp EG" of a piano type. */
    RvxAmpEG (ModulationContext* context, std::int32_t tickCount, const char* name = "Amp EG");

    /** The full damper curve, always. */
    std::int32_t scaleReleaseTime (const DamperInputs& inputs, std::int32_t t) const override;
    /** A one-shot voice's segment time: 48 in stage 1, 817 in stage 2; else `generalTicks`. */
    static std::int32_t segmentTime (std::int32_t stage, bool oneShot, std::int32_t generalTicks) noexcept;
    /** A one-shot voice's segment level: 0 for stage 1, 1 for stages 2 and 3; else `generalLevel`. */
    static float segmentLevel (std::int32_t stage, bool oneShot, float generalLevel) noexcept;
    /** 0 on every lane for a one-shot voice, else the voice-scaled start level. */
    float startLevelForNote (const SoundingVoiceVector* voices, std::int32_t lane, float v, bool oneShot);
    /** Moves a lane at note-off straight to stage 6 (level 0, its deadline in `deadlines` the
        period counter + the delay count) when its sustain level is 0 and nothing holds it;
        answers false when the general handling applies instead. */
    static bool enterNoteOffStage (EGSubRateParams& block, std::int32_t lane, const NoteOffInputs& inputs,
                                   std::array<std::int32_t, 4>& deadlines) noexcept;

    /** False. */
    bool startsAtNoteStart() const override;
    /** True. */
    bool voiceScalesAttackTime() const override;
    /** True. */
    bool usesVoiceScaledLevels() const override;

    /** f above 80 for the piano. */
    static constexpr float pianoTopSlope = 20.710416666666667f;
};
} // namespace Corvane
