// Sample steps: stored form, start offsets and choices that follow the multisample, and the
// start-cache references a live step holds, which must balance however often it is re-read.
#include "SampleBankBuilder.h"

#include "File/FileSystem.h"
#include "SampleBank/MultiSampleBase.h"
#include "SampleBank/SampleBankBase.h"
#include "SampleBank/SampleBankManager.h"
#include "SampleBank/SampleBase.h"
#include "SampleBank/SampleDataSourceBase.h"
#include "SampleBank/SampleStartCache.h"
#include "SampleBank/SampleUsageTracker.h"
#include "Sequencing/VeskLane.h"
#include "Sequencing/VeskWaveSequencer.h"
#include "Server/Server.h"
#include "System/Context.h"
#include "Utility/ReservedUuid.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Corvane;
using namespace SampleBankTest;
namespace zpm = ZubiProtocolMessage;

namespace
{
void set (Object& parameter, std::int32_t value) { parameter.setValue (Value::makeInt (value), ChangeType::direct); }

enum : std::uint32_t
{
    oneStart,
    fourStarts,
    eightStarts,
    reversed,
    stereo
};

Uuid multiSampleUuid (std::uint32_t index) { return ReservedUuid (0, ReservedUuid::multiSample, 5, index).toUuid(); }

/** A patch that is live while the test says so. */
struct TrackingPatch : ServerObject, SampleUsageTracker::Owner
{
    TrackingPatch() : ServerObject ("Patch") {}
    SampleUsageTracker* getLiveSampleUsageTracker() override { return live ? &tracker : nullptr; }
    bool live = false;
    SampleUsageTracker tracker;
};

/** Counts the changes a descriptor reports. */
struct DescriptorChanges : ParameterDescriptor::Listener
{
    void parameterDescriptorChanged (ParameterDescriptor&) override { ++count; }
    int count = 0;
};

/** A root with one streamed bank (multisamples with 1, 4 and 8 extra start points over a forward
    sample with a start cache, one over a reverse sample, one over a stereo sample) and a Sample
    lane of four steps below a patch. */
class VeskStepTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EXPECT_TRUE (FileSystem::getInstance()->initialise (folder.string(), false));
        BankBuilder bank;
        bank.index = 5;
        Sample forward;
        forward.source.caches = { { 0, 0, 99 } };
        forward.additionalStarts = { 10, 20, 30, 40, 50, 60 };
        Sample backward;
        backward.reverse = true;
        Sample twoChannels;
        twoChannels.source.channels = 2;
        bank.samples = { forward, backward, twoChannels };
        bank.multiSamples = { { "One", { KeyZone {} }, 1 },
                              { "Four", { KeyZone {} }, 4 },
                              { "Eight", { KeyZone {} }, 8 },
                              { "Reverse", { KeyZone { 1 } }, 2 },
                              { "Stereo", { KeyZone { 2 } }, 0 } };
        bank.write (FileSystem::getInstance()->getCollectionsPath());

        root = std::make_unique<Context>();
        ASSERT_EQ (root->getSampleBankManager()->getKeys().size(), 1u);
        patch = std::make_unique<TrackingPatch>();
        root->getServer().addChild (patch.get());
        lane = std::make_unique<VeskLane> ("Sample Lane", 0, false);
        patch->addChild (lane.get());
        lane->getStepList().setNumChildren (4);
    }

    void TearDown() override
    {
        patch->removeChildren (0, patch->getNumChildren(), false);
        lane.reset();
        root->getServer().removeChildren (root->getServer().indexOfChild (patch.get()), 1, false);
        patch.reset();
        root.reset();
    }

    VeskStep& step (std::int32_t index = 0) { return *lane->getStepList().getStep (index); }

    void choose (std::uint32_t multiSample, std::int32_t index = 0)
    {
        step (index).getMultiSampleParameter().setValue (Value::makeUuid (multiSampleUuid (multiSample)), ChangeType::direct);
    }

    SampleStartCache* forwardCache()
    {
        auto* bank = root->getSampleBankManager()->findSampleBank (multiSampleUuid (0));
        return bank->getSample (0)->getDataSource()->findStartCache (0, false);
    }

    TemporaryFolder folder;
    std::unique_ptr<Context> root;
    std::unique_ptr<TrackingPatch> patch;
    std::unique_ptr<VeskLane> lane;
};
} // namespace

TEST (VeskStep, StoredFormOfANewStepAndOfItsValues)
{
    VeskStep s ("0");
    zpm::VeskStep message;
    s.writeToMessage (message);
    EXPECT_EQ (message.multisample().uuid(), std::string (16, '\0')) << "the null UUID is written as 16 bytes";
    EXPECT_EQ (message.multisample().channel_select(), 0);
    EXPECT_FLOAT_EQ (message.probability_unsigned_percent().value(), 100.0f);
    EXPECT_EQ (message.octave().value(), 0);
    EXPECT_EQ (message.transpose_semitones().value(), 0);
    EXPECT_FLOAT_EQ (message.tune_cents().value(), 0.0f);
    EXPECT_FLOAT_EQ (message.trim_db().value(), 0.0f);
    EXPECT_EQ (message.fixed_pitch_select(), 0);

    set (s.getTrim(), -850);
    set (s.getChannelSelectParameter(), 2);
    set (s.getTune(), -42);
    set (s.getFixedPitch(), 3);
    set (s.getProbabilityParameter(), 30);
    s.writeToMessage (message);
    EXPECT_FLOAT_EQ (message.trim_db().value(), -1000.0f);
    EXPECT_EQ (message.fixed_pitch_select(), zpm::FIXED_PITCH_ON_PLUS_PITCH_LANE);
    EXPECT_FALSE (message.has_channel_select()) << "the channel travels in the sample reference";

    VeskStep copy ("1");
    copy.readFromMessage (message);
    EXPECT_EQ (copy.getTrim().getValueAsString (false), "-Inf");
    EXPECT_EQ (copy.getChannelSelectParameter().getStoredInt(), 2);
    EXPECT_EQ (copy.getTune().getStoredInt(), -42);
    EXPECT_EQ (copy.getProbabilityParameter().getStoredInt(), 30);
    std::string first, second;
    ASSERT_TRUE (s.writeToBuffer (first));
    ASSERT_TRUE (copy.writeToBuffer (second));
    EXPECT_EQ (first, second);

    // An absent probability keeps the value; an absent tune reads as 0.
    zpm::VeskStep sparse;
    sparse.mutable_octave()->set_value (1);
    copy.readFromMessage (sparse);
    EXPECT_EQ (copy.getProbabilityParameter().getStoredInt(), 30);
    EXPECT_EQ (copy.getTune().getStoredInt(), 0);
    EXPECT_EQ (copy.getOctave().getStoredInt(), 1);
}

TEST_F (VeskStepTest, StartOffsetsAndChoicesFollowTheMultisample)
{
    struct Case
    {
        std::uint32_t multiSample;
        std::vector<std::int32_t> valid;
        std::vector<std::string> texts; // of the valid values
    };
    const Case cases[] = {
        { oneStart, { 0, 8 }, { "Off", "1st" } },
        { fourStarts, { 0, 1, 2, 7, 8 }, { "Off", "1st", "2nd", "3rd", "4th" } },
    };
    auto& offset = step().getStartOffset();
    for (const auto& c : cases)
    {
        choose (c.multiSample);
        ASSERT_NE (step().getMultiSample(), nullptr);
        std::vector<Value> values;
        ASSERT_TRUE (offset.getParameterDescriptor()->getValidValues (values));
        std::vector<std::int32_t> valid;
        std::vector<std::string> texts;
        for (const auto& v : values)
        {
            valid.push_back (v.getInt());
            texts.push_back (offset.getTextForValue (v));
        }
        EXPECT_EQ (valid, c.valid) << c.multiSample;
        EXPECT_EQ (texts, c.texts) << c.multiSample;
        EXPECT_TRUE (offset.isEnabled());
    }

    // A multisample with fewer offsets resets an offset it lacks and tells the listeners.
    choose (eightStarts);
    set (offset, 5);
    DescriptorChanges changes;
    step().getStartOffsetDescriptor().addListener (&changes);
    choose (fourStarts);
    EXPECT_EQ (offset.getStoredInt(), 0);
    EXPECT_GT (changes.count, 0);
    step().getStartOffsetDescriptor().removeListener (&changes);

    // Reverse one-shot disables the offset; a stereo sample offers the channel; a reverse
    // sample is reported; an unknown UUID leaves the step unresolved.
    step().getReverseOneShot().setEnabled (true);
    set (step().getReverseOneShot(), 1);
    EXPECT_FALSE (offset.isEnabled());
    set (step().getReverseOneShot(), 0);
    EXPECT_TRUE (offset.isEnabled());
    EXPECT_FALSE (step().getChannelSelectParameter().isEnabled());
    choose (stereo);
    EXPECT_TRUE (step().getChannelSelectParameter().isEnabled());
    choose (reversed);
    EXPECT_EQ (step().getHasReverseSample().getStoredInt(), 1);
    step().getMultiSampleParameter().setValue (Value::makeUuid (ReservedUuid (0, ReservedUuid::multiSample, 9, 0).toUuid()), ChangeType::direct);
    EXPECT_EQ (step().getMultiSample(), nullptr);
    EXPECT_EQ (step().getHasReverseSample().getStoredInt(), 0);
}

TEST_F (VeskStepTest, ReferencesBalanceAfterManyReads)
{
    // Not live: resolving takes nothing.
    choose (eightStarts);
    EXPECT_TRUE (step().isBankStreamed());
    EXPECT_EQ (step().getReferenceCount(), 0);
    auto* cache = forwardCache();
    ASSERT_NE (cache, nullptr);

    // Live: the refresh after a change takes one set.
    patch->live = true;
    set (step().getStartOffset(), 2);
    EXPECT_EQ (step().getReferenceCount(), 1);
    EXPECT_EQ (cache->getUseCount(), 1);

    // Reads that keep the UUID but move the offset give the old set back before taking the new.
    zpm::VeskStep message;
    step().writeToMessage (message);
    for (int i = 0; i < 100; ++i)
    {
        message.mutable_start_offset()->set_value (i % 2 == 0 ? 10 : 12); // the first and third additional offsets
        step().readFromMessage (message);
        ASSERT_EQ (step().getReferenceCount(), 1) << "read " << i;
        ASSERT_EQ (cache->getUseCount(), 1) << "read " << i;
    }

    // The same choice again neither releases nor registers.
    step().readFromMessage (message);
    EXPECT_EQ (step().getReferenceCount(), 1);
    EXPECT_EQ (cache->getUseCount(), 1);

    // Another UUID gives the set back; so does a step that goes.
    message.mutable_multisample()->set_uuid (std::string (16, '\0'));
    step().readFromMessage (message);
    EXPECT_EQ (step().getReferenceCount(), 0);
    EXPECT_EQ (cache->getUseCount(), 0);

    choose (eightStarts, 1);
    EXPECT_EQ (cache->getUseCount(), 1);
    lane->getStepList().setNumChildren (1);
    EXPECT_EQ (cache->getUseCount(), 0);

    // Releasing more often than registering changes nothing.
    choose (eightStarts);
    step().releaseSampleStarts (0, false, true);
    step().releaseSampleStarts (0, false, true);
    EXPECT_EQ (step().getReferenceCount(), 0);
    EXPECT_EQ (cache->getUseCount(), 0);
}

TEST_F (VeskStepTest, ADestroyedWaveSequencerLeavesNoStartCacheReference)
{
    patch->live = true;
    auto sequencer = std::make_unique<VeskWaveSequencer> ("Wave Sequence", 0);
    patch->addChild (sequencer.get());
    auto& steps = sequencer->getSampleLane()->getStepList();
    steps.setNumChildren (2);
    for (std::int32_t i = 0; i < 2; ++i)
        steps.getStep (i)->getMultiSampleParameter().setValue (Value::makeUuid (multiSampleUuid (eightStarts)), ChangeType::direct);
    auto* cache = forwardCache();
    ASSERT_NE (cache, nullptr);
    EXPECT_EQ (cache->getUseCount(), 2) << "one set per step";

    // Out of the tree the steps still hold their sets; the sequencer's end gives them back.
    patch->removeChildren (patch->indexOfChild (sequencer.get()), 1, false);
    EXPECT_EQ (cache->getUseCount(), 2);
    sequencer.reset();
    EXPECT_EQ (cache->getUseCount(), 0);
}
