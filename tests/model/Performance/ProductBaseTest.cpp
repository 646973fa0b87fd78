/*
 * Tests the process-wide product object: how it is registered and released, how it preloads data,
 * and its helpers for MIDI, storage space and sound collections. Constructing a product sets the
 * instance pointer and destroying it clears the pointer, so no test may leave a product behind for
 * the next. The preload tests use a product that counts its calls, and a listener on the progress
 * manager, to follow the path from sound data to product data and the places where the cancel flag
 * stops it. The MIDI helpers are checked against tables of inputs and expected results.
 */
#include "Database/SoundList.pb.h"
#include "MIDI/MidiMessage.h"
#include "Performance/GlobalProgressItem.h"
#include "Performance/ProductBase.h"
#include "Performance/ProgressManager.h"
#include "System/Context.h"
#include "TestProduct.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

using namespace Corvane;

namespace
{
/** Counts its sound-data preloads, which can raise the cancel flag while they run. */
class PreloadingProduct : public CorvaneTest::TestProduct
{
public:
    // Together with the 8 sound-data steps below this makes the total of 10 that the progress item
    // shows.
    std::int32_t getExtraPreloadStepCount (Context&) override { return 2; }
    std::int64_t getSoundDataPreloadStepCount (Context&) override { return 8; }

    void preloadSoundData (Context&, ProgressItem& progress, const std::atomic<bool>&) override
    {
        ++soundPreloads;
        seenTotal = progress.getTotal();
        seenInFolder = progress.getParent() != nullptr;
        // The flag goes up inside the sound-data load, so the load itself still finishes and its
        // caller has to notice the flag afterwards.
        if (cancelWhileLoading != nullptr)
            cancelWhileLoading->store (true);
        progress.advance (8);
    }

    void preloadProductData (Context&, ProgressItem& progress) override
    {
        ++productPreloads;
        progress.advance (2);
    }

    int soundPreloads = 0;
    int productPreloads = 0;
    std::int64_t seenTotal = 0;
    bool seenInFolder = false;
    std::atomic<bool>* cancelWhileLoading = nullptr;
};

/** Notes the names of the performances `stampCollection` hands it. */
struct StampingProduct : CorvaneTest::TestProduct
{
    void performanceStamped (ZubiProtocolMessage::Performance& performance) override { stamped.push_back (performance.name()); }
    std::vector<std::string> stamped;
};

struct FolderRecorder : Object::Listener
{
    void objectChildAdded (Object*, std::int32_t, std::int32_t count) override { added += count; }
    void objectChildRemoved (Object*, std::int32_t, std::int32_t count) override { removed += count; }
    int added = 0;
    int removed = 0;
};

MidiMessage message (std::initializer_list<std::uint8_t> bytes)
{
    const std::vector<std::uint8_t> data (bytes);
    return MidiMessage (data.data(), static_cast<std::int32_t> (data.size()));
}
} // namespace

TEST (ProductBase, DefaultsAndTheProcessPointer)
{
    // Expects no product left by an earlier test. The inner block then limits the product's life,
    // so that the pointers can be checked after its destructor.
    EXPECT_EQ (ProductBase::getInstance(), nullptr);
    {
        CorvaneTest::TestProduct product;
        EXPECT_EQ (ProductBase::getInstance(), &product);
        EXPECT_EQ (FrameworkProduct::getInstance(), &product);
        EXPECT_EQ (product.getProductVersion(), "unknown");
        EXPECT_EQ (product.getProductNameCode(), product.getProductName());
        EXPECT_EQ (product.getPerformanceUndoLimit(), 1000);
        EXPECT_EQ (product.getPerformancePoolLimit(), 0);
        EXPECT_TRUE (product.hasConvertPositionSetting());
        EXPECT_FALSE (product.isEngineRunning());
        std::string reason;
        EXPECT_TRUE (product.acceptClient ("editor", "1.0.0", reason));
    }
    EXPECT_EQ (ProductBase::getInstance(), nullptr);
    EXPECT_EQ (FrameworkProduct::getInstance(), nullptr);
}

TEST (ProductBase, TheLastReleaseDeletesTheProduct)
{
    ProductBase::releaseProduct(); // a count of 0 stays 0 and deletes nothing
    // The pointer is not kept, because the constructor registers the product and the last release
    // deletes it. The count runs 0, 1, 2, 1, 0, and the product is still there at 1.
    new CorvaneTest::TestProduct();
    ASSERT_NE (ProductBase::getInstance(), nullptr);
    ProductBase::retainProduct();
    ProductBase::retainProduct();
    ProductBase::releaseProduct();
    EXPECT_NE (ProductBase::getInstance(), nullptr);
    ProductBase::releaseProduct();
    EXPECT_EQ (ProductBase::getInstance(), nullptr);
}

TEST (ProductBase, PreloadRunsOnceUntilShutdownPreparationAndShowsItsProgress)
{
    // This setting is global, so the test turns it off again at its end.
    GlobalProgressItem::setReportingEnabled (true);
    Context context;
    PreloadingProduct product;
    FolderRecorder folder;
    context.getProgressManager().addListener (&folder);
    const std::atomic<bool> noCancel { false };

    product.preloadData (context, noCancel);
    EXPECT_EQ (product.soundPreloads, 1);
    EXPECT_EQ (product.productPreloads, 1);
    EXPECT_EQ (product.seenTotal, 10) << "the product's steps and the sound data's";
    EXPECT_TRUE (product.seenInFolder);
    EXPECT_TRUE (product.isSoundDataPreloaded());
    EXPECT_EQ (folder.added, 1);
    EXPECT_EQ (folder.removed, 1);

    // The done mark covers the sound data; the product data is loaded again.
    product.preloadData (context, noCancel);
    EXPECT_EQ (product.soundPreloads, 1) << "the sound data stays preloaded";
    EXPECT_EQ (product.productPreloads, 2);

    // Clears the done mark, so the next preload loads the sound data a second time.
    product.prepareForShutdown();
    product.preloadData (context, noCancel);
    EXPECT_EQ (product.soundPreloads, 2);

    // Locals are destroyed in reverse order, so the listener would go before the context it is
    // registered with; it has to be taken off first.
    context.getProgressManager().removeListener (&folder);
    GlobalProgressItem::setReportingEnabled (false);
}

TEST (ProductBase, ACancelledPreloadIsNotMarkedDone)
{
    GlobalProgressItem::setReportingEnabled (true);
    Context context;
    PreloadingProduct product;
    FolderRecorder folder;
    context.getProgressManager().addListener (&folder);

    const std::atomic<bool> cancelled { true };
    product.preloadData (context, cancelled);
    EXPECT_EQ (product.soundPreloads, 0);
    EXPECT_EQ (product.productPreloads, 0);
    EXPECT_FALSE (product.isSoundDataPreloaded());
    EXPECT_EQ (folder.added, 1) << "the item is created and deleted all the same";
    EXPECT_EQ (folder.removed, 1);

    std::atomic<bool> cancelDuring { false };
    product.cancelWhileLoading = &cancelDuring;
    // The same flag is raised by the product and watched by the preload. The sound data is loaded,
    // the product data is not, and the done mark is withheld although the sound-data load ran to
    // its end.
    product.preloadData (context, cancelDuring);
    EXPECT_EQ (product.soundPreloads, 1);
    EXPECT_EQ (product.productPreloads, 0);
    EXPECT_FALSE (product.isSoundDataPreloaded());

    product.cancelWhileLoading = nullptr;
    const std::atomic<bool> noCancel { false };
    product.preloadData (context, noCancel);
    EXPECT_EQ (product.soundPreloads, 2) << "the cancelled preload runs again";
    EXPECT_TRUE (product.isSoundDataPreloaded());

    context.getProgressManager().removeListener (&folder);
    GlobalProgressItem::setReportingEnabled (false);
}

TEST (ProductBase, WhatAReleasingPerformanceStillPlays)
{
    CorvaneTest::TestProduct product;
    struct Case
    {
        const char* what;
        MidiMessage message;
        bool passes;
    };
    // What passes is what can end or bend notes that already sound: note-offs, pitch bend, the two
    // pedals and the two off controllers. A note-on with velocity 0 counts as a note-off in MIDI.
    // Some cases use other channels, as 0x83 and 0xE5 do, since the kind of message decides and
    // not its channel.
    const Case cases[] = {
        { "note-off", message ({ 0x83, 60, 40 }), true },
        { "note-on, velocity 0", message ({ 0x90, 60, 0 }), true },
        { "note-on, velocity 64", message ({ 0x90, 60, 64 }), false },
        { "pitch bend", message ({ 0xE5, 0, 64 }), true },
        { "damper", message ({ 0xB0, 64, 127 }), true },
        { "sostenuto", message ({ 0xB0, 66, 0 }), true },
        { "all sound off", message ({ 0xB2, 120, 0 }), true },
        { "all notes off", message ({ 0xB0, 123, 0 }), true },
        { "volume", message ({ 0xB0, 7, 100 }), false },
        { "channel pressure", message ({ 0xD0, 50 }), false },
        { "polyphonic pressure", message ({ 0xA0, 60, 50 }), false },
        { "program change", message ({ 0xC0, 3 }), false },
        { "empty", MidiMessage(), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (product.passesToReleasingPerformance (c.message), c.passes) << c.what;
}

TEST (ProductBase, SustainHandOverChannelAndValue)
{
    struct Case
    {
        std::int32_t channel;
        std::int32_t damper;
        std::uint8_t status;
        std::uint8_t value;
    };
    // Channels are clamped to 0 to 15: 20 becomes 15, status 0xBF, and -1 becomes 0. The damper
    // value keeps its low seven bits: 0x1C0 is 448, and 448 & 127 = 64 = 0x40, where clamping
    // would give 127.
    const Case cases[] = { { 20, 127, 0xBF, 127 }, { -1, 0, 0xB0, 0 }, { 3, 0x1C0, 0xB3, 0x40 } };
    for (const auto& c : cases)
    {
        const auto handOver = ProductBase::makeSustainHandOver (c.channel, c.damper);
        ASSERT_EQ (handOver.getRawDataSize(), 3);
        EXPECT_EQ (handOver.getByte (0), c.status) << c.channel;
        EXPECT_EQ (handOver.getByte (1), 64);
        EXPECT_EQ (handOver.getByte (2), c.value) << c.damper;
    }
}

TEST (ProductBase, UserStorageKeeps100MiBForTheSystem)
{
    constexpr std::uint64_t reserve = 100u * 1024 * 1024;
    EXPECT_EQ (ProductBase::userShareOfFreeSpace (reserve), 0u);
    EXPECT_EQ (ProductBase::userShareOfFreeSpace (reserve + 1), 1u);
    // Free space below the reserve: a plain unsigned subtraction would wrap to a huge figure, so
    // the result has to be held at 0.
    EXPECT_EQ (ProductBase::userShareOfFreeSpace (0), 0u);

    CorvaneTest::TestProduct product;
    EXPECT_EQ (product.getAvailableUserStorageSpace (0), 0u) << "no \"Internal\" folder without a data root";
}

TEST (ProductBase, StampingACollectionNumbersItsItemsAndHandsOnItsPerformances)
{
    StampingProduct product;
    ZubiProtocolMessage::SoundListBundle bundle;
    auto& first = *bundle.add_item();
    first.mutable_info()->set_name ("Keeps Its Name");
    // The stamp overwrites this collection name, while the item's own name is kept.
    first.mutable_info()->set_collection_name ("Another");
    first.mutable_performance()->set_name ("Opening");
    // This item has its information created by the stamp and takes index 1, so the last
    // performance gets 2 even though no callback is made for a program.
    bundle.add_item()->mutable_program(); // no object information yet
    bundle.add_item()->mutable_performance()->set_name ("Closing");

    product.stampCollection ("Live Set", bundle);

    for (int i = 0; i < bundle.item_size(); ++i)
    {
        ASSERT_TRUE (bundle.item (i).has_info()) << i;
        EXPECT_EQ (bundle.item (i).info().collection_name(), "Live Set") << i;
        EXPECT_EQ (bundle.item (i).info().index_in_collection(), static_cast<std::uint32_t> (i));
    }
    EXPECT_EQ (bundle.item (0).info().name(), "Keeps Its Name");
    EXPECT_EQ (product.stamped, (std::vector<std::string> { "Opening", "Closing" })) << "in order, programs left out";
}
