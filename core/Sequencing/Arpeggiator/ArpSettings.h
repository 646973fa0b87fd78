#pragma once

#include <cstdint>

namespace Corvane
{
/** The settings an arpeggiator engine plays by. The slot writes a pending copy; the engine takes
    it over at its next advance. */
struct ArpSettings
{
    std::uint16_t mode = 0;            ///< 0 Up, 1 Down, 2 Alt1, 3 Alt2, 4 Random; 5 and above: stored patterns
    std::int32_t resolutionIndex = 3;  ///< 0..7 into the resolution table
    std::int32_t octaves = 0;          ///< octaves minus 1, 0..3
    std::uint8_t sort = 1;             ///< held notes in ascending key order, else as played
    std::uint8_t latch = 0;            ///< released keys stay in the list
    std::uint8_t freeRunning = 0;      ///< the arpeggio does not restart on the first key
    std::uint8_t keyboard = 0;         ///< keys also reach the sound while the engine runs
    std::uint8_t gate = 80;            ///< note length in percent of the step
    std::uint8_t velocity = 128;       ///< note velocity; above 127 each key's own
    std::int8_t swing = 0;             ///< percent, -100..100
    std::uint8_t keyTop = 127;         ///< scan zone
    std::uint8_t keyBottom = 0;        ///< scan zone
    std::uint8_t velocityTop = 127;    ///< scan zone
    std::uint8_t velocityBottom = 1;   ///< scan zone
    std::uint8_t changed = 0;          ///< set by every writer of the pending copy
};
} // namespace Corvane
