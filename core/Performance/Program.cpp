#include "Performance/Program.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Performance/CentsParameterDescriptorTemplate.h"
#include "Catalogue/Performance/SynthLimits.h"
#include "Catalogue/PerformanceDescriptors.h"
#include "Mixer/DynamicTrack.h"
#include "Mixer/Track.h"
#include "Modulation/ModulationMatrix.h"
#include "Object/ProductContext.h"
#include "Object/SynchronousCallQueue.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/Descriptors/MinusInfinityGainDecibelParameterDescriptor.h"
#include "Parameter/Descriptors/NameStringParameterDescriptor.h"
#include "Performance/Performance.h"
#include "Performance/ProgramSoundingState.h"
#include "Performance/ScaleAndKey.h"

#include <algorithm>
#include <chrono>

namespace Corvane
{
namespace
{
constexpr std::int32_t dataTypeProgram = 4;
constexpr std::int32_t dataTypePerformance = 5;

std::uint32_t initialRandomState (const void* member)
{
    const auto ticks = static_cast<std::uint64_t> (std::chrono::steady_clock::now().time_since_epoch().count());
    return static_cast<std::uint32_t> (ticks + reinterpret_cast<std::uintptr_t> (member) / 8);
}

/** The program below a track, through its "Program" child (the track's program container). */
Program* findProgramOf (DynamicTrack& slot)
{
    auto* track = slot.getTypedObject();
    return track != nullptr ? dynamic_cast<Program*> (track->getChildByName ("Program")) : nullptr;
}
} // namespace

//==============================================================================
Program::PatchList::PatchList (Program& owner) : DynamicSizeObjectGroupBase ("Patches"), program (owner) {}

Program::PatchList::~PatchList() { removeChildren (0, getNumChildren(), true); }

std::int32_t Program::PatchList::getMaxNumChildren() const { return SynthLimits::getMaxNumPatchesPerProgram(); }

std::int32_t Program::PatchList::getNumCreatableChildren (std::int32_t requested) const
{
    auto n = requested;
    if (const auto maximum = getMaxNumChildren(); maximum > 0)
        n = std::min (n, std::max (maximum - getNumChildren(), 0));
    if (program.getTrack() != nullptr)
        n = std::min (n, std::max (SynthLimits::getMaxNumPatchesPerPerformance() - program.countPerformancePatches(), 0));
    return std::max (n, 0);
}

ServerObject* Program::PatchList::createChild (std::int32_t index)
{
    auto* slot = new DynamicProgramPatch (getChildNameForIndex (index), &program, index);
    slot->addListener (this);
    return slot;
}

void Program::PatchList::childAddedOnEngineThread (std::int32_t index)
{
    if (program.getSoundingState() != nullptr)
        if (auto* slot = getSlot (index))
            slot->activate (0);
}

void Program::PatchList::tellIndices()
{
    for (std::int32_t i = 0; i < getNumChildren(); ++i)
        if (auto* slot = getSlot (i))
            slot->setPatchIndex (i);
}

void Program::PatchList::childrenAdded (std::int32_t index, std::int32_t count)
{
    tellIndices();
    DynamicSizeObjectGroupBase::childrenAdded (index, count);
    program.applyDuoRule();
}

void Program::PatchList::childrenAboutToBeRemoved (std::int32_t index, std::int32_t count)
{
    if (program.getSoundingState() != nullptr)
        program.runOnEngine ([this, index, count]
        {
            if (auto* state = program.getSoundingState())
                state->releaseAllVoices();
            for (auto i = index; i < index + count; ++i)
                if (auto* slot = getSlot (i); slot != nullptr && slot->isActive())
                    slot->deactivate();
        });

    for (auto i = index; i < index + count; ++i)
        if (auto* slot = getSlot (i))
        {
            slot->removeListener (this);
            if (auto* patch = slot->getPatch())
                patch->aboutToBeReplaced();
        }

    DynamicSizeObjectGroupBase::childrenAboutToBeRemoved (index, count);
}

void Program::PatchList::childrenRemoved (std::int32_t index, std::int32_t count)
{
    tellIndices();
    DynamicSizeObjectGroupBase::childrenRemoved (index, count);
    program.applyDuoRule();
}

void Program::PatchList::childrenRearranged (const std::vector<std::int32_t>& newOrder)
{
    tellIndices();
    DynamicSizeObjectGroupBase::childrenRearranged (newOrder);
}

void Program::PatchList::objectChildChanged (Object*, std::int32_t, Object*) { program.applyDuoRule(); }

// The three walks read the count once and visit every patch in order; every slot holds a patch.
void Program::PatchList::notifyTrackChanged (Track* newTrack)
{
    const auto n = getNumChildren();
    for (std::int32_t i = 0; i < n; ++i)
        static_cast<DynamicProgramPatch*> (getChild (i))->getPatch()->trackChanged (newTrack);
}

CostVector Program::PatchList::getFixedCosts() const
{
    CostVector sum {};
    const auto n = getNumChildren();
    for (std::int32_t i = 0; i < n; ++i)
    {
        const auto costs = static_cast<DynamicProgramPatch*> (getChild (i))->getPatch()->getFixedCostReport();
        for (std::size_t k = 0; k < sum.size(); ++k)
            sum[k] += costs[k];
    }
    return sum;
}

std::int32_t Program::PatchList::countPatchSlotHolders() const
{
    std::int32_t count = 0;
    const auto n = getNumChildren();
    for (std::int32_t i = 0; i < n; ++i)
    {
        const auto* patch = static_cast<DynamicProgramPatch*> (getChild (i))->getPatch();
        if (patch->getPatchSlot() != -1 || patch->hasPatchSlotClaim())
            ++count;
    }
    return count;
}

//==============================================================================
Program::Program (const char* name, ProductContext* productContext, Track* owningTrack)
    : StorableServerObject (name),
      DynamicModulatorOwner (*this, nullptr, "Modulation Source Program", 447, 574, "Program"),
      product (productContext), track (nullptr),
      effectRack (productContext, "Effect Rack", nullptr, nullptr),
      randomState (initialRandomState (&randomState))
{
    addParameter (nameParameter, "Name", &GenericDescriptors::nameString(), Value::makeText ("Test Name"), 1);
    addChild (&voiceAssign);
    addChild (&macroModifiers);
    addChild (&patches);
    addChild (&getModulators());
    addChild (&getModulationMatrix());
    addChild (&effectRack);
    addChild (&scaleList);
    addChild (&scale);
    addParameter (transpose, "Transpose", &PerformanceDescriptors::programPitchTranspose(), Value::makeInt (0), 1);
    addParameter (randomPitchRange, "Random Pitch Range", &PerformanceDescriptors::programRandomPitch(), Value::makeInt (0), 1);
    addParameter (volume, "Volume", &PerformanceDescriptors::programVolume(), Value::makeInt (0), 1);
    addChild (&mixerMidiControl);

    for (auto* watched : std::initializer_list<Object*> { &voiceAssign.getMode(), &voiceAssign.getSingleTrigger(), &voiceAssign.getHold(),
                                                          &voiceAssign.getHoldRange().getMin(), &voiceAssign.getHoldRange().getMax() })
        watched->addListener (this);

    if (owningTrack != nullptr)
        attachToTrack (owningTrack);
}

Program::~Program()
{
    for (auto* watched : std::initializer_list<Object*> { &voiceAssign.getMode(), &voiceAssign.getSingleTrigger(), &voiceAssign.getHold(),
                                                          &voiceAssign.getHoldRange().getMin(), &voiceAssign.getHoldRange().getMax() })
        watched->removeListener (this);

    if (track != nullptr)
        detachFromTrack();

    getModulationMatrix().setNumChildren (0);
    if (const auto n = getModulators().getNumChildren(); n > 0)
        getModulators().deleteChildren (0, n, ChangeType::direct);
    patches.removeChildren (0, patches.getNumChildren(), true);
    removeChildren (0, getNumChildren(), false);
}

std::int64_t Program::getId() const
{
    if (track != nullptr && container != nullptr)
        return container->getId();
    return StorableServerObject::getId();
}

const std::int32_t* Program::getDatabaseDataTypes() const
{
    static const std::int32_t types[] = { dataTypeProgram, dataTypePerformance, 0 };
    return types;
}

ModulationSource* Program::findOwnSource (std::int32_t id) const
{
    if (id >= 268 && id <= 308)
        return macroModifiers.findMacroSource (id);
    return DynamicModulatorOwner::findOwnSource (id);
}

void Program::runOnEngine (const std::function<void()>& function)
{
    if (product != nullptr)
        product->getSynchronousCallQueue().callAndWait (function);
    else
        function();
}

void Program::applyDuoRule()
{
    bool duo = false;
    for (std::int32_t i = 0; i < patches.getNumChildren(); ++i)
        if (auto* slot = patches.getSlot (i); slot != nullptr && slot->getPatch() != nullptr && slot->getPatch()->supportsDuoPriority())
            duo = true;
    voiceAssign.setDuoAvailable (duo);
}

void Program::objectValueChanged (Object* object, std::int32_t)
{
    const bool holdOn = voiceAssign.getHold().getStoredInt() != 0;
    const bool reassign = object == &voiceAssign.getMode() || object == &voiceAssign.getSingleTrigger()
                          || (object == &voiceAssign.getHold() && ! holdOn)
                          || (holdOn && (object == &voiceAssign.getHoldRange().getMin() || object == &voiceAssign.getHoldRange().getMax()));

    if (reassign && soundingState != nullptr)
        runOnEngine ([this]
        {
            if (soundingState != nullptr)
                soundingState->reassignVoices();
        });
}

//==============================================================================
Performance* Program::getPerformance() const { return track != nullptr ? Performance::findParentPerformance (track) : nullptr; }

std::int32_t Program::countPerformancePatches() const
{
    auto* performance = getPerformance();
    std::int32_t count = 0;
    bool countedSelf = false;
    if (performance != nullptr)
        for (std::int32_t i = 0; i < performance->getTracks().getNumChildren(); ++i)
            if (auto* slot = dynamic_cast<DynamicTrack*> (performance->getTracks().getChild (i)))
                if (auto* other = findProgramOf (*slot))
                {
                    count += other->getPatches().getNumChildren();
                    countedSelf = countedSelf || other == this;
                }
    return countedSelf ? count : count + patches.getNumChildren();
}

std::int32_t Program::getTrackOctaveShift() const
{
    if (track == nullptr)
        return 0;
    const auto* shift = dynamic_cast<const IntParameter*> (track->getChildByName ("Octave Shift"));
    return shift != nullptr ? shift->getStoredInt() : 0;
}

void Program::attachToTrack (Track* newTrack)
{
    auto* performance = newTrack != nullptr ? Performance::findParentPerformance (newTrack) : nullptr;
    auto* current = [newTrack]() -> Program*
    {
        auto* child = newTrack != nullptr ? newTrack->getChildByName ("Program") : nullptr;
        return dynamic_cast<Program*> (child);
    }();

    if (performance != nullptr)
    {
        // The performance's patches with this program's, less those of the program it replaces.
        track = newTrack;
        const auto total = countPerformancePatches();
        track = nullptr;
        const auto patchExcess = total - SynthLimits::getMaxNumPatchesPerPerformance()
                                 - (current != nullptr && current != this ? current->getPatches().getNumChildren() : 0);
        if (patchExcess > 0)
            patches.deleteChildren (std::max (patches.getNumChildren() - patchExcess, 0), std::min (patchExcess, patches.getNumChildren()),
                                    ChangeType::direct);

        auto& effects = effectRack.getEffects();
        const auto effectExcess = performance->countInsertEffects() + effects.getNumChildren() - SynthLimits::getMaxNumPerformanceEffects()
                                  - (current != nullptr && current != this ? current->getEffectRack().getEffects().getNumChildren() : 0);
        if (effectExcess > 0)
            effects.deleteChildren (std::max (effects.getNumChildren() - effectExcess, 0), std::min (effectExcess, effects.getNumChildren()),
                                    ChangeType::direct);

        ModulationContext::setParent (performance);
    }

    track = newTrack;
    effectRack.getEffects().setOwnerTrack (newTrack, performance);
    patches.notifyTrackChanged (newTrack);
}

void Program::detachFromTrack()
{
    if (track == nullptr)
        return;
    ModulationContext::setParent (nullptr);
    track = nullptr;
    effectRack.getEffects().setOwnerTrack (nullptr, nullptr);
    patches.notifyTrackChanged (nullptr);
}

void Program::initialisePatchesOnEngine (void* context, std::int32_t mode)
{
    for (std::int32_t i = 0; i < patches.getNumChildren(); ++i)
        if (auto* slot = patches.getSlot (i); slot != nullptr && slot->getPatch() != nullptr)
            slot->getPatch()->initialiseOnEngine (context, mode);
}

void Program::prepareAllPatchesForReplacement()
{
    for (std::int32_t i = 0; i < patches.getNumChildren(); ++i)
        if (auto* slot = patches.getSlot (i); slot != nullptr && slot->getPatch() != nullptr)
            slot->getPatch()->aboutToBeReplaced();
}

//==============================================================================
void Program::writeToMessage (ZubiProtocolMessage::Program& message)
{
    message.set_name (std::string (nameParameter.getValue().getTextView()));

    for (std::int32_t i = 0; i < patches.getNumChildren(); ++i)
        if (auto* slot = patches.getSlot (i))
            slot->writeToMessage (*message.add_patch());

    getModulators().writeToMessages (*message.mutable_modulator());
    effectRack.writeToMessage (*message.mutable_effect_rack());
    voiceAssign.writeToMessage (*message.mutable_voice_assignment_settings());
    macroModifiers.writeToMessage (*message.mutable_macro_modifiers());
    scale.writeToIntParameterMessage (*message.mutable_scale_selection());

    for (std::int32_t i = 0; i < scaleList.getNumChildren(); ++i)
        if (auto* entry = scaleList.getEntry (i))
            entry->writeToMessage (*message.add_scale_and_key());

    transpose.writeToIntParameterMessage (*message.mutable_transpose_semitones());
    randomPitchRange.writeToFloatParameterMessage (*message.mutable_random_pitch_range());
    volume.writeToFloatParameterMessage (*message.mutable_volume_db());
    mixerMidiControl.writeToMessage (*message.mutable_mixer_midi_control());

    if (! databaseUuid.isNull())
    {
        const auto& bytes = databaseUuid.getBytes();
        message.set_copied_from_uuid (std::string (reinterpret_cast<const char*> (bytes.data()), bytes.size()));
    }
}

void Program::readFromMessage (const ZubiProtocolMessage::Program& message)
{
    getModulationMatrix().setNumChildren (0);
    patches.setNumChildren (message.patch_size());
    getModulators().setNumChildren (message.modulator_size());
    nameParameter.setValueFromStorage (Value::makeText (message.name()));
    macroModifiers.readFromMessage (message.macro_modifiers());
    getModulators().readFromMessages (message.modulator());

    patches.setNumChildren (message.patch_size());
    for (std::int32_t i = 0; i < std::min (patches.getNumChildren(), message.patch_size()); ++i)
        patches.getSlot (i)->readFromMessage (message.patch (i));

    effectRack.readFromMessage (message.effect_rack());
    voiceAssign.readFromMessage (message.voice_assignment_settings());

    scaleList.setNumChildren (message.scale_and_key_size());
    for (std::int32_t i = 0; i < std::min (scaleList.getNumChildren(), message.scale_and_key_size()); ++i)
        scaleList.getEntry (i)->readFromMessage (message.scale_and_key (i));

    scale.readFromIntParameterMessage (message.scale_selection());
    transpose.readFromIntParameterMessage (message.transpose_semitones());
    randomPitchRange.readFromFloatParameterMessage (message.random_pitch_range());
    volume.readFromFloatParameterMessage (message.volume_db());
    mixerMidiControl.readFromMessage (message.mixer_midi_control());

    const auto& uuid = message.copied_from_uuid();
    databaseUuid = uuid.size() == 16 ? Uuid::fromBytes (uuid.data(), uuid.size()) : Uuid::null();
}
} // namespace Corvane
