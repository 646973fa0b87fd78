/*
 * Hands out reusable start records. take() pops the most recently freed pointer and giveBack()
 * pushes it back, while the deque keeps records at fixed addresses as it grows.
 */
#include "Voice/VoiceStartInfoPool.h"

namespace Corvane
{
VoiceStartInfoPool::VoiceStartInfoPool (std::int32_t initialCount) { grow (initialCount); }

void VoiceStartInfoPool::grow (std::int32_t count)
{
    // Reserves room for every record, free or in use, so giveBack() needs no reallocation as long
    // as no record is given back twice.
    freeRecords.reserve (records.size() + static_cast<std::size_t> (count));
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto& record = records.emplace_back();
        record.self = &record;
        freeRecords.push_back (&record);
    }
}

VoiceStartInfo& VoiceStartInfoPool::take()
{
    if (freeRecords.empty())
        grow (growStep);
    auto& record = *freeRecords.back();
    freeRecords.pop_back();
    record = prototype;
    // The assignment above can overwrite self with the prototype's value.
    record.self = &record;
    return record;
}

void VoiceStartInfoPool::giveBack (VoiceStartInfo& record)
{
    record.voice = nullptr;
    record.listener = nullptr;
    record.voiceModelState = nullptr;
    freeRecords.push_back (&record);
}

std::int32_t VoiceStartInfoPool::indexOf (const VoiceStartInfo& record) const noexcept
{
    for (std::size_t i = 0; i < records.size(); ++i)
        if (&records[i] == &record)
            return static_cast<std::int32_t> (i);
    return -1;
}
} // namespace Corvane
