/*
 * Resolves modulation source ids in the scope of a voice and runs the voice modulators over a
 * chain of voice vectors. Ids go to a built-in source, to the base class or to the patch's
 * modulator set, whose pointer is atomic so that it can be exchanged while lookups run.
 */
#include "Voice/VoiceModulators.h"

#include "Modulation/BuiltInModulationSources.h"
#include "Modulation/ModulationProcessor/ModulationProcessor.h"
#include "Modulation/ModulatorOwnerKind.h"

#include <algorithm>
#include <array>

namespace Corvane
{
namespace
{
constexpr std::int32_t processorKind = 9;
}

// The context is also tried as a modulator set; if the cast fails, the pointer is null and the ids
// from 831 on stay unresolved here until setVoiceModelModulators supplies a set.
VoiceModulators::VoiceModulators (ServerObject& owner, ModulationContext* context, bool listFlag)
    : DynamicModulatorOwner (owner, context, ModulatorOwnerKind::voice), owningObject (owner), patchContext (context), flag (listFlag),
      voiceModelModulators (dynamic_cast<const VoiceModelModulatorSet*> (context))
{
}

VoiceModulators::~VoiceModulators() = default;

ServerObject& VoiceModulators::getRootObject() const { return owningObject; }

bool VoiceModulators::isVoiceContext() const { return true; }

void VoiceModulators::setVoiceModelModulators (const VoiceModelModulatorSet* modulators) noexcept
{
    // The release store pairs with the acquire loads in the lookups, so a thread that sees the new
    // pointer also sees what was written to the set before.
    voiceModelModulators.store (modulators, std::memory_order_release);
}

std::int32_t VoiceModulators::getLastSourceId() const
{
    const auto* set = voiceModelModulators.load (std::memory_order_acquire);
    return firstVoiceModelSourceId - 1 + 4 * (set != nullptr ? std::max (set->getNumVoiceModelModulators(), 0) : 0);
}

ModulationSource* VoiceModulators::findOwnSource (std::int32_t id) const
{
    if (id == patchVoiceCountId)
        return &BuiltInModulationSources::getInstance().patchVoiceCount;
    if (id < firstVoiceModelSourceId || id > getLastSourceId())
        return DynamicModulatorOwner::findOwnSource (id);
    // The pointer is loaded a second time after getLastSourceId and may have become null in
    // between, hence the test below. Id 838 has offset 7, which is modulator 1, output 3.
    const auto* set = voiceModelModulators.load (std::memory_order_acquire);
    const auto offset = id - firstVoiceModelSourceId;
    return set != nullptr ? set->getVoiceModelModulator (offset / 4, offset % 4) : nullptr;
}

void VoiceModulators::runVoiceModulators (SoundingVoiceVector* chain) const
{
    auto& list = getModulators();
    const auto count = std::min (list.getNumChildren(), maxModulators);
    // Marks what the first pass has run, so the second pass does not run it again.
    std::array<bool, maxModulators> ran {};
    for (std::int32_t i = 0; i < count; ++i)
        if (auto* holder = list.getVoiceHolder (i); holder != nullptr && holder->getKind() == processorKind)
            if (auto* processor = dynamic_cast<ModulationProcessor*> (holder->getTypedObject()); processor != nullptr && ! processor->readsVoiceSource())
            {
                holder->updateVoiceVectors (chain);
                ran[static_cast<std::size_t> (i)] = true;
            }
    for (std::int32_t i = 0; i < count; ++i)
        if (! ran[static_cast<std::size_t> (i)])
            if (auto* holder = list.getVoiceHolder (i))
                holder->updateVoiceVectors (chain);
}

} // namespace Corvane
