#pragma once

#include "Voice/VoiceAmp/VoiceAmp.h"

namespace Corvane
{
/** The piano's amplifier: level 100 with velocity intensity, whose note gain carries the piano
    factor and, for one-shot notes, the one-shot factor. */
class RvxVoiceAmp : public VoiceAmp
{
public:
    /** The "Amp" of a piano type. */
    RvxVoiceAmp (ModulationContext* context, const char* name);

    /** Velocity gain x piano factor (x one-shot factor for a one-shot note). */
    float noteVelocityGain (const NoteGains& note) const override;
};
} // namespace Corvane
