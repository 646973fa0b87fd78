/*
 * Brings the piano and one-shot factors in through noteVelocityGain, which the base calls from
 * startNote and refreshVelocityGain.
 */
#include "Voice/VoiceAmp/RvxVoiceAmp.h"

namespace Corvane
{
RvxVoiceAmp::RvxVoiceAmp (ModulationContext* context, const char* name) : VoiceAmp (context, name, 100, true) {}

float RvxVoiceAmp::noteVelocityGain (const NoteGains& note) const
{
    auto gain = note.velocityGain * note.pianoFactor;
    if (note.oneShot)
        gain *= note.oneShotFactor;
    return gain;
}
} // namespace Corvane
