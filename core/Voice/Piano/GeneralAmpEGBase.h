#pragma once

#include "Modulation/EG/GeneralEG.h"

namespace Corvane
{
/** The amplitude envelope of a voice model: a general EG whose attack, break and sustain levels
    start at 100, whose release lengthens with the damper pedal, and whose start and attack
    levels a voice may scale. */
class GeneralAmpEGBase : public GeneralEG
{
public:
    /** What the release scaling reads of the voice, its patch, its channel and the product. */
    struct DamperInputs
    {
        bool damperHandling = false;    ///< the patch handles the damper
        bool damperFlag = false;        ///< the voice's damper flag
        std::int32_t damperValue = 0;   ///< the channel's damper value, 0..127
        bool halfDamperAllowed = false; ///< the product allows half-damper control
        float sustainLevel = 0.0f;      ///< the voice's sustain level (stage 4)
    };

    /** "Amp EG" resolving its sources in `context`. */
    GeneralAmpEGBase (ModulationContext* context, std::int32_t tickCount, const char* name = "Amp EG");

    /** The general defaults, then attack, break and sustain level 100 without routings. */
    void resetToDefaults() override;

    /** The release time t lengthened by the damper pedal (integer part of f x t, single precision). */
    virtual std::int32_t scaleReleaseTime (const DamperInputs& inputs, std::int32_t t) const;
    /** What the release scaling reads for a lane of `data`: the voice's patch's half-damper,
        its track's damper value, the product's extended damper range and the lane's sustain
        level; all off without a voice. */
    DamperInputs getDamperInputs (const ModulationSourceData& data, std::int32_t lane);
    /** The release time after the offsets, lengthened by the damper pedal. */
    std::int32_t adjustReleaseTicks (const ModulationSourceData& data, EGSubRateParams& block, std::int32_t steps, std::int32_t lane) override;
    /** The damper factor f for d; above 80 it climbs by `topSlope` per step. */
    static float damperFactor (std::int32_t d, float topSlope) noexcept;

    /** The start level of a lane scaled by the voice value v (v <= 0: the modulated "Start Level"). */
    float startLevelForVoice (const SoundingVoiceVector* voices, std::int32_t lane, float v);
    /** The attack level of a lane scaled by the voice value v (v <= 0: the modulated "Attack Level"). */
    float attackLevelForVoice (const SoundingVoiceVector* voices, std::int32_t lane, float v);

    /** Whether the envelope starts with the note; true. */
    virtual bool startsAtNoteStart() const;
    /** Whether the voice scales the attack time; false. */
    virtual bool voiceScalesAttackTime() const;
    /** Whether levels are taken per voice: the envelope's own flag. */
    virtual bool usesVoiceScaledLevels() const;
    /** Sets the envelope's own flag. */
    void setUsesVoiceScaledLevels (bool shouldUse) noexcept { voiceScaledLevels = shouldUse; }

protected:
    /** f for the general envelope's slope above 80. */
    static constexpr float generalTopSlope = 1.0229166666666667f;

private:
    float scaledLevel (IntParameter& parameter, const SoundingVoiceVector* voices, std::int32_t lane, float v, bool attack);

    bool voiceScaledLevels = false;
};
} // namespace Corvane
