/*
 * Passes MIDI from one selector to the other directly in the input's callback, with no queue
 * between. The two selectors are made together or not at all.
 */
#include "System/SoftwareMidiThru.h"

#include "MIDI/MidiDeviceManager.h"
#include "MIDI/MidiInputSelector.h"
#include "MIDI/MidiOutputSelector.h"

#include <string>

namespace Corvane
{
SoftwareMidiThru::SoftwareMidiThru (const char* name, MidiDeviceManager* manager, SharedTimerThreadManager* timers)
    : ServerObject (name), MidiInputDevice::Listener (std::string ("Midi Thru ") + name)
{
    if (manager == nullptr || timers == nullptr)
        return;

    auto& type = manager->getCurrentDeviceType();
    input = std::make_unique<MidiInputSelector> ("Input", type, *timers);
    output = std::make_unique<MidiOutputSelector> ("Output", type);
    addChild (input.get());
    addChild (output.get());
    // Listening starts last, so the callback can use `output` without a null check.
    input->addMidiInputListener (this);
}

SoftwareMidiThru::~SoftwareMidiThru()
{
    if (input != nullptr)
        input->removeMidiInputListener (this);

    // The two pointers own the children, so the child list drops them before they are freed.
    removeChildrenInternal (0, getNumChildren(), false);
    input.reset();
    output.reset();
}

void SoftwareMidiThru::handleIncomingMidiMessage (MidiInputDevice*, const MidiMessage& message)
{
    output->sendMessage (message);
}
} // namespace Corvane
