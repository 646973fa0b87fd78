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
class SampleVoiceModel : public VoiceModelBase
{
public:
    static constexpr std::int32_t typeNumber = 98;
    SampleVoiceModel() : VoiceModelBase (ReservedUuid::forVoiceModel (typeNumber).toUuid()) {}
    std::int32_t getTypeNumber() const override { return typeNumber; }
    std::string getName() const override { return "Sample Test Voices"; }
    std::string getRegistrationText (std::int32_t) const override { return {}; }
    VoiceMemoryRequirement getVoiceMemoryRequirement (const std::string&) const override { return {}; }
    PatchSlotMemoryRequirement getPatchSlotMemoryRequirement (const std::string&, std::size_t, std::size_t) const override { return {}; }
    void initialiseForEngine (Context&) override {}
    std::unique_ptr<ProgramPatchBase> createPatch (Program* program) override
    {
        auto patch = std::make_unique<SamplePatch> (program, this);
        patch->initialise();
        return patch;
    }
    static std::int32_t registerOnce()
    {
        auto& registry = VoiceModelManager::getInstance();
        VoiceModelTypeList::setInstance (&registry);
        const auto uuid = ReservedUuid::forVoiceModel (typeNumber).toUuid();
        if (const auto index = registry.indexOfTypeUuid (uuid); index > 0 && registry.getTypeUuidOf (index) == uuid)
            return index;
        registry.registerVoiceModel (std::make_unique<SampleVoiceModel>());
        return registry.getNumVoiceModels() - 1;
    }
};
} // namespace CorvaneTest
