#pragma once

#include "Bank/VoiceAssignmentSettings.pb.h"
#include "MIDI/ProgramChordProcessor.pb.h"

#include <optional>
#include <vector>

namespace Corvane
{
/** One note of a program chord as the model holds it: an absolute MIDI note and a velocity. */
struct ChordNote
{
    /** The MIDI note number. */
    int note = 0;

    /** The note's velocity. */
    int velocity = 0;

    /** Member-wise comparison. */
    friend bool operator== (const ChordNote&, const ChordNote&) = default;
};

/** True when a program chord is stored in the older relative form. That form then replaces the
    message's enable, fixed-velocity and note fields, and both switches read as off. */
bool hasLegacyChordNotes (const ZubiProtocolMessage::ProgramChordProcessor& message);

/** The notes of the older relative form as absolute notes, in entry order: note 60 + offset,
    velocity from the velocity scale. When no entry sits on the played note (offset 0), the played
    note 60 with velocity 127 comes first. Empty when the message has no older notes. */
std::vector<ChordNote> convertLegacyChordNotes (const ZubiProtocolMessage::ProgramChordProcessor& message);

/** The velocity of an older chord note from its velocity scale in percent: the scale limited to
    100, times 1.27 in single precision, truncated toward zero. */
int legacyChordVelocity (float velocityScalePercent);

/** The chord-processor switch that an older program keeps in its voice-assignment settings: the
    stored `chord_mode_on` when the message holds it and its chord processor is in the older form.
    Nothing otherwise; the chord processor then keeps the switch it read itself. */
std::optional<bool> legacyChordModeEnable (const ZubiProtocolMessage::VoiceAssignmentSettings& message);
} // namespace Corvane
