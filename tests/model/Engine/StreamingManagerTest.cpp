/*
 * Exercises a pool of ring buffers that carries sample data from disk to playing voices, using
 * real PCM files in temporary folders. The voice side requests a buffer, reads and consumes its
 * bytes and releases it, while the filling side picks a buffer, reads a chunk into its ring and
 * tells the listeners. The two sides meet in the buffer's atomic state, its fill and its
 * positions. Tests of single fills call serviceOneBuffer on their own thread, so each step has a
 * fixed outcome. The last three tests leave the filling to a streaming thread: woken by hand, by a
 * null audio driver, and with three voice threads competing.
 */
#include "../SampleBank/SampleBankTestOwner.h"
#include "SampleBankBuilder.h"

#include "Engine/NullAudioDriver.h"
#include "Engine/StreamingManager.h"
#include "Object/RecursiveSharedMutex.h"
#include "Server/Server.h"
#include "SampleBank/SampleBankFlat.h"
#include "SampleBank/SampleBankMetadata.h"
#include "System/SystemMeters.h"

#include "AllocationCounter.h"

#include "WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <tuple>
#include <vector>

using namespace Corvane;
using namespace SampleBankTest;

namespace
{
/** A source without a bank: it has no file to stream from. */
struct FilelessSource : SampleDataSourceBase
{
    int getHeaderSize() const override { return 0; }
    std::uint32_t getDataStart() const override { return 0; }
    std::uint32_t getNumFrames() const override { return 1000; }
    int getNumChannels() const override { return 1; }
    int getBytesPerSample() const override { return 2; }
    std::int32_t getPitchOffset() const override { return 0; }
    std::uint32_t getSampleRate() const override { return 48000; }
    bool isEncoded() const override { return false; }
    void getCodecCoefficients (int, std::int32_t& a, std::int32_t& b) const override { a = b = 0; }
    float getChannelGain (int) const override { return 1.0f; }
};

/** A bank of one 16-bit mono sample whose PCM file is on disk. */
struct BankOnDisk
{
    // The file size is given apart from the frame count in the builder's metadata, so a test can
    // promise more frames than the file holds. The default 4096 bytes are 2048 frames of 16-bit
    // mono.
    explicit BankOnDisk (BankBuilder bankBuilder = {}, std::int32_t pcmBytes = 4096) : builder (std::move (bankBuilder))
    {
        // The files must be written before the metadata is loaded from the same folder on the next
        // line.
        builder.write (folder.string(), pcmBytes);
        bank = std::make_unique<SampleBankFlat> (owner, SampleBankMetadata::load (builder.metadataPath (folder.string()), true),
                                                 builder.folder (folder.string()), false);
    }
    // The reference is good only while this object lives. The tests declare the bank before the
    // manager or context that uses it, so it is destroyed after them.
    const SampleDataSourceBase& source() { return *bank->getSample (0)->getDataSource(); }

    // Members are built in this order and destroyed in reverse. The owner's initializer reads the
    // folder, and the bank refers to the owner, so the bank has to stay last.
    TemporaryFolder folder;
    BankBuilder builder;
    TestOwner owner { folder.string() };
    std::unique_ptr<SampleBankFlat> bank;
};

// Under the tree lock: the meters' timer thread publishes their values under it.
std::int32_t valueOf (const Object* object, RecursiveSharedMutex& treeLock)
{
    // A count of buffers is at least 0, so -1 makes a missing object fail the comparison and show
    // up in the message.
    if (object == nullptr)
        return -1;
    // Held for this one read only. The polling callers take it anew each time, which lets the
    // timer thread publish in between.
    RecursiveSharedMutex::ScopedReadLock lock (treeLock);
    return object->getValue().toInt();
}
} // namespace

TEST (StreamingManager, WithoutBuffersOrWithoutAFileEveryRequestAnswersNull)
{
    BankOnDisk disk;
    StreamingManager none (0);
    EXPECT_EQ (none.getNumBuffers(), 0);
    // The arguments after the source are the first frame, the last frame (included), whether it
    // loops, and the loop's start frame.
    EXPECT_EQ (none.requestBuffer (disk.source(), 0, 99, false, 0, false), nullptr);

    StreamingManager some (4);
    EXPECT_EQ (some.numberBuffers(), 5) << "one beyond the maximum";
    FilelessSource fileless;
    EXPECT_EQ (some.requestBuffer (fileless, 0, 99, false, 0, false), nullptr);
    // A refused request must leave no trace: no buffer counted as active and no new request for
    // the streaming side to be woken for.
    EXPECT_EQ (some.getActiveCount(), 0);
    EXPECT_FALSE (some.takeNewRequests());
}

TEST (StreamingManager, BuffersGoOutInIndexOrderAndAreCountedOutOnce)
{
    BankOnDisk disk;
    StreamingManager manager (2);
    // A maximum of 2 gives three buffers, indices 0 to 2, which is why three requests succeed
    // below and the fourth gets null.
    manager.numberBuffers();

    std::vector<StreamingBuffer*> taken;
    for (int i = 0; i < 3; ++i)
        taken.push_back (manager.requestBuffer (disk.source(), 10, 99, i == 1, 20, false));
    ASSERT_EQ (taken[2]->getIndex(), 2);
    EXPECT_EQ (taken[0]->getIndex(), 0);
    EXPECT_EQ (manager.requestBuffer (disk.source(), 0, 99, false, 0, false), nullptr) << "all taken";
    EXPECT_EQ (manager.getActiveCount(), 3);
    EXPECT_TRUE (manager.takeNewRequests());
    EXPECT_EQ (taken[1]->getNextFrame(), 10);
    EXPECT_TRUE (taken[1]->isLooping());
    EXPECT_NE (taken[1]->getFileDescriptor(), -1);

    // The buffer is in use but not being filled, so the release frees it at once. Index 1 is then
    // the only free one, and the next request must return it.
    manager.releaseBuffer (*taken[1]);
    EXPECT_EQ (taken[1]->getState().load(), StreamingBuffer::free);
    EXPECT_EQ (manager.getActiveCount(), 2);
    EXPECT_EQ (manager.requestBuffer (disk.source(), 0, 99, false, 0, false), taken[1]) << "the first free one";

    // Released while the streaming thread reads it: the thread frees it after its read.
    taken[2]->getState().store (StreamingBuffer::beingFilled);
    // The count stays at 3 because this buffer is still out: the state only records that the voice
    // has let go, and the filling side does the freeing.
    manager.releaseBuffer (*taken[2]);
    EXPECT_EQ (taken[2]->getState().load(), StreamingBuffer::releasedWhileFilled);
    EXPECT_EQ (manager.getActiveCount(), 3);

    manager.forceFree (*taken[2]);
    manager.forceFree (*taken[2]);
    EXPECT_EQ (manager.getActiveCount(), 2) << "a free buffer is not counted out twice";
}

TEST (StreamingManager, ALoopFitsWhenItsFramesFitTheRing)
{
    BankOnDisk disk;
    StreamingManager manager (2);
    // The last frame is included, so frames 0 to frames - 1 take exactly the ring's capacity in
    // bytes. Ending one frame later needs two bytes more and no longer fits.
    const auto frames = static_cast<std::int32_t> (StreamingBuffer::capacity / 2); // 16-bit mono
    auto* fits = manager.requestBuffer (disk.source(), 0, frames - 1, true, 0, false);
    auto* tooLong = manager.requestBuffer (disk.source(), 0, frames, true, 0, false);
    EXPECT_TRUE (fits->doesLoopFit());
    EXPECT_FALSE (tooLong->doesLoopFit());
    EXPECT_EQ (fits->getFrameSize(), 2);
}

TEST (StreamingManager, TheMetersReadTheBuffersInUseAndListenToTheReads)
{
    BankOnDisk disk;
    // A root with a port has meters; its engine is not started, so nothing listens there.
    Context::Options options;
    options.port = 50000;
    Context root (options);
    ASSERT_NE (root.getMeters(), nullptr);
    auto& meters = *root.getMeters();
    auto& manager = root.getStreamingManager();
    auto* count = meters.getChildByName ("Streaming Buffer Count");
    ASSERT_NE (count, nullptr);

    auto* first = manager.requestBuffer (disk.source(), 0, 99, false, 0, false);
    auto* second = manager.requestBuffer (disk.source(), 0, 99, false, 0, false);
    ASSERT_NE (second, nullptr);
    // The meter is published by a timer, so its value follows the requests with a delay and has to
    // be polled.
    EXPECT_TRUE (waitFor ([&] { return valueOf (count, root.getObjectTreeLock()) == 2; })) << valueOf (count, root.getObjectTreeLock());

    manager.releaseBuffer (*first);
    manager.releaseBuffer (*second);
    EXPECT_TRUE (waitFor ([&] { return valueOf (count, root.getObjectTreeLock()) == 0; })) << valueOf (count, root.getObjectTreeLock());

    std::vector<StreamingManager::Listener*> listeners;
    // Collecting the addresses checks identity and number together: the throughput meter must be
    // registered, once, and nothing else with it.
    manager.forEachListener ([&] (StreamingManager::Listener& listener) { listeners.push_back (&listener); });
    EXPECT_EQ (listeners, (std::vector<StreamingManager::Listener*> { &meters.getDiskThroughput() }));
}

namespace
{
/** A bank whose one 16-bit mono sample has `frames` frames of the builder's byte ramp on disk. */
BankBuilder longSample (std::int32_t frames, const std::string& owner = "Zubi")
{
    BankBuilder builder;
    builder.owner = owner;
    // The frame count and the played length are kept equal, so the last valid frame is frames - 1.
    builder.samples[0].source.frameCount = std::uint32_t (frames);
    builder.samples[0].length = std::uint32_t (frames);
    return builder;
}

/** The byte the builder wrote at a position of the PCM data. */
std::uint8_t fileByte (std::int64_t position) { return std::uint8_t (position * 7); }

/** Sums the bytes read and can run an action while a buffer is being filled. */
struct ReadCounter : StreamingManager::Listener
{
    // Runs on the thread that fills. The tests with this listener call serviceOneBuffer
    // themselves, so the vector needs no lock. A count of 0 is recorded too: it marks a failed
    // read or a fill copied inside the ring.
    void bytesRead (std::int32_t count) override
    {
        reads.push_back (count);
        if (duringRead)
            duringRead();
    }
    std::vector<std::int32_t> reads;
    std::function<void()> duringRead;
};

// The ring index wraps at the capacity while the file position runs on. The expected byte is
// position * 7 cut to eight bits, so position 37 gives 259 - 256 = 3. The ramp repeats every 256
// positions, so a shift by a multiple of 256 would go unnoticed.
bool ringMatchesFile (const StreamingBuffer& buffer, std::int32_t ringPosition, std::int64_t filePosition, std::int32_t bytes)
{
    for (std::int32_t i = 0; i < bytes; ++i)
        if (buffer.getData()[(ringPosition + i) % StreamingBuffer::capacity] != fileByte (filePosition + i))
            return false;
    return true;
}
} // namespace

TEST (StreamingManager, FillsInLargeReadsUpToTheRingThenAfterConsumptionToTheEndAndTheSilenceTail)
{
    // The tail after a sample's last frame is silence in the bank's own form.
    for (const auto& [owner, low, high] : { std::tuple { "Zubi", 0x3C, 0x5A }, std::tuple { "User", 0x00, 0x00 } })
    {
        SCOPED_TRACE (owner);
        BankOnDisk disk (longSample (100000, owner), 200000);
        StreamingManager manager (2);
        ReadCounter counter;
        manager.addListener (&counter);
        auto* buffer = manager.requestBuffer (disk.source(), 1000, 99999, false, 0, false);
        ASSERT_NE (buffer, nullptr);

        // Frame 1000 starts at file byte 2000, and 8192 frames of two bytes give the 16384 bytes
        // expected in the ring.
        EXPECT_TRUE (manager.serviceOneBuffer());
        EXPECT_EQ (buffer->getFill(), 16384) << "8192 frames at a time";
        EXPECT_EQ (buffer->getNextFrame(), 1000 + 8192);
        EXPECT_TRUE (ringMatchesFile (*buffer, 0, 2000, 16384));
        // The ring's first 32 bytes are repeated just past its end, so a read that starts near the
        // end can run on for that far without wrapping.
        EXPECT_TRUE (std::equal (buffer->getData(), buffer->getData() + 32, buffer->getData() + StreamingBuffer::capacity)) << "mirror";

        while (manager.serviceOneBuffer() && buffer->needsFill())
            ;
        EXPECT_EQ (buffer->getFill(), StreamingBuffer::capacity);
        EXPECT_FALSE (buffer->needsFill());
        EXPECT_FALSE (manager.serviceOneBuffer()) << "a full ring waits for the voice";

        // Takes the request flag first, so that the true expected after consume can only come from
        // consume having made room.
        manager.takeNewRequests();
        EXPECT_EQ (manager.consume (*buffer, 200000), StreamingBuffer::capacity) << "no more than the fill";
        EXPECT_EQ (buffer->getFill(), 0);
        // A whole ring was consumed from position 0, so the read position has wrapped round to 0.
        EXPECT_EQ (buffer->getReadPosition(), 0);
        EXPECT_TRUE (manager.takeNewRequests());

        // The bound ends the test if filling stalls. Full-sized reads would need about 13 rounds
        // for the sample's 198000 bytes.
        for (int i = 0; i < 100 && buffer->getFramesLeft() > 0; ++i)
        {
            manager.serviceOneBuffer();
            manager.consume (*buffer, buffer->getFill());
        }
        ASSERT_EQ (buffer->getFramesLeft(), 0);
        std::int64_t total = 0;
        for (auto count : counter.reads)
            total += count;
        // Frames 1000 to 99999 are 99000 frames of two bytes. The silence tail is not reported to
        // the listeners as bytes read.
        EXPECT_EQ (total, 2 * 99000);
        const auto end = buffer->getWritePosition();
        EXPECT_TRUE (ringMatchesFile (*buffer, end - 2, 2 * 99999, 2)) << "the last frame just before the write position";
        // The tail is compared as 16 two-byte frames, low byte first. The index is wrapped because
        // the tail may cross the ring's end.
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ (buffer->getData()[(end + i) % StreamingBuffer::capacity], i % 2 == 0 ? low : high) << i;
        EXPECT_FALSE (manager.serviceOneBuffer()) << "nothing left to read";
        manager.removeListener (&counter);
    }
}

TEST (StreamingManager, ABufferReleasedDuringItsFillIsFreedByTheStreamingSideOnce)
{
    BankOnDisk disk (longSample (20000), 40000);
    StreamingManager manager (2);
    ReadCounter counter;
    manager.addListener (&counter);
    auto* buffer = manager.requestBuffer (disk.source(), 0, 19999, false, 0, false);
    auto* other = manager.requestBuffer (disk.source(), 0, 19999, false, 0, false);
    ASSERT_NE (other, nullptr);
    // With this buffer out of the way, the service call below can only pick the first one.
    other->getState().store (StreamingBuffer::beingFilled); // out of the choice, still counted
    // The listeners hear of the read while the buffer is still being filled.
    counter.duringRead = [&] {
        EXPECT_EQ (buffer->getState().load(), StreamingBuffer::beingFilled);
        // Releasing from inside the listener puts the release in the middle of a fill on a single
        // thread, so the overlap happens on every run.
        manager.releaseBuffer (*buffer);
        EXPECT_EQ (manager.getActiveCount(), 2) << "the voice side leaves the freeing to the filler";
    };

    EXPECT_TRUE (manager.serviceOneBuffer());
    EXPECT_EQ (buffer->getState().load(), StreamingBuffer::free);
    // The filler found the release after its read and freed the buffer, taking the count from 2 to
    // 1. The one left is the other buffer, still marked as being filled.
    EXPECT_EQ (manager.getActiveCount(), 1);
    counter.duringRead = nullptr;
    manager.releaseBuffer (*buffer);
    EXPECT_EQ (manager.getActiveCount(), 1) << "a second release of a free buffer changes nothing";
    EXPECT_EQ (manager.requestBuffer (disk.source(), 0, 99, false, 0, false), buffer) << "free for the next voice";
}

TEST (StreamingManager, ALoopThatFitsIsReadFromDiskUntilWholeOnceThenCopiedInsideTheRing)
{
    struct Case
    {
        std::int32_t start;
        // An entry of 0 is a fill that took nothing from disk. The loop, frames 200 to 999, is
        // 1600 bytes. From frame 0 the first read of 2000 bytes already contains it; from frame
        // 500 the first read holds only its last 1000 bytes, so a second read of 1600 follows.
        std::vector<std::int32_t> diskReads; // of the first fills
    };
    // Frames 0..999, loop from 200: starting before the loop reads it whole at once; starting
    // inside it reads the loop once more from its start.
    for (const auto& c : { Case { 0, { 2000, 0, 0 } }, Case { 500, { 1000, 1600, 0 } } })
    {
        SCOPED_TRACE (c.start);
        BankOnDisk disk (longSample (1000), 2000);
        StreamingManager manager (1);
        ReadCounter counter;
        manager.addListener (&counter);
        auto* buffer = manager.requestBuffer (disk.source(), c.start, 999, true, 200, false);
        for (std::size_t i = 0; i < c.diskReads.size(); ++i)
            EXPECT_TRUE (manager.serviceOneBuffer());
        EXPECT_EQ (counter.reads, c.diskReads);
        EXPECT_TRUE (buffer->isLoopResident());

        // Past what came from disk the ring repeats the loop's 1600 bytes.
        const std::int32_t fromDisk = c.diskReads[0] + c.diskReads[1];
        // Makes sure that more than one whole repeat of the loop is there to compare.
        ASSERT_GT (buffer->getFill(), fromDisk + 1600);
        bool periodic = true;
        // Nothing has been consumed, so ring index and bytes filled are the same number. File byte
        // 400 is frame 200, the loop's start: with 2000 bytes from disk, ring bytes 2000 and 3600
        // must both equal it.
        for (std::int32_t p = fromDisk; p < buffer->getFill(); ++p)
            periodic &= buffer->getData()[p] == fileByte (400 + (p - fromDisk) % 1600);
        EXPECT_TRUE (periodic);
    }
}

TEST (StreamingManager, AFailedReadEndsTheStreamWithItsSilenceTailAndHandsTheBufferBack)
{
    // The metadata promises 10000 frames; the file holds 2048.
    BankOnDisk disk (longSample (10000), 4096);
    StreamingManager manager (1);
    ReadCounter counter;
    manager.addListener (&counter);
    auto* buffer = manager.requestBuffer (disk.source(), 0, 9999, true, 0, false);

    // The first read asks for more than the 4096 bytes in the file. It counts as failed as a
    // whole: the listener hears 0 and the 2048 frames that do exist are not added to the fill.
    EXPECT_TRUE (manager.serviceOneBuffer()) << "back to the loop without waiting";
    EXPECT_EQ (counter.reads, (std::vector<std::int32_t> { 0 }));
    EXPECT_EQ (buffer->getState().load(), StreamingBuffer::inUse) << "not stuck in the filler's hands";
    EXPECT_TRUE (buffer->hasFailed());
    EXPECT_FALSE (buffer->hasWork());
    EXPECT_EQ (buffer->getFill(), 0);
    // With nothing filled, the silence starts at the very beginning of the ring.
    EXPECT_EQ (buffer->getData()[0], 0x3C);
    EXPECT_EQ (buffer->getData()[1], 0x5A);
    EXPECT_FALSE (manager.serviceOneBuffer()) << "never chosen again";

    // A failed buffer still belongs to its voice and stays counted until the voice releases it.
    manager.releaseBuffer (*buffer);
    EXPECT_EQ (manager.getActiveCount(), 0);
}

TEST (StreamingManager, TheStreamingThreadKeepsAVoiceFedWhileTheVoiceSideNeitherWaitsNorAllocates)
{
    constexpr std::int32_t frames = 200000;
    BankOnDisk disk (longSample (frames), 2 * frames);
    StreamingManager manager (4);
    manager.numberBuffers();
    manager.startStreaming();
    ASSERT_NE (disk.source().getPcmFileDescriptor(), -1) << "banks open their files when they load";

    std::int64_t played = 0;
    bool inOrder = true;
    // Stays -1 unless the counted block runs to its end, so 0 can only be a real result.
    int allocations = -1;
    {
        // The voice side is this thread; threads of earlier tests may still be ending.
        CorvaneTest::AllocationCounter counter (true);
        auto* buffer = manager.requestBuffer (disk.source(), 0, frames - 1, false, 0, false);
        // A stream that stalls ends the loop here and then fails the check of the bytes played,
        // where it would otherwise hang.
        const auto deadline = std::chrono::steady_clock::now() + CorvaneTest::eventDeadline;
        while (buffer != nullptr && played < 2 * frames && std::chrono::steady_clock::now() < deadline)
        {
            manager.wakeIfRequested();
            const auto available = buffer->getFill();
            // Compares one byte in 997 of what is available. The ring index counts from the read
            // position and the file position from the bytes already played.
            for (std::int32_t i = 0; i < available; i += 997)
                inOrder &= buffer->getData()[(buffer->getReadPosition() + i) % StreamingBuffer::capacity] == fileByte (played + i);
            // Consuming comes after the comparison, because it gives the space back to the
            // streaming thread, which may overwrite it.
            played += manager.consume (*buffer, available);
            std::this_thread::yield();
        }
        if (buffer != nullptr)
            manager.releaseBuffer (*buffer);
        // Read after the release, so that request, wake, consume and release are all covered, and
        // before stopStreaming, which is not.
        allocations = counter.getCount();
    }
    manager.stopStreaming();
    EXPECT_EQ (played, 2 * frames);
    EXPECT_TRUE (inOrder);
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (manager.getActiveCount(), 0);
}

TEST (StreamingManager, TheAudioThreadsStartAndStopTheStreamingThreadAndTheirPeriodsWakeIt)
{
    BankOnDisk disk (longSample (100000), 200000);
    Context root;
    Engine::StartOptions options;
    options.server = &root.getServer();
    options.usesPreferencesFile = false;
    ASSERT_TRUE (root.startEngine (options));
    auto& manager = root.getStreamingManager();
    {
        // The inner block destroys the driver before the engine it runs on is stopped.
        NullAudioDriver driver (*root.getAudioThreadManager());
        driver.startDriver();
        EXPECT_TRUE (waitFor ([&manager] { return manager.isThreadRunning(); })) << "the driver's thread starts the audio threads";
        auto* buffer = manager.requestBuffer (disk.source(), 0, 99999, false, 0, false);
        ASSERT_NE (buffer, nullptr);
        // Nothing in this test wakes or services the manager by hand, so a full ring shows that
        // the driver's periods do it.
        EXPECT_TRUE (waitFor ([buffer] { return buffer->getFill() == StreamingBuffer::capacity; })) << buffer->getFill();
        manager.releaseBuffer (*buffer);
        driver.stopDriver();
    }
    // Checked without waiting: the streaming thread must be gone by the time the driver has
    // stopped.
    EXPECT_FALSE (manager.isThreadRunning());
    EXPECT_EQ (manager.getActiveCount(), 0);
    root.stopEngine();
}

TEST (StreamingManager, VoicesOnSeveralThreadsGetTheirBytesInOrderAndEveryBufferBackWhileTheThreadFills)
{
    // Releases that meet the thread taking the buffer for a fill must neither be lost nor count twice.
    constexpr std::int32_t frames = 200000;
    BankOnDisk disk (longSample (frames), 2 * frames);
    ASSERT_NE (disk.source().getPcmFileDescriptor(), -1);
    StreamingManager manager (3);
    manager.numberBuffers();
    manager.startStreaming();
    std::atomic<int> wrongBytes { 0 };
    std::atomic<bool> stopWaking { false };
    // Stands in for the audio periods: the voices below only request and consume, and this thread
    // passes their requests on to the streaming thread.
    std::thread periods ([&] {
        while (! stopWaking)
        {
            manager.wakeIfRequested();
            std::this_thread::sleep_for (std::chrono::microseconds (700));
        }
    });
    std::vector<std::thread> voices;
    for (int v = 0; v < 3; ++v)
        voices.emplace_back ([&, v] {
            for (int round = 0; round < 40; ++round)
            {
                // In the same round, voices 0 and 1 start 1000 frames apart and expect bytes 2000
                // file positions apart, so bytes meant for the other voice show up as wrong.
                const std::int32_t start = 1000 * (v + 1) + round;
                const bool loop = round % 3 == 0;
                auto* buffer = manager.requestBuffer (disk.source(), start, frames - 1, loop, start + 100, false);
                // Four buffers serve three voices, but one released during a fill stays taken
                // until the filler is done, so a request may find none free. The round is then
                // skipped.
                if (buffer == nullptr)
                    continue;
                // Some play a while, some let go at once, mostly while the thread is filling.
                const std::int64_t wanted = round % 2 == 0 ? 300000 : 4000 * round;
                // Even rounds want 300000 bytes, odd rounds 4000 times their number: 4000 in round
                // 1, 156000 in round 39.
                std::int64_t played = 0;
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
                while (played < wanted && std::chrono::steady_clock::now() < deadline)
                {
                    const auto fill = buffer->getFill();
                    // Looping rounds are not compared, since after the first jump back the bytes
                    // played no longer give the file position.
                    for (std::int32_t i = 0; i < fill && ! loop; i += 101)
                        if (buffer->getData()[(buffer->getReadPosition() + i) % StreamingBuffer::capacity] != fileByte (2 * start + played + i))
                            ++wrongBytes;
                    played += manager.consume (*buffer, fill);
                    if (! loop && played >= 2 * (frames - start))
                        break;
                    std::this_thread::yield();
                }
                manager.releaseBuffer (*buffer);
            }
        });
    for (auto& voice : voices)
        voice.join();
    // The waking must go on until the voices have joined; without it they would wait for data
    // until their deadlines.
    stopWaking = true;
    periods.join();
    // The streaming thread may still owe the freeing of a buffer released during its fill, so it
    // is stopped before the counts and states are read.
    manager.stopStreaming();
    EXPECT_EQ (wrongBytes.load(), 0);
    // A lost release would leave the count above 0, and one counted twice would take it below.
    EXPECT_EQ (manager.getActiveCount(), 0);
    for (std::int32_t i = 0; i < manager.getNumBuffers(); ++i)
        EXPECT_EQ (manager.getBuffer (i).getState().load(), StreamingBuffer::free) << i;
}
