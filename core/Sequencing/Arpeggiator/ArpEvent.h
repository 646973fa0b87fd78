#pragma once

#include <cstdint>

namespace Corvane
{
/** A note an arpeggiator step wants played. */
struct ArpNoteRecord
{
    std::uint16_t gatePercent = 0;   ///< note length in percent of the step
    std::int8_t extraOctaves = 0;    ///< the note also sounds this many octaves higher
    std::uint8_t carried = 0;        ///< passed on to the sounding-note table
    std::uint32_t offTime = 0;       ///< ticks
    std::uint32_t patternStart = 0;  ///< stored patterns only
    std::uint32_t patternLength = 0; ///< stored patterns only
    std::int8_t key = -1;            ///< negative: no note
    std::uint8_t rawVelocity = 0;    ///< velocity before shaping
    std::uint8_t tableByte = 0;      ///< carried to the table
};

/** One scheduled action of an arpeggiator: play a note, release notes that are due, release
    everything, or shift every time after a cycle restart. */
struct ArpEvent
{
    /** What the event does. */
    enum Kind : std::uint8_t
    {
        play = 0,
        releaseDue = 1,
        releaseAll = 2,
        rebase = 3,
        none = 4
    };

    std::uint8_t kind = none;        ///< a Kind
    std::uint32_t time = 0xFFFFFFFFu; ///< ticks
    std::uint16_t merge = 1;         ///< a repeated key is tied instead of struck again
    std::int16_t tableSlot = 0;      ///< entry of the sounding-note table
    std::uint8_t outputEnabled = 0;  ///< without it the event sounds nothing
    std::uint8_t velocity = 0;       ///< note velocity
    std::uint32_t delay = 0;         ///< stored patterns only
    ArpNoteRecord note;              ///< the note of a play event

    /** Back to an empty event. */
    void reset() noexcept
    {
        kind = none;
        time = 0xFFFFFFFFu;
        merge = 1;
        tableSlot = 0;
        outputEnabled = 0;
        velocity = 0;
        delay = 0;
        note = {};
    }
};
} // namespace Corvane
