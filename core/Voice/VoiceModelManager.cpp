/*
 * Builds an append-only list of voice models in which a model's position is its index, and folds
 * each one's memory demands into running maxima. Lookups scan the list in order and answer 0, the
 * entry the constructor registers, when nothing matches. Registration has to be finished before
 * the maxima are used to size buffers, because a later model can still raise them.
 */
#include "Voice/VoiceModelManager.h"

#include "Parameter/Value.h"
#include "Performance/VoiceModelBase.h"
#include "Performance/VoiceModelOff.h"
#include "Thread/SingletonHolder.h"

#include <stdexcept>

namespace Corvane
{
namespace
{
SingletonHolder<VoiceModelManager> holder;
} // namespace

VoiceModelManager& VoiceModelManager::getInstance()
{
    // The creation callback also installs the new object as the type list's instance, so code that
    // knows only the base interface reaches the same registry.
    return holder.get ("VoiceModelManager", [] {
        auto* created = new VoiceModelManager();
        VoiceModelTypeList::setInstance (created);
        return created;
    });
}

VoiceModelManager::VoiceModelManager()
{
    registerVoiceModel (std::make_unique<VoiceModelOff>());
}

VoiceModelManager::~VoiceModelManager()
{
    VoiceModelTypeList::withdraw (this);
    holder.forget (this);
    // Resetting one by one fixes the order of destruction, which std::vector's own destructor
    // leaves unspecified.
    for (auto& model : models)
        model.reset();
}

void VoiceModelManager::registerVoiceModel (std::unique_ptr<VoiceModelBase> model)
{
    if (model == nullptr)
        return;

    const auto index = getNumVoiceModels();
    model->setRegistrationIndex (index);
    const auto& text = modelTexts.emplace_back (model->getRegistrationText (index));

    const auto voice = model->getVoiceMemoryRequirement (text);
    maxVoiceDataSize = std::max (maxVoiceDataSize, voice.voiceSize);
    maxVoiceVectorDataSize = std::max (maxVoiceVectorDataSize, voice.voiceVectorSize);
    maxThirdVoiceSize = std::max (maxThirdVoiceSize, voice.thirdSize);

    // The slot query sees the maximum already raised by this model: with 400 held so far and a
    // model that needs 600, both size arguments are 600.
    const auto slot = model->getPatchSlotMemoryRequirement (text, voice.voiceSize, maxVoiceDataSize);
    maxPatchSlotDataSize = std::max (maxPatchSlotDataSize, slot.slotSize);
    maxSecondPatchSlotSize = std::max (maxSecondPatchSlotSize, slot.secondSize);

    models.push_back (std::move (model));
}

VoiceModelBase& VoiceModelManager::findVoiceModel (const Value& typeUuid) const
{
    // The unchecked index holds because a miss gives 0 and the constructor has filled entry 0.
    return *models[static_cast<std::size_t> (indexOfTypeUuid (typeUuid.getUuid()))];
}

std::int32_t VoiceModelManager::indexOfTypeUuid (const Uuid& typeUuid) const
{
    for (std::size_t index = 0; index < models.size(); ++index)
        if (models[index]->getTypeUuid() == typeUuid)
            return static_cast<std::int32_t> (index);
    return 0;
}

std::int32_t VoiceModelManager::indexOfVoiceModelNamed (const std::string& name) const
{
    // Entry 0 can be left out of the scan, since a miss gives 0 as well.
    for (std::size_t index = 1; index < models.size(); ++index)
        if (models[index]->getName() == name)
            return static_cast<std::int32_t> (index);
    return 0;
}

std::int32_t VoiceModelManager::indexOfVoiceModelType (std::int32_t typeNumber) const
{
    for (std::size_t index = 1; index < models.size(); ++index)
        if (models[index]->getTypeNumber() == typeNumber)
            return static_cast<std::int32_t> (index);
    return 0;
}

void VoiceModelManager::initialiseVoiceModels (Context& systemRoot)
{
    for (auto& model : models)
        model->initialiseForEngine (systemRoot);
}

VoiceModelBase& VoiceModelManager::getVoiceModel (std::int32_t index) const { return *models.at (static_cast<std::size_t> (index)); }

const std::string& VoiceModelManager::getRegistrationText (std::int32_t index) const { return modelTexts.at (static_cast<std::size_t> (index)); }

std::string VoiceModelManager::getNameOf (std::int32_t index) const { return getVoiceModel (index).getName(); }

Uuid VoiceModelManager::getTypeUuidOf (std::int32_t index) const { return getVoiceModel (index).getTypeUuid(); }
} // namespace Corvane
