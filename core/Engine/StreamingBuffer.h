#pragma once

#include <atomic>
#include <cstdint>

namespace Corvane
{
class SampleDataSourceBase;

/** One streaming ring of a voice that plays a sample from disk: where in the sample file it
    reads, its loop and whether it is free, in use or being filled.

    Stand-in: the ring's data area, its fill and the streaming thread that fills it come with the
    sample-streaming issue; this holds what the manager's admission and its meter need. */
class StreamingBuffer
{
public:
    /** The ring's size in bytes. */
    static constexpr std::int64_t capacity = 131072;

    /** What a buffer is doing. */
    enum State : std::int32_t
    {
        free = 0,
        inUse = 1,
        beingFilled = 2,
        releasedWhileFilled = 3
    };

    /** A free buffer with no source. */
    StreamingBuffer() = default;
    virtual ~StreamingBuffer() = default;

    StreamingBuffer (const StreamingBuffer&) = delete;
    StreamingBuffer& operator= (const StreamingBuffer&) = delete;

    /** Sets the buffer up for a request: positions and fill 0, the source and its file, the
        frames to read and the loop; the state is left to the caller. */
    void setUp (const SampleDataSourceBase& source, std::int32_t fileDescriptor, std::int32_t startFrame, std::int32_t endFrame,
                bool looping, std::int32_t loopStartFrame, bool flag);

    /** The state word. */
    std::atomic<std::int32_t>& getState() noexcept { return state; }
    /** The buffer's position in its manager. */
    std::int32_t getIndex() const noexcept { return index; }
    /** Set by the manager when it numbers its buffers. */
    void setIndex (std::int32_t newIndex) noexcept { index = newIndex; }
    /** The sample data source, or null while free. */
    const SampleDataSourceBase* getSource() const noexcept { return source; }
    /** The source's PCM file descriptor, -1 when none. */
    std::int32_t getFileDescriptor() const noexcept { return fileDescriptor; }
    /** The next sample frame to read from the file. */
    std::int32_t getNextFrame() const noexcept { return nextFrame; }
    /** The first frame of the request. */
    std::int32_t getStartFrame() const noexcept { return startFrame; }
    /** The last frame to play. */
    std::int32_t getEndFrame() const noexcept { return endFrame; }
    /** Where the loop starts. */
    std::int32_t getLoopStartFrame() const noexcept { return loopStartFrame; }
    /** Whether the request loops. */
    bool isLooping() const noexcept { return looping; }
    /** Whether the whole loop, from its start to the end frame, fits into the ring. */
    bool doesLoopFit() const noexcept { return loopFits; }
    /** The bytes of one frame: the source's channels times its bytes per sample. */
    std::int32_t getFrameSize() const noexcept;

private:
    std::atomic<std::int32_t> state { free };
    std::int32_t index = 0;
    const SampleDataSourceBase* source = nullptr;
    std::int32_t fileDescriptor = -1;
    std::int32_t writePosition = 0;
    std::int32_t readPosition = 0;
    std::int32_t nextFrame = 0;
    std::int32_t startFrame = 0;
    std::int32_t endFrame = 0;
    std::int32_t loopStartFrame = 0;
    bool looping = false;
    bool flag = false;
    bool sourceMode = false;
    bool loopFits = false;
    bool loopedOnce = false;
    bool loopResident = false;
};
} // namespace Corvane
