/*
 * Streams sample frames from a file into a byte ring, from which `consume` releases what has been
 * played. `fill` appends at `writePosition`, `consume` advances `readPosition`, and `fillCount`
 * ties the two together as the number of unplayed bytes. Once a loop lies whole in the ring,
 * `fill` repeats it from there and no longer reads the disk. The ring's first bytes are mirrored
 * behind its end, so every write that touches them must refresh the mirror.
 */
#include "Engine/StreamingBuffer.h"

#include "SampleBank/PcmScrambleWord.h"
#include "SampleBank/SampleBankBase.h"
#include "SampleBank/SampleDataSourceBase.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace Corvane
{
namespace
{
constexpr auto ringSize = static_cast<std::int32_t> (StreamingBuffer::capacity);
constexpr std::uint8_t userOwnerByte = 2;
} // namespace

void StreamingBuffer::setUp (const SampleDataSourceBase& dataSource, std::int32_t descriptor, std::int32_t start, std::int32_t end,
                             bool loops, std::int32_t loopStart, bool requestFlag)
{
    source = &dataSource;
    fileDescriptor = descriptor;
    frameSize.store (dataSource.getNumChannels() * dataSource.getBytesPerSample(), std::memory_order_relaxed);
    userBank = dataSource.getBank() != nullptr && dataSource.getBank()->getOwnerByte() == userOwnerByte;
    writePosition = 0;
    readPosition = 0;
    fillCount.store (0, std::memory_order_relaxed);
    failed.store (false, std::memory_order_relaxed);
    nextFrame.store (start, std::memory_order_relaxed);
    startFrame = start;
    endFrame.store (end, std::memory_order_relaxed);
    loopStartFrame = loopStart;
    looping.store (loops, std::memory_order_relaxed);
    flag = requestFlag;
    sourceMode = false;
    // The end frame belongs to the loop: 100 to 199 is 100 frames, or 400 bytes at 4 bytes a
    // frame. The 64-bit product cannot overflow as a 32-bit one could.
    loopFits = capacity >= std::int64_t (getFrameSize()) * (std::int64_t (end) - loopStart + 1);
    loopedOnce = false;
    loopResident = false;
}

bool StreamingBuffer::needsFill() const noexcept
{
    const auto frameSize = getFrameSize();
    if (frameSize <= 0)
        return false;
    const auto freeFrames = (ringSize - getFill()) / frameSize;
    const auto left = getFramesLeft();
    // Worth filling when a read of full size fits, or when the room takes all that is left: with
    // 10 frames left, room for 10 is enough.
    return freeFrames != 0 && (isLooping() || left != 0) && (freeFrames > maxFramesPerRead - 1 || freeFrames >= left);
}

std::int32_t StreamingBuffer::fill()
{
    const auto frameSize = getFrameSize();
    if (frameSize <= 0 || source == nullptr)
        return -1;

    const auto room = ringSize - getFill();
    const auto contiguous = std::min (ringSize - writePosition, room);
    // A frame that straddles the ring's end is written in two pieces, so that a frame size that
    // does not divide the ring never stalls the stream.
    auto frames = std::min (contiguous / frameSize, maxFramesPerRead);
    // With 6-byte frames, 4 bytes before the ring's end and enough room in all, the division gives
    // 0; one frame is then written as 4 bytes at the end and 2 at the start.
    if (frames == 0 && room >= frameSize)
        frames = 1;
    if (frames == 0)
        return 0;

    std::int32_t bytesFromDisk = 0;
    // This path leaves `nextFrame` alone and counts as 0 bytes from disk.
    if (loopResident && loopFits)
        copyResidentLoop (frames * frameSize);
    else
    {
        frames = std::min (frames, getFramesLeft());
        if (frames > 0)
        {
            const auto bytes = frames * frameSize;
            const auto offset = std::int64_t (source->getFileBaseOffset (source->getFileIndex())) + source->getHeaderSize()
                                + source->getBytePosition (getNextFrame());
            if (! readFromFile (offset, bytes))
            {
                // Nothing more is read for this buffer: its voice plays what it has, then the silence.
                looping.store (false, std::memory_order_relaxed);
                // With looping off and the position past the end frame, the stream counts as fully
                // read.
                nextFrame.store (getEndFrame() + 1, std::memory_order_relaxed);
                writeSilenceTail();
                // Stored last and with release order, so that a thread seeing the flag through an
                // acquire load also sees the silence written before it.
                failed.store (true, std::memory_order_release);
                return -1;
            }
            nextFrame.fetch_add (frames, std::memory_order_relaxed);
            writePosition = (writePosition + bytes) % ringSize;
            // Raised only once the bytes are in the ring, since it makes them available for
            // playing.
            fillCount.fetch_add (bytes, std::memory_order_acq_rel);
            bytesFromDisk = bytes;
        }
    }

    if (getNextFrame() > getEndFrame())
    {
        if (! isLooping())
            writeSilenceTail();
        else
        {
            nextFrame.store (loopStartFrame, std::memory_order_relaxed);
            // The first pass holds the whole loop only if it began at or before the loop's start.
            // Starting at 500 in a loop from 100 to 999, it reads just 500 to 999; the second pass
            // reads from 100, and then the loop is resident.
            if (loopStartFrame >= startFrame || loopedOnce)
                loopResident = true;
            loopedOnce = true;
        }
    }
    return bytesFromDisk;
}

std::int32_t StreamingBuffer::copyResidentLoop (std::int32_t bytes) noexcept
{
    const auto loopBytes = std::int32_t (std::int64_t (getFrameSize()) * (std::int64_t (getEndFrame()) - loopStartFrame + 1));
    if (loopBytes <= 0)
        return 0;
    std::int32_t copied = 0;
    while (copied < bytes)
    {
        // The byte to write next equals the one written a loop length earlier. At position 100
        // with a 400-byte loop that gives -300, which is 300 bytes before the ring's end.
        auto from = writePosition - loopBytes;
        if (from < 0)
            from += ringSize;
        // No chunk exceeds the loop, so it copies only bytes already written, and neither side
        // runs over the ring's end.
        const auto chunk = std::min ({ bytes - copied, loopBytes, ringSize - from, ringSize - writePosition });
        // Source and target can overlap when the loop nearly fills the ring, which memcpy would
        // not allow.
        std::memmove (ring + writePosition, ring + from, static_cast<std::size_t> (chunk));
        if (writePosition < mirrorSize)
            refreshMirror();
        writePosition = (writePosition + chunk) % ringSize;
        fillCount.fetch_add (chunk, std::memory_order_acq_rel);
        copied += chunk;
    }
    return copied;
}

bool StreamingBuffer::readFromFile (std::int64_t offset, std::int32_t bytes) noexcept
{
    // A positioned read leaves the descriptor's offset alone, so buffers and start-cache loads
    // reading the same file need no shared lock.
    auto readAll = [this] (std::uint8_t* to, std::int32_t count, std::int64_t at) {
        while (count > 0)
        {
            // A read may deliver fewer bytes than asked, so the rest is asked for again; 0 means
            // the file ended early and counts as a failure.
            const auto got = ::pread (fileDescriptor, to, static_cast<std::size_t> (count), static_cast<off_t> (at));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            to += got;
            at += got;
            count -= static_cast<std::int32_t> (got);
        }
        return true;
    };

    const auto first = std::min (bytes, ringSize - writePosition);
    if (! readAll (ring + writePosition, first, offset))
        return false;
    if (first < bytes && ! readAll (ring, bytes - first, offset + first))
        return false;
    // A read that wrapped has also written the ring's start, wherever it began.
    if (writePosition < mirrorSize || first < bytes)
        refreshMirror();
    return true;
}

void StreamingBuffer::writeSilenceTail() noexcept
{
    // Only into free room: a full ring keeps its unplayed bytes.
    const auto count = std::min (mirrorSize, ringSize - getFill());
    // The word is laid down low byte first. Neither `writePosition` nor `fillCount` moves, so the
    // tail lies behind the counted bytes and is not taken for stream data.
    const auto word = userBank ? std::uint16_t (0) : pcmScrambleWord;
    bool touchesStart = false;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const auto position = (writePosition + i) % ringSize;
        ring[position] = static_cast<std::uint8_t> (i % 2 == 0 ? word & 0xFF : word >> 8);
        touchesStart |= position < mirrorSize;
    }
    if (touchesStart)
        refreshMirror();
}

void StreamingBuffer::refreshMirror() noexcept { std::memcpy (ring + ringSize, ring, mirrorSize); }

std::int32_t StreamingBuffer::consume (std::int32_t bytes) noexcept
{
    // Takes no more than is there: asking for 100 with 60 filled takes 60, and a negative count
    // takes nothing.
    const auto taken = std::clamp (bytes, 0, getFill());
    readPosition = (readPosition + taken) % ringSize;
    fillCount.fetch_sub (taken, std::memory_order_acq_rel);
    return taken;
}
} // namespace Corvane
