#pragma once

// The model side of the voice models that tests register: one registration a type number in the
// process's registry, no memory asked for, and patches of one class made and initialised on demand.

#include "Performance/ProgramPatchBase.h"
#include "Performance/VoiceModelBase.h"
#include "Utility/ReservedUuid.h"
#include "Voice/VoiceModelManager.h"

#include <memory>
#include <string>

namespace CorvaneTest
{
using namespace Corvane;

/** A test voice model `Model` of type number `TypeNumber`, whose patches are `Patch`. */
template <typename Model, typename Patch, std::int32_t TypeNumber>
class TestVoiceModelBase : public VoiceModelBase
{
public:
    /** The model's type number, which names its reserved type UUID. */
    static constexpr std::int32_t typeNumber = TypeNumber;

    /** A model not registered yet. */
    TestVoiceModelBase() : VoiceModelBase (ReservedUuid::forVoiceModel (typeNumber).toUuid()) {}

    std::int32_t getTypeNumber() const override { return typeNumber; }
    std::string getRegistrationText (std::int32_t) const override { return {}; }
    VoiceMemoryRequirement getVoiceMemoryRequirement (const std::string&) const override { return {}; }
    PatchSlotMemoryRequirement getPatchSlotMemoryRequirement (const std::string&, std::size_t, std::size_t) const override { return {}; }
    void initialiseForEngine (Context&) override {}

    /** A new `Patch`, initialised, then set up by the model. */
    std::unique_ptr<ProgramPatchBase> createPatch (Program* program) override
    {
        auto patch = std::make_unique<Patch> (program, this);
        patch->initialise();
        setUpPatch (*patch);
        return patch;
    }

    /** The registry index of the model, registering it when the process's registry (which a
        system root may have replaced) does not hold it yet. */
    static std::int32_t registerOnce()
    {
        auto& registry = VoiceModelManager::getInstance();
        VoiceModelTypeList::setInstance (&registry);
        const auto uuid = ReservedUuid::forVoiceModel (typeNumber).toUuid();
        if (const auto index = registry.indexOfTypeUuid (uuid); index > 0 && registry.getTypeUuidOf (index) == uuid)
            return index;
        registry.registerVoiceModel (std::make_unique<Model>());
        return registry.getNumVoiceModels() - 1;
    }

    /** The registered model. */
    static Model& get() { return static_cast<Model&> (VoiceModelManager::getInstance().getVoiceModel (registerOnce())); }

protected:
    /** What a new patch needs beyond its initialisation; nothing by default. */
    virtual void setUpPatch (Patch& patch) { (void) patch; }
};
} // namespace CorvaneTest
