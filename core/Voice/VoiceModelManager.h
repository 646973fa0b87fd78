#pragma once

#include "Catalogue/Performance/VoiceModelTypeList.h"
#include "Thread/DeletedAtShutdown.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane
{
class Context;
class Value;
class VoiceModelBase;

/** The process-wide registry of voice models. Entry 0 is always the "Off" model, the fallback
    for every type UUID no registered model has. It also keeps the largest memory sizes any model
    asks for, so that voices, voice vectors and patch slots can reserve enough for every model.
    Built before the engine threads start, read-only afterwards. */
class VoiceModelManager : public DeletedAtShutdown, public VoiceModelTypeList
{
public:
    /** The registry, created on first use with the "Off" model as its only entry. */
    static VoiceModelManager& getInstance();

    /** A registry with the "Off" model as its only entry; `getInstance` holds the process's one. */
    VoiceModelManager();

    /** Destroys every model in registration order. */
    ~VoiceModelManager() override;

    /** Takes a model, gives it the next index, keeps its registration text and raises the
        largest memory sizes by its requirements. */
    void registerVoiceModel (std::unique_ptr<VoiceModelBase> model);

    /** The first model with this type UUID, the "Off" model when none has it (or the value is no UUID). */
    VoiceModelBase& findVoiceModel (const Value& typeUuid) const;
    /** The index of the first model after "Off" with this type number, 0 when none has it. */
    std::int32_t indexOfVoiceModelType (std::int32_t typeNumber) const;
    /** Prepares every model for the engine, in registration order. */
    void initialiseVoiceModels (Context& systemRoot);

    /** The model at an index; throws std::out_of_range outside the registry. */
    VoiceModelBase& getVoiceModel (std::int32_t index) const;
    /** The registration text of the model at an index; throws std::out_of_range outside the registry. */
    const std::string& getRegistrationText (std::int32_t index) const;

    /** The largest per-voice size of any model. */
    std::size_t getMaxVoiceDataSize() const noexcept { return maxVoiceDataSize; }
    /** The largest per-voice-vector size of any model. */
    std::size_t getMaxVoiceVectorDataSize() const noexcept { return maxVoiceVectorDataSize; }
    /** The largest third per-voice size of any model. */
    std::size_t getMaxThirdVoiceSize() const noexcept { return maxThirdVoiceSize; }
    /** The largest patch-slot size of any model. */
    std::size_t getMaxPatchSlotDataSize() const noexcept { return maxPatchSlotDataSize; }
    /** The largest second patch-slot size of any model. */
    std::size_t getMaxSecondPatchSlotSize() const noexcept { return maxSecondPatchSlotSize; }

    //==============================================================================
    // VoiceModelTypeList

    /** The number of registered models. */
    std::int32_t getNumVoiceModels() const override { return static_cast<std::int32_t> (models.size()); }
    /** The name of the model at an index. */
    std::string getNameOf (std::int32_t index) const override;
    /** The type UUID of the model at an index. */
    Uuid getTypeUuidOf (std::int32_t index) const override;
    /** The index of `findVoiceModel`. */
    std::int32_t indexOfTypeUuid (const Uuid& typeUuid) const override;
    /** The index of the first model after "Off" whose name equals the text byte for byte, else 0. */
    std::int32_t indexOfVoiceModelNamed (const std::string& name) const override;

private:
    std::vector<std::unique_ptr<VoiceModelBase>> models;
    std::vector<std::string> modelTexts;
    std::size_t maxVoiceDataSize = 0;
    std::size_t maxVoiceVectorDataSize = 0;
    std::size_t maxThirdVoiceSize = 0;
    std::size_t maxPatchSlotDataSize = 0;
    std::size_t maxSecondPatchSlotSize = 0;
};
} // namespace Corvane
