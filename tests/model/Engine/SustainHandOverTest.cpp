// A damper pedal held while another performance is selected: the running root's sound
// transitions hand it over, so the performance taking over holds its notes until the pedal goes
// up. The MIDI comes the engine's way, through the sound transitions to every sounding performance.
#include "RunningRoot.h"
#include "TestVoiceModel.h"

#include "Engine/HvtManager.h"
#include "Library/SoundLibrary.h"
#include "MIDI/MidiMessageContext.h"
#include "Performance/Program.h"
#include "Performance/ProgramContainer.h"
#include "Voice/TimbreVoiceAllocator.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
class SustainHandOver : public ::testing::Test, protected RunningRoot<>
{
protected:
    // The model must be registered and the library open before start(), since the tests store a
    // performance in that library and play that model. The release length is set on the shared
    // test model, not on this fixture, so it outlives the test unless the destructor resets it.
    SustainHandOver()
    {
        model = TestVoiceModel::registerOnce();
        TestVoiceModel::get().releaseStamps = 3;
        EXPECT_TRUE (SoundLibrary::getInstance()->open (folder.path().string()));
        start();
    }

    ~SustainHandOver() override
    {
        // The root shuts down first, so nothing renders while the shared release length goes back
        // to -1 and the library closes.
        shutDown();
        TestVoiceModel::get().releaseStamps = -1;
        if (auto* library = SoundLibrary::getInstanceIfCreated())
            library->close();
    }

    /** One instrument track whose program plays the test model. */
    void addPlayingTrack (Performance& target)
    {
        auto& tracks = target.getTracks();
        tracks.createChildren (0, 1, 2);
        auto& holder = static_cast<DynamicTrack&> (*tracks.getChild (0));
        // The typed object that the next statement casts to InstrumentTrack depends on this type
        // value, so the order matters.
        holder.getTypeParameter().setValue (Value::makeInt (DynamicTrack::instrument), 2);
        auto& patches = static_cast<InstrumentTrack&> (*holder.getTypedObject()).getProgramContainer().getProgram().getPatches();
        patches.createChildren (0, 1, 2);
        patches.getSlot (0)->getTypeParameter().setValue (Value::makeInt (model), 2);
    }

    /** The instrument program's own input, as the engine forwards it. */
    void play (std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
    {
        const std::uint8_t bytes[] = { status, data1, data2 };
        context->getHvtManager().forwardMidiEvent (MidiMessageContext {}, MidiMessage (bytes, 3), 0);
    }

    static InstrumentTrack& firstTrack (Performance& of)
    {
        return static_cast<InstrumentTrack&> (*static_cast<DynamicTrack&> (*of.getTracks().getChild (0)).getTypedObject());
    }

    // Null until the track has sounding data with an active allocator. That lets a test poll it
    // with renderUntil while the engine is still bringing a performance up.
    static TimbreVoiceAllocator* allocatorOf (Performance& of)
    {
        auto* sound = firstTrack (of).getCurrentInstrumentSoundingData();
        return sound != nullptr && sound->getVoiceAllocator() != nullptr && sound->getVoiceAllocator()->isActive() ? sound->getVoiceAllocator()
                                                                                                                     : nullptr;
    }

    std::int32_t model = 0;
};
} // namespace

TEST_F (SustainHandOver, APedalHeldAcrossAPerformanceChangeHoldsTheNewPerformancesNotesUntilItGoesUp)
{
    // The performance to change to, stored in the library.
    std::int64_t row = 0;
    // The performance lives only inside this lambda, so what the test selects later is loaded from
    // its row.
    editLocked ([&] {
        Performance stored ("Stored", *context);
        addPlayingTrack (stored);
        row = stored.writeToDatabase (0, nullptr);
    });
    ASSERT_GT (row, 0);

    editWhileRendering ([&] { addPlayingTrack (*performance); });
    selectDefaultPerformance();
    ASSERT_TRUE (renderUntil ([&] { return allocatorOf (*performance) != nullptr; }));
    // Controller 64 is the damper pedal. It goes down while the first performance is the one
    // sounding, and no further pedal message is sent before the change.
    play (0xB0, 64, 127);
    ASSERT_TRUE (renderUntil ([&] { return allocatorOf (*performance)->isDamperDown(); }));

    editWhileRendering ([&] { context->getPerformanceSelect().selectPerformance (row); });
    auto* next = context->getPerformanceSelect().getHeldPerformance();
    ASSERT_NE (next, nullptr);
    ASSERT_NE (next, performance);
    ASSERT_TRUE (renderUntil ([&] { return next->getMachine().getState() == HvtStateMachine::active && allocatorOf (*next) != nullptr; }))
        << "the stored performance sounds";
    driver->renderPeriods (2);
    // The reference can be taken only now, after the wait above has seen a non-null allocator.
    auto& allocator = *allocatorOf (*next);
    EXPECT_TRUE (allocator.isDamperDown()) << "its sounds see the pedal that was held when it took over";

    play (0x90, 60, 100);
    ASSERT_TRUE (renderUntil ([&] { return allocator.getVoiceCount() == 1 && pool().getVoiceUsage().size (VoicePool::inUseList) > 0; }));
    play (0x80, 60, 64);
    // Ten periods outlast the release of 3 stamps set in the constructor, so a voice that had
    // really been released would be gone by the next check.
    driver->renderPeriods (10);
    EXPECT_EQ (allocator.getVoiceCount(), 1) << "the key went up, the pedal holds its voice";
    EXPECT_EQ (allocator.getReleasedVoiceCount(), 0);

    // With the key already up, the pedal is all that holds the voice, so this one message has to
    // end it.
    play (0xB0, 64, 0);
    EXPECT_TRUE (renderUntil ([&] { return allocator.getVoiceCount() == 0; })) << "the pedal going up releases it";
    EXPECT_FALSE (allocator.isDamperDown());
}
} // namespace CorvaneTest
