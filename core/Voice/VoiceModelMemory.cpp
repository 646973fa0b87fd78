/*
 * Sizes a vector's memory blocks from the manager's maxima, so that whichever registered model is
 * bound later finds enough room, and prices a request before its voices are placed. The third
 * block has to be reserved before a model is bound, since the model creates its state there.
 */
#include "Voice/VoiceModelMemory.h"

#include "Performance/ProgramPatchBase.h"
#include "Performance/VoiceModelBase.h"
#include "Voice/PatchRequest.h"
#include "Voice/VoiceModelManager.h"
#include "Voice/VoiceStartInfo.h"

#include <stdexcept>

namespace Corvane
{
void VoiceModelMemory::reserveVoiceVectorMemory (SoundingVoiceVector& vector)
{
    vector.laneBlock.voiceData.reserve (VoiceModelManager::getInstance().getMaxVoiceDataSize(), 16);
}

void VoiceModelMemory::reserveThirdVoiceMemory (SoundingVoiceVector& vector)
{
    vector.vectorState.binding.block.reserve (VoiceModelManager::getInstance().getMaxThirdVoiceSize(), 16);
}

void VoiceModelMemory::bindVoiceModel (SoundingVoiceVector::VoiceModelBinding& binding, SoundingVoiceVector& vector)
{
    auto* owner = vector.getOwner();
    auto* ownModel = owner != nullptr ? owner->getVoiceModel() : nullptr;
    // A vector without an owner or a model gets -1 and so ends in the same exception as an index
    // past the list.
    const auto index = ownModel != nullptr ? ownModel->getRegistrationIndex() : -1;
    auto& manager = VoiceModelManager::getInstance();
    if (index < 0 || index >= manager.getNumVoiceModels())
        throw std::out_of_range ("voice model index out of range");

    auto* state = manager.getVoiceModel (index).createVectorState (binding.block.data);
    binding.modelIndex = index;
    binding.state = state;
    if (state != nullptr)
    {
        binding.hasState = 1;
        // Starts one behind the change stamp, so the two differ right after binding.
        binding.counter = vector.vectorState.changeStamp - 1;
    }
}

std::int32_t VoiceModelMemory::estimateStartCost (PatchRequest& request, std::int32_t& newVectors)
{
    std::int32_t sum = 0;
    for (auto* record = request.first; record != nullptr; record = record->nextInRequest)
        sum += record->cycleCost;
    if (request.patch == nullptr)
        return sum;

    const auto figure = request.patch->getVectorLists().getFreeLaneFigure();
    const auto uncovered = request.recordCount - figure;
    if (uncovered <= 0)
        return sum;

    // Rounds up to whole vectors of four lanes: 6 records against a figure of 1 leave 5 uncovered,
    // and (5 + 3) / 4 gives 2.
    const auto vectors = (uncovered + 3) / 4;
    request.vectorsNeeded = vectors;
    newVectors += vectors;
    return sum + vectors * request.patch->getVoiceVectorCost();
}
} // namespace Corvane
