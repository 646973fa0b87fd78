/*
 * Passes each step of a voice's life on to the patch that the voice belongs to, and keeps the
 * lane's key and flags in the voice vector up to date. Without a patch the steps do nothing,
 * except that endVoice still clears the lane.
 */
#include "Performance/VoiceModelBase.h"

#include "Performance/ProgramPatchBase.h"
#include "Voice/SoundingVoiceVector.h"
#include "Voice/Voice.h"

namespace Corvane
{
void VoiceModelBase::startVoice (Voice& voice)
{
    auto* patch = voice.getPatch();
    if (patch == nullptr)
        return;

    auto& vector = voice.getVoiceVector();
    // A vector already in use is left alone, as its other lanes may be sounding.
    if (! vector.isActive())
        patch->prepareVoiceVector (vector);
    auto& lane = vector.lanes[static_cast<std::size_t> (voice.getLane())];
    lane.key = patch->getVoiceKey (voice)[0];
    patch->startVoice (voice);
    lane.flags |= SoundingVoiceVector::laneSounding | SoundingVoiceVector::laneFresh;
}

void VoiceModelBase::releaseVoice (Voice& voice)
{
    if (auto* patch = voice.getPatch())
        patch->releaseVoice (voice);
}

void VoiceModelBase::killVoice (Voice& voice)
{
    if (auto* patch = voice.getPatch())
        patch->voiceReleasedFast (voice);
}

void VoiceModelBase::stealVoice (Voice& voice)
{
    if (auto* patch = voice.getPatch())
        patch->voiceKilled (voice);
}

void VoiceModelBase::endVoice (Voice& voice)
{
    if (auto* patch = voice.getPatch())
    {
        // The voice keeps its index until the patch has finished with it.
        patch->voiceEnded (voice);
        patch->freeVoiceIndex (voice);
    }
    voice.getVoiceVector().lanes[static_cast<std::size_t> (voice.getLane())].flags = 0;
}
} // namespace Corvane
