/*
 * Registers a key and a velocity as parameters and moves both to and from their message.
 */
#include "Sequencing/NoteAndVelocity.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Sequencing/NoteWithOffDescriptor.h"
#include "Parameter/Descriptors/VelocityParameterDescriptor.h"

namespace Corvane
{
NoteAndVelocity::NoteAndVelocity (const char* name) : StorableServerObject (name)
{
    addParameter (note, "Note", &GenericDescriptors::noteWithOff(), Value::makeInt (-1), 1);
    addParameter (velocity, "Velocity", &GenericDescriptors::nonModulatableVelocity(), Value::makeInt (127), 1);
}

// Both fields are written even at their defaults, because an absent note would read back as key 0
// instead of -1, turning "Off" into a sounding key.
void NoteAndVelocity::writeToMessage (ZubiProtocolMessage::NoteAndVelocity& message)
{
    note.writeToIntParameterMessage (*message.mutable_note());
    velocity.writeToIntParameterMessage (*message.mutable_velocity());
}

void NoteAndVelocity::readFromMessage (const ZubiProtocolMessage::NoteAndVelocity& message)
{
    note.readFromIntParameterMessage (message.note());
    velocity.readFromIntParameterMessage (message.velocity());
}
} // namespace Corvane
