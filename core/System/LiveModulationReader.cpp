/*
 * Finds where an object sounds at this moment and reads its modulated values there. The search
 * starts at the live performance and narrows to the track and then the voice, stopping at the last
 * level that exists. getSourceValue, and getControlPosition for modulatable int parameters, build
 * on that result. It holds borrowed pointers into engine data and is looked up afresh on each
 * call, so it serves only the read that follows.
 */
#include "System/LiveModulationReader.h"

#include "Engine/HvtManager.h"
#include "Mixer/SoundingInstrumentTrackData.h"
#include "Modulation/ModulationContext.h"
#include "Modulation/ModulationSource.h"
#include "Object/ServerObject.h"
#include "Parameter/Descriptors/IntParameterDescriptor.h"
#include "Parameter/ModulatableIntParameterBase.h"
#include "Performance/Performance.h"
#include "Performance/ProgramPatchBase.h"
#include "System/Context.h"
#include "Voice/SoundingVoiceVector.h"
#include "Voice/TimbreVoiceAllocator.h"
#include "Voice/Voice.h"

namespace Corvane
{
Performance* LiveModulationReader::findLivePerformance() const
{
    auto& transitions = root.getHvtManager();
    auto* current = transitions.getSlot (transitions.getCurrentSlot());
    // An idle slot can still hold an object, so the state is tested as well as the pointer.
    if (current == nullptr || current->getMachine().getState() == HvtStateMachine::idle)
        return nullptr;
    return dynamic_cast<Performance*> (current);
}

LiveModulationReader::VoiceContext LiveModulationReader::findVoiceContext (Object& object) const
{
    auto* performance = findLivePerformance();
    if (performance == nullptr)
        return {};

    // The only context with `common` set. Its data is never null, which getControlPosition relies
    // on when it dereferences it.
    VoiceContext common { &performance->getFirstChannelValues(), nullptr, 0, true };
    auto* serverObject = dynamic_cast<ServerObject*> (&object);
    auto* patch = serverObject != nullptr ? serverObject->getProgramPatch() : nullptr;
    if (patch == nullptr || ! patch->isActiveOrDeactivating())
        return common;

    auto* sound = dynamic_cast<SoundingInstrumentTrackData*> (patch->getSoundingTrackData());
    if (sound == nullptr)
        return common;
    // `common` stays false, so a live patch's parameter is never read through the performance's
    // data; `voices` stays null until a started voice is found.
    VoiceContext track { &sound->getChannelData(), nullptr, 0 };
    auto* allocator = sound->getVoiceAllocator();
    auto* voice = allocator != nullptr ? allocator->findSoundingVoice (*patch, false) : nullptr;
    if (voice == nullptr || ! voice->hasStarted())
        return track;
    const auto& vector = voice->getVoiceVector();
    return { &vector, &vector, voice->getLane() };
}

float LiveModulationReader::getControlPosition (Object& object) const
{
    const auto* descriptor = object.getParameterDescriptor();
    if (descriptor == nullptr)
        return 0.0f;
    if (object.canModulate())
        if (auto* parameter = dynamic_cast<ModulatableIntParameterBase*> (&object))
            if (auto* ints = dynamic_cast<const IntParameterDescriptor*> (descriptor))
            {
                const auto context = findVoiceContext (object);
                // Knobs, macros and common modulators reach the performance's own parameters
                // through its channel data; no voice carries them there.
                if (context.common)
                    return ints->getModulatedControlPosition (*parameter, *context.data, context.lane);
                // The parent knows what else moves its child in a voice (a pitch's built-ins).
                if (auto* parent = dynamic_cast<ServerObject*> (object.getParent()))
                    return parent->getModulatedControlPosition (object, context.voices, context.lane);
                // Reached when the parent is no ServerObject; `voices` may be null here.
                return ints->getModulatedControlPosition (*parameter, context.voices, context.lane);
            }
    return descriptor->getControlPosition (object.getValue());
}

float LiveModulationReader::getSourceValue (Object& object, std::int32_t sourceId) const
{
    const auto context = findVoiceContext (object);
    auto* serverObject = dynamic_cast<ServerObject*> (&object);
    if (context.data == nullptr || serverObject == nullptr)
        return 0.0f;
    auto* source = findModulationSource (serverObject->getModulationContext(), sourceId);
    if (source == nullptr)
        return 0.0f;
    // Ids from 312 on cycle through the outputs: 312 gives 1, 313 gives 2, 314 gives 3, 315 gives
    // 0 and 316 gives 1 again.
    const auto output = sourceId < 312 ? 0 : (sourceId + 1) & 3;
    // The mask keeps the index within 0 to 3: lane 5 would read element 1.
    return source->getValue (*context.data, output)[static_cast<std::size_t> (context.lane & 3)];
}
} // namespace Corvane
