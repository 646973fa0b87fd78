/*
 * Converts chords stored as offsets and percentages into absolute notes and velocities. The
 * presence of older note entries decides whether a message counts as old, both for the notes and
 * for the chord switch.
 */
#include "LegacyChordConversion.h"

#include "Utility/SaturatingCast.h"

#include <algorithm>
#include <cstdint>
#include <limits>

// This file is where the deprecated fields of older programs are read on purpose.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace Corvane
{
namespace
{
constexpr int playedNote = 60;
constexpr int playedNoteVelocity = 127;

int noteFromOffset (std::int32_t offset)
{
    // Added in 64 bits because an offset near the 32-bit maximum would overflow. Only the upper
    // end needs a limit: adding 60 cannot pass the lower one.
    const std::int64_t note = std::int64_t { offset } + playedNote;
    return static_cast<int> (std::min<std::int64_t> (note, std::numeric_limits<std::int32_t>::max()));
}
} // namespace

bool hasLegacyChordNotes (const ZubiProtocolMessage::ProgramChordProcessor& message)
{
    return message.note_size() > 0;
}

int legacyChordVelocity (float velocityScalePercent)
{
    // A NaN scale would survive std::min and make the product NaN; it counts as no scale.
    if (velocityScalePercent != velocityScalePercent)
        return 0;
    // A scale of 50 gives 63.5 and so velocity 63; 250 is limited to 100 first. Negative scales
    // are not limited here.
    const float scaled = std::min (velocityScalePercent, 100.0f) * 1.27f;
    return truncateToInt32 (scaled);
}

std::vector<ChordNote> convertLegacyChordNotes (const ZubiProtocolMessage::ProgramChordProcessor& message)
{
    std::vector<ChordNote> notes;
    // One place more than the entries, for the played note that may be added in front.
    notes.reserve (static_cast<size_t> (message.note_size()) + 1);
    bool hasPlayedNote = false;
    for (const auto& entry : message.note())
    {
        // An entry without an offset reads as 0 and so counts as the played note.
        const std::int32_t offset = entry.note_offset().value();
        hasPlayedNote = hasPlayedNote || offset == 0;
        notes.push_back ({ noteFromOffset (offset), legacyChordVelocity (entry.velocity_scale().value()) });
    }
    // Offsets 4 and 7 become 60, 64, 67, the first with velocity 127. With an entry at offset 0,
    // that entry's own velocity is kept and nothing is added.
    if (! notes.empty() && ! hasPlayedNote)
        notes.insert (notes.begin(), { playedNote, playedNoteVelocity });
    return notes;
}

std::optional<bool> legacyChordModeEnable (const ZubiProtocolMessage::VoiceAssignmentSettings& message)
{
    if (! message.has_chord_mode_on() || ! hasLegacyChordNotes (message.chord_processor()))
        return std::nullopt;
    return message.chord_mode_on().value();
}
} // namespace Corvane
