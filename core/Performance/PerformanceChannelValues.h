#pragma once

#include "MIDI/MidiMessageContext.h"
#include "Performance/ChannelValues.h"

#include <array>
#include <cstdint>

namespace Corvane
{
class Performance;

/** The channel values of a performance: a live one that its MIDI input feeds and a latched one
    copied from it every period. The live one also keeps what "Hold" holds back: the note-offs and
    one pending damper release, each with its origin. */
class PerformanceChannelValues : public ChannelValues
{
public:
    /** A note-off kept back by Hold. */
    struct SuppressedNote
    {
        std::int32_t key = 0;       ///< the received key
        std::int64_t sourceId = 0;  ///< its sender
        std::int32_t kind = 0;      ///< its origin's kind
        std::uint8_t bypass = 0;    ///< its origin's bypass
    };

    /** The most note-offs kept back; further ones are dropped (a new key lets go of them all). */
    static constexpr std::size_t maxSuppressedNotes = 256;

    /** The values of `owner`; `secondary` 1 for the latched one. */
    PerformanceChannelValues (Performance& owner, ProductContext* product, std::uint8_t secondary);

    /** The performance. */
    Performance* getPerformance() const override { return &performance; }

    /** Keeps a note-off back; false when the list is full. */
    bool suppress (const SuppressedNote& note) noexcept;
    /** The note-offs kept back, oldest first. */
    const SuppressedNote* getSuppressedNotes() const noexcept { return suppressed.data(); }
    /** How many are kept back. */
    std::size_t getNumSuppressedNotes() const noexcept { return numSuppressed; }
    /** Forgets the note-offs kept back and the pending damper release. */
    void clearSuppressedNotes() noexcept;

    /** Remembers a damper release held back, with its origin. */
    void setPendingDamperRelease (const MidiMessageContext& origin) noexcept;
    /** Cancels the pending damper release. */
    void cancelPendingDamperRelease() noexcept { damperReleasePending = false; }
    /** True while a damper release waits. */
    bool hasPendingDamperRelease() const noexcept { return damperReleasePending; }
    /** The origin of the pending damper release. */
    const MidiMessageContext& getPendingDamperOrigin() const noexcept { return damperOrigin; }

private:
    Performance& performance;
    std::array<SuppressedNote, maxSuppressedNotes> suppressed {};
    std::size_t numSuppressed = 0;
    bool damperReleasePending = false;
    MidiMessageContext damperOrigin;
};
} // namespace Corvane
