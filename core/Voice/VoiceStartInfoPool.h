#pragma once

#include "Voice/VoiceStartInfo.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace Corvane
{
/** Recycles voice start records: a prototype with the defaults, every record made so far and a
    stack of the free ones. It starts with twice the voice count and grows by 16 records when a
    record is asked for while none is free. */
class VoiceStartInfoPool
{
public:
    /** Records the pool grows by when it runs dry. */
    static constexpr std::int32_t growStep = 16;

    /** A pool of `initialCount` free records. */
    explicit VoiceStartInfoPool (std::int32_t initialCount);

    VoiceStartInfoPool (const VoiceStartInfoPool&) = delete;
    VoiceStartInfoPool& operator= (const VoiceStartInfoPool&) = delete;

    /** A free record reset to the prototype's values; grows the pool when none is free. */
    VoiceStartInfo& take();
    /** Gives a record back. */
    void giveBack (VoiceStartInfo& record);
    /** The position of a record among all records, or -1 when it is not one of them. */
    std::int32_t indexOf (const VoiceStartInfo& record) const noexcept;

    /** Records made so far. */
    std::int32_t getNumRecords() const noexcept { return static_cast<std::int32_t> (records.size()); }
    /** Free records. */
    std::int32_t getNumFree() const noexcept { return static_cast<std::int32_t> (freeRecords.size()); }

private:
    void grow (std::int32_t count);

    VoiceStartInfo prototype;
    std::deque<VoiceStartInfo> records;
    std::vector<VoiceStartInfo*> freeRecords;
};
} // namespace Corvane
