#include "Engine/StreamingBuffer.h"

#include "SampleBank/SampleDataSourceBase.h"

namespace Corvane
{
void StreamingBuffer::setUp (const SampleDataSourceBase& dataSource, std::int32_t descriptor, std::int32_t start, std::int32_t end,
                             bool loops, std::int32_t loopStart, bool requestFlag)
{
    source = &dataSource;
    fileDescriptor = descriptor;
    writePosition = 0;
    readPosition = 0;
    nextFrame = start;
    startFrame = start;
    endFrame = end;
    loopStartFrame = loopStart;
    looping = loops;
    flag = requestFlag;
    sourceMode = false;
    loopFits = capacity >= std::int64_t (getFrameSize()) * (std::int64_t (end) - loopStart + 1);
    loopedOnce = false;
    loopResident = false;
}

std::int32_t StreamingBuffer::getFrameSize() const noexcept
{
    return source != nullptr ? source->getNumChannels() * source->getBytesPerSample() : 0;
}
} // namespace Corvane
