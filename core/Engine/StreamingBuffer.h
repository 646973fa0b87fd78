#pragma once

#include <atomic>
#include <cstdint>

namespace Corvane
{
class SampleDataSourceBase;

/** One streaming ring of a voice that plays a sample from disk: 128 KiB that the "Streaming"
    thread keeps filled ahead of the voice from the sample's file, with its read position in the
    file and its loop. The ring is followed by a 32-byte mirror of its first 32 bytes, so that a
    reader may read up to 32 bytes past the end without wrapping.

    The write position belongs to the filling thread and the read position to the consuming
    voice; the fill count and the state word are shared. */
class alignas (64) StreamingBuffer
{
public:
    /** The ring's size in bytes. */
    static constexpr std::int64_t capacity = 131072;
    /** Bytes after the ring that repeat its first bytes. */
    static constexpr std::int32_t mirrorSize = 32;
    /** The most frames read from the file at a time. */
    static constexpr std::int32_t maxFramesPerRead = 8192;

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

    /** Whether the ring has room for a worthwhile read: free frames not 0, looping or frames
        left, and either 8192 frames free or room for all that is left. */
    bool needsFill() const noexcept;

    /** Fills the ring once on the filling thread: copies the resident loop inside the ring, or
        reads the next frames from the file. Answers the bytes read from disk, or -1 when the
        read failed; a failed buffer gets its silence tail and has no frames left, so that its
        voice ends. */
    std::int32_t fill();

    /** Gives back up to `bytes` played bytes (at most the fill); answers the bytes taken. */
    std::int32_t consume (std::int32_t bytes) noexcept;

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
    std::int32_t getNextFrame() const noexcept { return nextFrame.load (std::memory_order_relaxed); }
    /** The first frame of the request. */
    std::int32_t getStartFrame() const noexcept { return startFrame; }
    /** The last frame to play. */
    std::int32_t getEndFrame() const noexcept { return endFrame.load (std::memory_order_relaxed); }
    /** Where the loop starts. */
    std::int32_t getLoopStartFrame() const noexcept { return loopStartFrame; }
    /** Whether the request loops. */
    bool isLooping() const noexcept { return looping.load (std::memory_order_relaxed); }
    /** Whether the whole loop, from its start to the end frame, fits into the ring. */
    bool doesLoopFit() const noexcept { return loopFits; }
    /** Whether the loop has been read once to its end. */
    bool hasLoopedOnce() const noexcept { return loopedOnce; }
    /** Whether the loop is copied inside the ring instead of read from disk. */
    bool isLoopResident() const noexcept { return loopResident; }
    /** Frames still to read from the file: end frame - next frame + 1. */
    std::int32_t getFramesLeft() const noexcept { return getEndFrame() - getNextFrame() + 1; }
    /** Whether looping or frames are left to read. */
    bool hasWork() const noexcept { return isLooping() || getFramesLeft() != 0; }
    /** The bytes of one frame: the source's channels times its bytes per sample. */
    std::int32_t getFrameSize() const noexcept { return frameSize.load (std::memory_order_relaxed); }

    /** Bytes written and not yet consumed. */
    std::int32_t getFill() const noexcept { return fillCount.load (std::memory_order_acquire); }
    /** The consuming voice's position in the ring. */
    std::int32_t getReadPosition() const noexcept { return readPosition; }
    /** The filling thread's position in the ring. */
    std::int32_t getWritePosition() const noexcept { return writePosition; }
    /** The ring's bytes followed by the mirror. */
    const std::uint8_t* getData() const noexcept { return ring; }
    /** Whether a read from the file failed; the voice ends once it has played what came before. */
    bool hasFailed() const noexcept { return failed.load (std::memory_order_acquire); }

private:
    std::int32_t copyResidentLoop (std::int32_t bytes) noexcept;
    bool readFromFile (std::int64_t offset, std::int32_t bytes) noexcept;
    void writeSilenceTail() noexcept;
    void refreshMirror() noexcept;

    alignas (64) std::uint8_t ring[capacity + mirrorSize] {};
    std::atomic<std::int32_t> fillCount { 0 };
    std::atomic<std::int32_t> state { free };
    std::atomic<bool> failed { false };
    std::int32_t index = 0;
    const SampleDataSourceBase* source = nullptr;
    std::int32_t fileDescriptor = -1;
    // Read by the streaming thread while it picks a buffer it does not hold yet.
    std::atomic<std::int32_t> frameSize { 0 };
    std::atomic<std::int32_t> nextFrame { 0 };
    std::atomic<std::int32_t> endFrame { 0 };
    std::atomic<bool> looping { false };
    std::int32_t writePosition = 0;
    std::int32_t readPosition = 0;
    std::int32_t startFrame = 0;
    std::int32_t loopStartFrame = 0;
    bool flag = false;
    bool sourceMode = false;
    bool loopFits = false;
    bool loopedOnce = false;
    bool loopResident = false;
    bool userBank = false;
};
} // namespace Corvane
