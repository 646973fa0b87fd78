#pragma once

// A voice model registered in tests only whose patch asks its track for one sample when it is
// prepared for the engine, and a sample whose load the test ends by hand.

#include "TestVoiceModel.h"

#include "Pool/PoolObject.h"

#include <atomic>

namespace CorvaneTest
{
/** A pool object whose load the test ends by hand. */
struct HeldSample : PoolObject
{
    std::int32_t load (const std::atomic<bool>*) override { return loaded; }
    std::int32_t getLoadWeight() override { return 10; }
};

/** A patch that asks its track for one sample when it is prepared for the engine. */
class SamplePatch : public OneVoiceTestPatch
{
public:
    using OneVoiceTestPatch::OneVoiceTestPatch;
    void initialiseOnEngine (void* trackContext, std::int32_t) override
    {
        ++preparations;
        if (sample != nullptr && trackContext != nullptr)
            static_cast<PoolObject::LoadStatusListener*> (trackContext)->watch (sample);
    }
    static inline PoolObject* sample = nullptr;
    static inline std::atomic<int> preparations { 0 };
};

/** The voice model of `SamplePatch`, type number 98. */
class SampleVoiceModel : public TestVoiceModelBase<SampleVoiceModel, SamplePatch, 98>
{
public:
    std::string getName() const override { return "Sample Test Voices"; }
};
} // namespace CorvaneTest
