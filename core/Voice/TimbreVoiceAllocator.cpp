#include "Voice/TimbreVoiceAllocator.h"

namespace Corvane
{
// Interface only for now; the bodies follow.

TimbreVoiceAllocator::TimbreVoiceAllocator (VoicePool& voicePool, VoiceAllocatorRegistry* allocatorRegistry)
    : pool (voicePool), registry (allocatorRegistry)
{
}

TimbreVoiceAllocator::~TimbreVoiceAllocator() = default;

void TimbreVoiceAllocator::attach (SoundingInstrumentTrackData& newTrack) { track = &newTrack; }
void TimbreVoiceAllocator::detach() { track = nullptr; }
void TimbreVoiceAllocator::onMidiMessage (const MidiMessage&) {}
std::int32_t TimbreVoiceAllocator::drainQueuedEvents() { return 0; }
void TimbreVoiceAllocator::processDelayedStarts() {}
void TimbreVoiceAllocator::activate() { active = true; }
void TimbreVoiceAllocator::deactivate() { active = false; }
void TimbreVoiceAllocator::refreshPedals() {}
void TimbreVoiceAllocator::cutAllVoices() {}
void TimbreVoiceAllocator::resetControllers() {}
void TimbreVoiceAllocator::stealAll (StealRequest&) {}
void TimbreVoiceAllocator::killAll() {}
Voice* TimbreVoiceAllocator::findSoundingVoice (ProgramPatchBase&, bool) const { return nullptr; }

void TimbreVoiceAllocator::onClusterEnded (VoiceCluster&) {}
void TimbreVoiceAllocator::onClusterStolen (VoiceCluster&) {}
void TimbreVoiceAllocator::onVoiceFreed (Voice&) {}
void TimbreVoiceAllocator::onVoiceStolen (Voice&) {}
bool TimbreVoiceAllocator::reuseForSteal (VoiceCluster&, const MidiMessage&) { return false; }

void TimbreVoiceAllocator::objectValueAboutToChange (Object*) {}
void TimbreVoiceAllocator::objectValueChanged (Object*, std::int32_t) {}
void TimbreVoiceAllocator::objectChildAdded (Object*, std::int32_t, std::int32_t) {}
void TimbreVoiceAllocator::objectChildRemoved (Object*, std::int32_t, std::int32_t) {}
void TimbreVoiceAllocator::objectChildRearranged (Object*, const std::vector<std::int32_t>&) {}
} // namespace Corvane
