#include "../SampleBank/SampleBankTestOwner.h"
#include "SampleBankBuilder.h"

#include "Engine/StreamingManager.h"
#include "SampleBank/SampleBankFlat.h"
#include "SampleBank/SampleBankMetadata.h"
#include "System/SystemMeters.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    BankOnDisk()
    {
        builder.write (folder.string());
        bank = std::make_unique<SampleBankFlat> (owner, SampleBankMetadata::load (builder.metadataPath (folder.string()), true),
                                                 builder.folder (folder.string()), false);
    }
    const SampleDataSourceBase& source() { return *bank->getSample (0)->getDataSource(); }

    TemporaryFolder folder;
    BankBuilder builder;
    TestOwner owner { folder.string() };
    std::unique_ptr<SampleBankFlat> bank;
};

std::int32_t valueOf (const Object* object) { return object != nullptr ? object->getValue().toInt() : -1; }
} // namespace

TEST (StreamingManager, WithoutBuffersOrWithoutAFileEveryRequestAnswersNull)
{
    BankOnDisk disk;
    StreamingManager none (0);
    EXPECT_EQ (none.getNumBuffers(), 0);
    EXPECT_EQ (none.requestBuffer (disk.source(), 0, 99, false, 0, false), nullptr);

    StreamingManager some (4);
    EXPECT_EQ (some.numberBuffers(), 5) << "one beyond the maximum";
    FilelessSource fileless;
    EXPECT_EQ (some.requestBuffer (fileless, 0, 99, false, 0, false), nullptr);
    EXPECT_EQ (some.getActiveCount(), 0);
    EXPECT_FALSE (some.takeNewRequests());
}

TEST (StreamingManager, BuffersGoOutInIndexOrderAndAreCountedOutOnce)
{
    BankOnDisk disk;
    StreamingManager manager (2);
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

    manager.releaseBuffer (*taken[1]);
    EXPECT_EQ (taken[1]->getState().load(), StreamingBuffer::free);
    EXPECT_EQ (manager.getActiveCount(), 2);
    EXPECT_EQ (manager.requestBuffer (disk.source(), 0, 99, false, 0, false), taken[1]) << "the first free one";

    // Released while the streaming thread reads it: the thread frees it after its read.
    taken[2]->getState().store (StreamingBuffer::beingFilled);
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
    EXPECT_TRUE (waitFor ([&] { return valueOf (count) == 2; })) << valueOf (count);

    manager.releaseBuffer (*first);
    manager.releaseBuffer (*second);
    EXPECT_TRUE (waitFor ([&] { return valueOf (count) == 0; })) << valueOf (count);

    std::vector<StreamingManager::Listener*> listeners;
    manager.forEachListener ([&] (StreamingManager::Listener& listener) { listeners.push_back (&listener); });
    EXPECT_EQ (listeners, (std::vector<StreamingManager::Listener*> { &meters.getDiskThroughput() }));
}
