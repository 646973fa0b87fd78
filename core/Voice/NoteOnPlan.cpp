/*
 * Links a voice behind the entry's tail, clearing its old link so the list ends there.
 */
#include "Voice/NoteOnPlan.h"

#include "Voice/SoundingVoice.h"

namespace Corvane
{
void NoteOnPlan::Entry::append (SoundingVoice& voice) noexcept
{
    voice.next = nullptr;
    if (tail != nullptr)
        tail->next = &voice;
    else
        head = &voice;
    tail = &voice;
    ++count;
}
} // namespace Corvane
