#pragma once

// A running root whose instrument track 0 plays wave-sequence notes of the test model on the
// voices of the real pool. Header-only, because only the suites that link the model may include
// it.

#include "RunningRoot.h"
#include "SampleBankBuilder.h"
#include "TestWaveSequenceModel.h"

#include "Performance/PerformanceSelect.h"
#include "Performance/Program.h"
#include "Performance/ProgramContainer.h"
#include "SampleBank/SampleBankBase.h"
#include "SampleBank/SampleBankManager.h"
#include "SampleBank/SampleBase.h"
#include "SampleBank/SampleDataSourceBase.h"
#include "SampleBank/SampleStartCache.h"
#include "Voice/TimbreVoiceAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace CorvaneTest
{
/** One sample bank, whose one short one-shot sample lies inside its start cache and sounds under
    every key as multisample `toneUuid()`; the engine runs once it is written. */
class RunningWaveSequenceRoot : public RunningRoot<>
{
public:
    /** Writes the bank, naming its multisample `multiSampleName`, and starts the engine. */
    explicit RunningWaveSequenceRoot (const char* multiSampleName)
    {
        SampleBankTest::BankBuilder bank;
        bank.index = 7;
        SampleBankTest::Sample tone;
        tone.source.frameCount = 1000;
        tone.length = 1000;
        tone.loopOff = true;
        tone.source.caches = { { 0, 0, 1999 } };
        bank.samples = { tone };
        bank.multiSamples = { { multiSampleName, { SampleBankTest::KeyZone { 0, 0, 0, 127, 69 } }, 0 } };
        bank.write (Corvane::FileSystem::getInstance()->getCollectionsPath(), 4096);

        model = TestWaveSequenceModel::registerOnce();
        start();
    }

    ~RunningWaveSequenceRoot() override
    {
        // The release takes the tree lock, which the transitions' timer may hold while it hands
        // work to the engine: nothing steps from here on, so that work runs in place.
        driver.reset();
        if (cache != nullptr)
            cache->release (this, false);
        shutDown();
    }

    /** The bank is known by the identity of its first multisample. */
    static Corvane::Uuid toneUuid() { return Corvane::ReservedUuid (0, Corvane::ReservedUuid::multiSample, 7, 0).toUuid(); }

    /** Sets an integer parameter directly. */
    static void set (Corvane::Object& parameter, std::int32_t value)
    {
        parameter.setValue (Corvane::Value::makeInt (value), Corvane::ChangeType::direct);
    }

    /** Track 0 plays a patch of the test model whose sequencer `configure` sets up under the tree
        lock, on another thread; once the sample's start cache has loaded, the default performance
        is selected and periods render until the track's sound plays. */
    template <typename Configure>
    void playWaveSequence (Configure&& configure)
    {
        // The kind changes below wait for the engine once the default performance has become
        // live, and this thread is the engine.
        editWhileRendering ([&] {
            auto& tracks = performance->getTracks();
            if (tracks.getNumChildren() == 0)
                tracks.createChildren (0, 1, 2);
            set (slot().getTypeParameter(), Corvane::DynamicTrack::instrument);
            auto& patches = track().getProgramContainer().getProgram().getPatches();
            if (patches.getNumChildren() == 0)
                patches.createChildren (0, 1, 2);
            ASSERT_NE (patches.getSlot (0), nullptr);
            // The registry the root uses, whatever earlier tests left in it.
            model = TestWaveSequenceModel::registerOnce();
            set (patches.getSlot (0)->getTypeParameter(), model);
            auto* patch = dynamic_cast<WaveSequenceTestPatch*> (patches.getSlot (0)->getPatch());
            ASSERT_NE (patch, nullptr);
            configure (patch->getSequencer());
        });
        ASSERT_FALSE (::testing::Test::HasFatalFailure());

        auto* bank = context->getSampleBankManager()->findSampleBank (toneUuid());
        ASSERT_NE (bank, nullptr);
        cache = bank->getSample (0)->getDataSource()->findStartCache (0, false);
        ASSERT_NE (cache, nullptr);
        cache->acquire (this, 3, nullptr);
        ASSERT_TRUE (waitFor ([this] { return cache->getLoadStatus() == Corvane::PoolObject::loaded; }));

        selectDefaultPerformance();
        ASSERT_TRUE (renderUntil ([this] { return isPlaying(); })) << "the track's sound plays";
    }

    /** The sounding patch, once the track plays. */
    WaveSequenceTestPatch& patch()
    {
        return static_cast<WaveSequenceTestPatch&> (*sound()->getSoundingProgram()->getPatches().getSlot (0)->getPatch());
    }

    /** Whether the track's timbre and its first patch play. */
    bool isPlaying()
    {
        auto* data = sound();
        if (data == nullptr || data->getVoiceAllocator() == nullptr || ! data->getVoiceAllocator()->isActive())
            return false;
        auto& patches = data->getSoundingProgram()->getPatches();
        auto* sounding = patches.getNumChildren() > 0 ? patches.getSlot (0)->getPatch() : nullptr;
        return sounding != nullptr && sounding->isActiveOrDeactivating();
    }

    /** The pool's voices in use, oldest first. */
    std::vector<Corvane::Voice*> voicesInUse()
    {
        std::vector<Corvane::Voice*> found;
        auto& usage = pool().getVoiceUsage();
        for (auto* voice = usage.first (Corvane::VoicePool::inUseList); voice != nullptr; voice = usage.next (*voice))
            found.push_back (voice);
        return found;
    }

    /** How many of the voices in use sound. */
    std::int32_t countSounding()
    {
        const auto found = voicesInUse();
        return static_cast<std::int32_t> (
            std::count_if (found.begin(), found.end(), [] (Corvane::Voice* voice) { return voice->getState() == Corvane::Voice::sounding; }));
    }

    Corvane::SampleStartCache* cache = nullptr; ///< held by the test while the track plays
    std::int32_t model = 0;
};
} // namespace CorvaneTest
