/*
 * Keeps a playable set of patches together with the modulators, macros, effects, scales and voice
 * settings they share, and turns each incoming note into voice start records. A program is built
 * or read from a message, attached to a track, and then activated with a sounding state. While it
 * sounds, the tick and render walks pass work on to its patches. Edits made while it sounds
 * release or reassign voices through runOnEngine, so the engine does that work. The pointer to the
 * sounding state is what the methods test to know whether the program sounds.
 */
#include "Performance/Program.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Performance/CentsParameterDescriptorTemplate.h"
#include "Catalogue/Performance/SynthLimits.h"
#include "Catalogue/PerformanceDescriptors.h"
#include "Mixer/DynamicTrack.h"
#include "Mixer/InstrumentTrack.h"
#include "Performance/ProductBase.h"
#include "Performance/ProgramContainer.h"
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
#include "MIDI/MidiMessage.h"
#include "Modulation/DynamicCommonModulator.h"
#include "Performance/PanOutput.h"
#include "Performance/PatchEngineServices.h"
#include "Performance/ProgramPatchBase.h"
#include "Voice/UnisonTable.h"
#include "Voice/Voice.h"
#include "Voice/SoundingVoiceVector.h"
#include "Voice/VoiceStartInfoPool.h"

#include <algorithm>
#include <chrono>

namespace Corvane
{
namespace
{
/** Whether the current product places read modulators at their stored ids. */
bool keepsModulatorIds()
{
    // Without a product instance the answer is false, and stored modulators are then read without
    // placing them by id.
    auto* product = ProductBase::getInstance();
    return product != nullptr && product->keepsModulatorIds();
}

constexpr std::int32_t dataTypeProgram = 4;
constexpr std::int32_t dataTypePerformance = 5;

constexpr std::uint32_t randomMultiplier = 196314165u;
constexpr std::uint32_t randomIncrement = 907633515u;

// One step of a linear congruential generator. Unsigned arithmetic wraps at 32 bits, so no input
// overflows: an input of 0 gives 907633515, which is the input of the next step.
std::uint32_t nextRandom (std::uint32_t r) noexcept { return randomMultiplier * r + randomIncrement; }

std::uint32_t initialRandomState (const void* member)
{
    // The clock alone would give two programs built within one tick the same random sequence, so
    // the address of the member is mixed in. Divided by 8, neighbouring addresses still count as
    // different.
    const auto ticks = static_cast<std::uint64_t> (std::chrono::steady_clock::now().time_since_epoch().count());
    return static_cast<std::uint32_t> (ticks + reinterpret_cast<std::uintptr_t> (member) / 8);
}

Performance* performanceOf (Track* track)
{
    // The track's own performance wins, and the search through its parents is only the fallback. A
    // null track gives null, which callers take to mean that no performance-wide limits apply.
    if (track == nullptr)
        return nullptr;
    return track->getPerformance() != nullptr ? track->getPerformance() : Performance::findParentPerformance (track);
}
} // namespace

//==============================================================================
Program::PatchList::PatchList (Program& owner) : DynamicSizeObjectGroupBase ("Patches"), program (owner) {}

// The slots must go while this class still exists, because once its destructor has ended, virtual
// calls no longer reach the overrides below. After Program's own destructor the list is already
// empty.
Program::PatchList::~PatchList() { removeChildren (0, getNumChildren(), true); }

std::int32_t Program::PatchList::getMaxNumChildren() const { return SynthLimits::getMaxNumPatchesPerProgram(); }

std::int32_t Program::PatchList::getNumCreatableChildren (std::int32_t requested) const
{
    // The request shrinks to the tighter of two limits and never goes below 0. With a program
    // limit of 8, 6 patches held and 4 requested, 2 remain; if the performance has room for just 1
    // more, the result is 1. A program limit of 0 or less means no limit, and the performance
    // limit counts only while the program is on a track.
    auto n = requested;
    if (const auto maximum = getMaxNumChildren(); maximum > 0)
        n = std::min (n, std::max (maximum - getNumChildren(), 0));
    if (program.getTrack() != nullptr)
        n = std::min (n, std::max (SynthLimits::getMaxNumPatchesPerPerformance() - program.countPerformancePatches(), 0));
    return std::max (n, 0);
}

ServerObject* Program::PatchList::createChild (std::int32_t index)
{
    // Listening to the slot is what brings a change of its patch to objectChildChanged. The
    // listener is taken off again in childrenAboutToBeRemoved, so both ends must stay paired.
    auto* slot = new DynamicProgramPatch (getChildNameForIndex (index), &program, index);
    slot->addListener (this);
    return slot;
}

void Program::PatchList::childAddedOnEngineThread (std::int32_t index)
{
    // Program::activate reaches only the slots that exist when it runs, so a slot added to a
    // sounding program is activated here. In a silent program it waits for activate.
    if (program.getSoundingState() != nullptr)
        if (auto* slot = getSlot (index))
            slot->activate (0);
}

void Program::PatchList::tellIndices()
{
    // Indices are rewritten for the whole list, since adding or removing in the middle shifts the
    // slots behind that place.
    for (std::int32_t i = 0; i < getNumChildren(); ++i)
        if (auto* slot = getSlot (i))
            slot->setPatchIndex (i);
}

void Program::PatchList::childrenAdded (std::int32_t index, std::int32_t count)
{
    // The slots get their new indices before the base class handles the change, so whatever it
    // does finds them right. The duo rule comes last, as it looks at the finished list.
    tellIndices();
    DynamicSizeObjectGroupBase::childrenAdded (index, count);
    program.applyDuoRule();
}

void Program::PatchList::childrenAboutToBeRemoved (std::int32_t index, std::int32_t count)
{
    // This runs while the slots are still in the list, so index and count refer to the old order.
    // The wait in runOnEngine matters: the slots may be removed only when the engine has stopped
    // using them.
    if (program.getSoundingState() != nullptr)
        program.runOnEngine ([this, index, count]
        {
            // Voices are released before the patches they play are deactivated. The state is
            // fetched again here because the first check was made before the call reached the
            // engine.
            if (auto* state = program.getSoundingState())
                state->releaseAllVoices();
            for (auto i = index; i < index + count; ++i)
                if (auto* slot = getSlot (i); slot != nullptr && slot->isActive())
                    slot->deactivate();
        });

    for (auto i = index; i < index + count; ++i)
        if (auto* slot = getSlot (i))
        {
            // Runs whether or not the program sounds: the slot stops reporting to this list, and
            // its patch is told before it goes.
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
    // A new order leaves the set of patches as it was, so the duo rule needs no new look; only the
    // indices change.
    tellIndices();
    DynamicSizeObjectGroupBase::childrenRearranged (newOrder);
}

// The patch inside a slot may have been exchanged for one with another answer to
// supportsDuoPriority, so the rule is worked out again.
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
    // Starts from zeros and adds element by element, so each kind of cost keeps its own total. An
    // empty list gives all zeros.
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
    // A patch counts once if it holds a slot or has a claim to one, even when both are true. The
    // value -1 stands for holding none.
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
      DynamicModulatorOwner (*this, nullptr, ModulatorOwnerKind::program),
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

    // A change of any of these five parameters arrives in objectValueChanged. The destructor walks
    // the same list to stop listening, so a parameter added here must be added there too.
    for (auto* watched : std::initializer_list<Object*> { &voiceAssign.getMode(), &voiceAssign.getSingleTrigger(), &voiceAssign.getHold(),
                                                          &voiceAssign.getHoldRange().getMin(), &voiceAssign.getHoldRange().getMax() })
        watched->addListener (this);

    // Comes last because attaching may delete patches and effects to fit the performance, which
    // needs the child lists to be in place.
    if (owningTrack != nullptr)
        attachToTrack (owningTrack);
}

Program::~Program()
{
    // Listening ends first, so that nothing changed during the teardown can call back into a
    // half-destroyed program.
    for (auto* watched : std::initializer_list<Object*> { &voiceAssign.getMode(), &voiceAssign.getSingleTrigger(), &voiceAssign.getHold(),
                                                          &voiceAssign.getHoldRange().getMin(), &voiceAssign.getHoldRange().getMax() })
        watched->removeListener (this);

    if (track != nullptr)
        detachFromTrack();

    // The matrix is emptied before the modulators and patches that its entries may refer to.
    // readFromMessage clears it first as well.
    getModulationMatrix().setNumChildren (0);
    if (const auto n = getModulators().getNumChildren(); n > 0)
        getModulators().deleteChildren (0, n, ChangeType::direct);
    patches.removeChildren (0, patches.getNumChildren(), true);
    // The children still listed are members of this object, which the language destroys by itself,
    // so here they only leave the list.
    removeChildren (0, getNumChildren(), false);
}

std::int64_t Program::getId() const
{
    // Once the program sits in a container on a track, it answers with the container's id. If
    // either is absent, it has its own.
    if (track != nullptr && container != nullptr)
        return container->getId();
    return StorableServerObject::getId();
}

const std::int32_t* Program::getDatabaseDataTypes() const
{
    // The list ends with a 0, which is how a reader finds its length. It is static, so the pointer
    // stays valid after the return.
    static const std::int32_t types[] = { dataTypeProgram, dataTypePerformance, 0 };
    return types;
}

void Program::fillDatabaseInfo (ZubiProtocolMessage::ObjectInfo& info)
{
    if (auto* productBase = ProductBase::getInstance())
        info.set_product (productBase->getProductNameCode());
}

ModulationSource* Program::findOwnSource (std::int32_t id) const
{
    // Ids 268 to 308, both included, belong to the macros, 41 in all. An id in that range is never
    // looked up among the modulators, even when the macros have no source for it.
    if (id >= 268 && id <= 308)
        return macroModifiers.findMacroSource (id);
    return DynamicModulatorOwner::findOwnSource (id);
}

void Program::runOnEngine (const std::function<void()>& function)
{
    // With a product, the function goes through the synchronous queue and the caller waits for it.
    // Without one, it runs at once on the calling thread.
    if (product != nullptr)
        product->getSynchronousCallQueue().callAndWait (function);
    else
        function();
}

void Program::applyDuoRule()
{
    // One patch that supports duo priority is enough to make it available. With no patches it is
    // unavailable.
    bool duo = false;
    for (std::int32_t i = 0; i < patches.getNumChildren(); ++i)
        if (auto* slot = patches.getSlot (i); slot != nullptr && slot->getPatch() != nullptr && slot->getPatch()->supportsDuoPriority())
            duo = true;
    voiceAssign.setDuoAvailable (duo);
}

void Program::objectValueChanged (Object* object, std::int32_t)
{
    // Decides whether the change touches sounding notes. Mode and single trigger always do. Hold
    // does only when switched off, since switching it on leaves the voices as they are. The hold
    // range matters only while hold is on: moving its minimum with hold off reassigns nothing.
    const bool holdOn = voiceAssign.getHold().getStoredInt() != 0;
    const bool reassign = object == &voiceAssign.getMode() || object == &voiceAssign.getSingleTrigger()
                          || (object == &voiceAssign.getHold() && ! holdOn)
                          || (holdOn && (object == &voiceAssign.getHoldRange().getMin() || object == &voiceAssign.getHoldRange().getMax()));

    // The first check spares a silent program the wait for the engine. The second, inside the
    // call, covers a state that was cleared before the call ran.
    if (reassign && soundingState != nullptr)
        runOnEngine ([this]
        {
            if (soundingState != nullptr)
                soundingState->reassignVoices();
        });
}

//==============================================================================
Performance* Program::getPerformance() const { return performanceOf (track); }

Program* Program::findProgramOf (const Track* owner)
{
    // Gives null for a null track, for a track that is no instrument track, and for an instrument
    // track without a container, so callers need a single check.
    const auto* instrument = dynamic_cast<const InstrumentTrack*> (owner);
    return instrument != nullptr && instrument->hasProgramContainer() ? &instrument->getProgramContainer().getProgram() : nullptr;
}

std::int32_t Program::countPerformancePatches() const
{
    // Adds up the patches of the programs on all the performance's tracks. This program may not be
    // on a track's container yet, as while it is being attached; its patches are then added at the
    // end. With tracks of 3 and 2 patches, a newcomer with 2 gives 7, but if it is already the
    // second track's program the result is 5.
    auto* performance = getPerformance();
    std::int32_t count = 0;
    bool countedSelf = false;
    if (performance != nullptr)
        for (std::int32_t i = 0; i < performance->getTracks().getNumChildren(); ++i)
            if (auto* slot = dynamic_cast<DynamicTrack*> (performance->getTracks().getChild (i)))
                if (auto* other = findProgramOf (slot->getTypedObject()))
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
    // The shift is looked up by the child's name, so renaming that parameter on the track would
    // quietly turn the result into 0. A child of another type also gives 0.
    const auto* shift = dynamic_cast<const IntParameter*> (track->getChildByName ("Octave Shift"));
    return shift != nullptr ? shift->getStoredInt() : 0;
}

void Program::attachToTrack (Track* newTrack)
{
    // Both are looked up before anything changes: the performance sets the limits, and the program
    // now on the track is the one whose patches and effects make room.
    auto* performance = performanceOf (newTrack);
    auto* current = findProgramOf (newTrack);

    if (performance != nullptr)
    {
        // The performance's patches with this program's, less those of the program it replaces.
        track = newTrack;
        // The count finds the performance through the track member, so that is set just for this
        // call. It is null again before any patch is deleted.
        const auto total = countPerformancePatches();
        track = nullptr;
        // Suppose the limit were 16, the tracks held 14 patches including 2 of the replaced
        // program, and this one had 5. The total is 19, and 19 - 16 - 2 leaves an excess of 1.
        const auto patchExcess = total - SynthLimits::getMaxNumPatchesPerPerformance()
                                 - (current != nullptr && current != this ? current->getPatches().getNumChildren() : 0);
        // Patches go from the end of the list, and the clamps keep the range inside it. With 5
        // patches and an excess of 1, index 4 goes; with 3 patches and an excess of 5, the start
        // is 0 and the count 3, so all go.
        if (patchExcess > 0)
            patches.deleteChildren (std::max (patches.getNumChildren() - patchExcess, 0), std::min (patchExcess, patches.getNumChildren()),
                                    ChangeType::direct);

        auto& effects = effectRack.getEffects();
        // The same reckoning for insert effects, again dropping from the end and giving credit for
        // the effects of the program being replaced.
        const auto effectExcess = performance->countInsertEffects() + effects.getNumChildren() - SynthLimits::getMaxNumPerformanceEffects()
                                  - (current != nullptr && current != this ? current->getEffectRack().getEffects().getNumChildren() : 0);
        if (effectExcess > 0)
            effects.deleteChildren (std::max (effects.getNumChildren() - effectExcess, 0), std::min (effectExcess, effects.getNumChildren()),
                                    ChangeType::direct);

        ModulationContext::setParent (performance);
    }

    // The track is set only after the trimming, and before the patches are told, so a patch that
    // asks the program during trackChanged finds the new track.
    track = newTrack;
    effectRack.getEffects().setOwnerTrack (newTrack, performance);
    effectRack.getEQ().setOwnerTrack (newTrack);
    patches.notifyTrackChanged (newTrack);
}

void Program::detachFromTrack()
{
    // Makes a second call harmless. The destructor relies on this method to clear the track from
    // the effects, the EQ and the patches.
    if (track == nullptr)
        return;
    ModulationContext::setParent (nullptr);
    track = nullptr;
    effectRack.getEffects().setOwnerTrack (nullptr, nullptr);
    effectRack.getEQ().setOwnerTrack (nullptr);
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

    // The program's own uuid goes into this field, and readFromMessage sets it back as the uuid of
    // the program that reads it.
    getUuidBytes (*message.mutable_copied_from_uuid());
}

void Program::readFromMessage (const ZubiProtocolMessage::Program& message)
{
    // Old matrix entries go before the lists they may refer to are resized. The patches and
    // modulators then exist before their contents are read.
    getModulationMatrix().setNumChildren (0);
    patches.setNumChildren (message.patch_size());
    getModulators().setNumChildren (message.modulator_size());
    nameParameter.setValueFromStorage (Value::makeText (message.name()));
    macroModifiers.readFromMessage (message.macro_modifiers());
    // Asked once, so that reading and the placement step at the end act on the same answer.
    // Placing without the final step would leave extra holders between the stored ids.
    const bool placeById = keepsModulatorIds();
    getModulators().readFromMessages (message.modulator(), placeById);

    patches.setNumChildren (message.patch_size());
    // The list has limits of its own and may hold fewer patches than the message. If 10 are stored
    // and 8 fit, the first 8 are read and the rest dropped. The scale list below is read the same
    // way.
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

    setUuid (message.copied_from_uuid());

    // The lists placed their holders at the stored ids; what was left between them goes now.
    if (placeById)
    {
        getModulators().applyIdPlacement();
        for (std::int32_t i = 0; i < patches.getNumChildren(); ++i)
            if (auto* patch = patches.getSlot (i) != nullptr ? patches.getSlot (i)->getPatch() : nullptr)
            {
                patch->getModulators().applyIdPlacement();
                // Not every patch has a voice modulator list, so null is an ordinary answer here.
                if (auto* voiceList = patch->getVoiceModulatorList())
                    voiceList->applyIdPlacement();
            }
    }
}

//==============================================================================
void Program::activate (ProgramSoundingState& state, std::int32_t mode)
{
    // Set first, because this pointer marks the program as sounding for the other methods. The
    // state must outlive the activation: only its address is kept, until deactivate.
    soundingState = &state;
    state.setMacroSources (&macroModifiers);

    const auto& services = state.getEngineServices();
    // The modulators need both services, and without them they stay inactive. updateSubRate
    // therefore checks their channel data before it ticks them.
    if (services.ledger != nullptr && services.tickCounter != nullptr)
        getModulators().activate (state.getChannelData(), *services.ledger, *services.tickCounter);

    for (std::int32_t i = 0; i < patches.getNumChildren(); ++i)
        if (auto* slot = patches.getSlot (i))
            slot->activate (mode);

    if (const auto* mixer = state.getMixerServices())
        effectRack.attachSoundingData (state.getChainIndex(), *mixer);
}

void Program::deactivate()
{
    // Patches stop before the modulators and effects they were started with. Slots that are not
    // active are passed over.
    for (std::int32_t i = 0; i < patches.getNumChildren(); ++i)
        if (auto* slot = patches.getSlot (i); slot != nullptr && slot->isActive())
            slot->deactivate();

    if (effectRack.isAttached())
        effectRack.detachSoundingData();
    getModulators().deactivate();
    // The state holds a pointer to this program's macros, so it must let go of it before the
    // program forgets the state.
    if (soundingState != nullptr)
        soundingState->setMacroSources (nullptr);
    soundingState = nullptr;
}

void Program::updateSubRate()
{
    // Modulators are brought up to date first, so the unison values and macros below are read
    // after them.
    if (getModulators().getChannelData() != nullptr)
        getModulators().updateSubRate();

    const auto* lanes = soundingState != nullptr ? soundingState->getChannelVoiceLanes() : nullptr;
    if (soundingState != nullptr)
        soundingState->setUnisonValues (static_cast<float> (voiceAssign.getUnisonThickness().getModulatedIntValues (lanes)[0]),
                                        voiceAssign.getUnisonDetune().getModulatedIntValues (lanes)[0],
                                        static_cast<float> (voiceAssign.getUnisonStereoSpread().getModulatedIntValues (lanes)[0]));
    macroModifiers.updateMacroSources (lanes);
}

void Program::getNoteOnPlan (VoiceSignature& plan)
{
    const auto* lanes = soundingState != nullptr ? soundingState->getChannelVoiceLanes() : nullptr;
    // Modulation can push the count past its ends, so it is held between 1 and the size the unison
    // table covers.
    auto unison = std::clamp (voiceAssign.getNumUnisonVoices().getModulatedIntValues (lanes)[0], 1, UnisonTable::maxVoices);
    bool chordVetoed = false;

    for (std::int32_t i = 0; i < patches.getNumChildren(); ++i)
    {
        auto* slot = patches.getSlot (i);
        auto* patch = slot != nullptr ? slot->getPatch() : nullptr;
        // Inactive patches have no say. Among the others, a single one without unison sets the
        // count to 1 for the whole program, and a single one without chord support switches the
        // chord off for all.
        if (patch == nullptr || patch->getActivationState() == DelayedActivationBase::inactive)
            continue;
        if (! patch->supportsUnison())
            unison = 1;
        if (! patch->supportsChordProcessor())
            chordVetoed = true;
    }

    auto& chord = voiceAssign.getChordProcessor();
    const bool chordOn = ! chordVetoed && chord.getEnable().getModulatedIntValues (lanes)[0] != 0;
    plan.unisonVoices = unison;
    plan.chordOn = chordOn ? 1 : 0;
    plan.chordNotes = chordOn ? chord.countActiveNotes() : 0;
}

bool Program::prepareNoteOn (const MidiMessage& message, NoteEvent& event, VoiceStartInfoPool& records)
{
    // The plan is stored in the event first and everything below reads it from there, so the
    // voices made match the signature the event carries.
    getNoteOnPlan (event.signature);
    event.requestCount = 0;
    event.totalVoices = 0;
    event.summedVoiceWeight = 0;

    auto& chord = voiceAssign.getChordProcessor();
    const auto unison = event.signature.unisonVoices;
    // A chord with no or just one active note is treated as no chord: the factor stays 1 and no
    // key offset is applied.
    const bool chordApplies = event.signature.chordOn != 0 && event.signature.chordNotes > 1;
    const auto chordFactor = chordApplies ? event.signature.chordNotes : 1;
    const auto lowestChordNote = chordApplies ? chord.getLowestNote() : 0;
    // Controller 64 is MIDI's damper pedal, and here it counts as down from 80 upwards. A program
    // that is not sounding takes it as up.
    const bool damperDown = soundingState != nullptr && soundingState->getTrackChannelValues().controllers[64].value >= 80.0f;
    const auto voiceLimit = SynthLimits::getMaxNumVoices();

    for (std::int32_t p = 0; p < patches.getNumChildren() && event.requestCount < static_cast<std::int32_t> (event.requests.size()); ++p)
    {
        auto* slot = patches.getSlot (p);
        auto* patch = slot != nullptr ? slot->getPatch() : nullptr;
        if (patch == nullptr)
            continue;
        const auto state = patch->getActivationState();
        if (state == DelayedActivationBase::inactive)
            continue;
        // A patch under damper control sounds only for notes played with the pedal down.
        if (patch->getDamperControl().getStoredInt() != 0 && ! damperDown)
            continue;

        // The entry is claimed only when the patch has delivered records. With none, requestCount
        // stays put and the next patch uses the same entry.
        auto& request = event.requests[static_cast<std::size_t> (event.requestCount)];
        patch->prepareNoteOn (message, unison, request, records);
        const auto w = request.recordCount;
        if (w == 0)
            continue;
        ++event.requestCount;

        const auto delay = patch->getDelay().getStoredInt();
        // Triggering on key-off takes precedence: a patch with that set and a delay of 100 gets 2,
        // not 1. Mode 1 also covers a patch whose activation is pending or whose slot is paused.
        // Otherwise it is 0.
        std::int32_t startMode = 0;
        if (patch->hasTriggerOnKeyOff() && patch->getTriggerOnKeyOff().getStoredInt() != 0)
            startMode = 2;
        else if (delay > 0 || state == DelayedActivationBase::pendingActivation || slot->getPauser().isPaused())
            startMode = 1;
        // Runs before any copies are made, so the copies inherit mode and delay, while
        // summedVoiceWeight counts only the patch's own w records.
        for (auto* record = request.first; record != nullptr; record = record->nextInRequest)
        {
            record->startMode = startMode;
            record->startDelay = delay;
            event.summedVoiceWeight += record->voiceWeight;
        }

        // Capped at what the voice limit leaves this note, so that stored chords and unison
        // counts cannot make the engine thread take records without bound.
        const auto wanted = static_cast<std::int64_t> (chordFactor) * w * unison;
        // With 3 chord notes, 2 records and 4 unison voices, 24 are wanted. If 10 voices are left,
        // the total is 10; if 1 is left, it is 2, because the records already taken are kept. The
        // product is formed in 64 bits so that it cannot overflow.
        const auto total = static_cast<std::int32_t> (std::max<std::int64_t> (w, std::min<std::int64_t> (wanted, voiceLimit - event.totalVoices)));

        // A record that its voice model already placed has the seed of its vector's first lane.
        auto* head = request.first;
        if (head->voice != nullptr)
            head->seed = static_cast<std::int32_t> (head->voice->getVoiceVector().laneSeeds[0]);
        else
        {
            // Without a voice there is no lane seed to read, so the clock and a stack address
            // stand in, sent through one step of the generator.
            const auto stackAddress = reinterpret_cast<std::uintptr_t> (&head);
            const auto ticks = static_cast<std::uint64_t> (std::chrono::steady_clock::now().time_since_epoch().count());
            head->seed = static_cast<std::int32_t> (nextRandom (static_cast<std::uint32_t> (ticks + stackAddress / 8)));
        }

        // Copies of the first w records, taken cyclically; the voice pool places them.
        auto* source = head;
        std::int32_t k = 0;
        // For records A and B and a total of 5, the list becomes A B A B A. The counter k returns
        // to 0 after w steps, so source goes back to the head and never walks into the copies.
        while (request.recordCount < total)
        {
            auto& clone = records.take();
            // The whole record is copied, so the fields tied to the original must be reset. A
            // nextInRequest left as copied would point back into the list and make it a loop.
            clone = *source;
            clone.self = &clone;
            clone.voice = nullptr;
            clone.nextInRequest = nullptr;
            clone.link = nullptr;
            clone.voiceModelState = nullptr;
            clone.listener = nullptr;
            clone.seedSource = source;

            request.last->nextInRequest = &clone;
            request.last = &clone;
            ++request.recordCount;
            k = (k + 1) % w;
            source = k == 0 ? head : source->nextInRequest;
        }
        // Added after the copies, so the next patch sees how much of the voice limit is left.
        event.totalVoices += request.recordCount;

        // Marking, in list order: chord note i, unison position j, template k (innermost).
        auto* record = head;
        // The position in the list fixes a record's role. With 2 chord notes, 2 unison voices and
        // 2 templates, the record at index 5 is chord note 1, unison position 0, template 1. A
        // list cut short by the limit ends the loops early, and the last roles go unfilled.
        for (std::int32_t i = 0; i < chordFactor && record != nullptr; ++i)
        {
            std::int32_t noteOffset = 0;
            std::int32_t chordVelocity = 127;
            if (chordApplies)
                if (const auto* note = chord.getActiveNote (i))
                {
                    // Offsets count from the lowest chord note, so notes 60, 64 and 67 give 0, 4
                    // and 7 above the played key.
                    noteOffset = note->getNote() - lowestChordNote;
                    chordVelocity = note->getVelocity();
                }
            randomState = nextRandom (randomState);
            // Read as a signed number and scaled by 2 to the power -31, the state covers -1 to 1:
            // 0x40000000 gives 0.5 and 0x80000000 gives -1. It is drawn once per chord note, so
            // all unison voices of that note share it.
            const auto randomValue = static_cast<float> (static_cast<std::int32_t> (randomState)) * 0x1p-31f;
            auto* leader = record;

            for (std::int32_t j = 0; j < unison && record != nullptr; ++j)
            {
                const auto* unisonEntry = UnisonTable::getEntry (j, unison);
                const auto side = static_cast<std::int8_t> (PanOutput::getUnisonSide (j, unison));
                for (std::int32_t t = 0; t < w && record != nullptr; ++t, record = record->nextInRequest)
                {
                    // 255 marks a record that belongs to no chord; otherwise it is the note's
                    // index.
                    record->chordIndex = static_cast<std::uint8_t> (chordApplies ? i : 255);
                    record->keyOffset = static_cast<std::int8_t> (noteOffset);
                    record->zoneVelocity = static_cast<std::uint8_t> (chordVelocity);
                    record->unisonEntry = unisonEntry;
                    record->unisonSide = side;
                    // Only the first unison position carries the number of those that follow, 3
                    // for a unison of 4. The others have 0.
                    record->unisonFollowers = j == 0 ? unison - 1 : 0;
                    record->random = randomValue;
                    // The note's first record has null, being the source itself, and the others
                    // point to it.
                    record->randomSource = j == 0 && t == 0 ? nullptr : leader;
                }
            }
        }
    }

    return event.totalVoices > 0;
}

VoiceSignature Program::getVoiceSignature()
{
    // The plan a note would get with the present settings, worked out without taking any records.
    VoiceSignature plan;
    getNoteOnPlan (plan);
    return plan;
}

bool Program::allowsMonoReuse() const
{
    // One patch below level 1 is enough to forbid mono reuse, while poly reuse below asks for
    // level 2. Patches at levels 1 and 2 thus allow mono but not poly. A program without patches
    // allows both.
    for (std::int32_t i = 0; i < patches.getNumChildren(); ++i)
        if (auto* slot = patches.getSlot (i); slot != nullptr && slot->getPatch() != nullptr && slot->getPatch()->getReuseLevel() < 1)
            return false;
    return true;
}

bool Program::allowsPolyReuse() const
{
    for (std::int32_t i = 0; i < patches.getNumChildren(); ++i)
        if (auto* slot = patches.getSlot (i); slot != nullptr && slot->getPatch() != nullptr && slot->getPatch()->getReuseLevel() < 2)
            return false;
    return true;
}

bool Program::allPatchesHaveReleaseMode() const
{
    // A single patch with mode 0 makes the answer false. With no patches it is true, as it is for
    // the stricter question below.
    for (std::int32_t i = 0; i < patches.getNumChildren(); ++i)
        if (auto* slot = patches.getSlot (i); slot != nullptr && slot->getPatch() != nullptr && slot->getPatch()->getReleaseMode() == 0)
            return false;
    return true;
}

bool Program::allPatchesUseReleaseModeTwo() const
{
    for (std::int32_t i = 0; i < patches.getNumChildren(); ++i)
        if (auto* slot = patches.getSlot (i); slot != nullptr && slot->getPatch() != nullptr && slot->getPatch()->getReleaseMode() != 2)
            return false;
    return true;
}

CostVector Program::getHeldCosts() const
{
    CostVector costs {};
    for (std::int32_t i = 0; i < patches.getNumChildren(); ++i)
        if (auto* slot = patches.getSlot (i); slot != nullptr && slot->getPatch() != nullptr)
        {
            const auto report = slot->getPatch()->getFixedCostReport();
            for (std::size_t c = 0; c < costs.size(); ++c)
                costs[c] += report[c];
        }

    const auto rack = effectRack.getHeldCosts();
    for (std::size_t c = 0; c < costs.size(); ++c)
        costs[c] += rack[c];

    // Modulator amounts go into element 1 alone, the same element that assignPatchThreads uses to
    // weigh a patch.
    auto& modulators = getModulators();
    for (std::int32_t i = 0; i < modulators.getNumChildren(); ++i)
        if (auto* holder = dynamic_cast<DynamicCommonModulator*> (modulators.getChild (i)))
            costs[1] += holder->getCostTracker().getAmount();
    return costs;
}

bool Program::assignPatchThreads (LoadBalancer::PatchAccumulator& loads)
{
    bool allHeldSlots = true;
    for (std::int32_t i = 0; i < patches.getNumChildren(); ++i)
    {
        auto* slot = patches.getSlot (i);
        auto* patch = slot != nullptr ? slot->getPatch() : nullptr;
        // An inactive patch holds no cost and needs no place.
        if (patch == nullptr || patch->getActivationState() == DelayedActivationBase::inactive)
            continue;
        // A patch without a slot makes the result false, but the walk goes on, so the others are
        // still placed and their load is counted.
        if (patch->getPatchSlot() < 0)
        {
            allHeldSlots = false;
            continue;
        }
        LoadBalancer::placePatch (loads, *patch, patch->getFixedCostReport()[1]);
    }
    return allHeldSlots;
}

void Program::subRateTick (std::int32_t threadIndex)
{
    for (std::int32_t i = 0; i < patches.getNumChildren(); ++i)
    {
        auto* slot = patches.getSlot (i);
        auto* patch = slot != nullptr ? slot->getPatch() : nullptr;
        // Each patch belongs to one synthesis thread, and a call for another thread leaves it
        // alone, so its tick is not run twice.
        if (patch == nullptr || patch->getSynthesisThread() != threadIndex)
            continue;
        // A pause stops only the tick; processBeforeVoices still runs for a paused patch.
        if (! slot->getPauser().isPaused())
            patch->subRateTick (threadIndex);
        patch->processBeforeVoices();
    }
}

void Program::renderThread (std::int32_t threadIndex)
{
    for (std::int32_t i = 0; i < patches.getNumChildren(); ++i)
    {
        auto* slot = patches.getSlot (i);
        auto* patch = slot != nullptr ? slot->getPatch() : nullptr;
        if (patch == nullptr)
            continue;
        // Unlike the tick, rendering visits every patch with each thread index. A paused patch
        // renders nothing, yet finishThread is still called for it, so a wait on that thread's
        // part does not depend on the pause.
        if (! slot->getPauser().isPaused())
            patch->renderThread (threadIndex);
        patch->finishThread (threadIndex);
    }
}

void Program::processAfterVoices (std::int32_t threadIndex)
{
    for (std::int32_t i = 0; i < patches.getNumChildren(); ++i)
        if (auto* slot = patches.getSlot (i); slot != nullptr && slot->getPatch() != nullptr && slot->getPatch()->getSynthesisThread() == threadIndex)
            slot->getPatch()->processAfterVoices();
}

void Program::checkPatchVoices()
{
    // Patches on their way out are still checked, since they may have voices left, but paused ones
    // are passed over.
    for (std::int32_t i = 0; i < patches.getNumChildren(); ++i)
        if (auto* slot = patches.getSlot (i); slot != nullptr && ! slot->getPauser().isPaused())
            if (auto* patch = slot->getPatch(); patch != nullptr && patch->isActiveOrDeactivating())
                patch->checkVoices();
}

void Program::detachSampleData()
{
    for (std::int32_t i = 0; i < patches.getNumChildren(); ++i)
        if (auto* slot = patches.getSlot (i); slot != nullptr && slot->getPatch() != nullptr)
            slot->getPatch()->detachSampleData();
}

void Program::reattachSampleData()
{
    for (std::int32_t i = 0; i < patches.getNumChildren(); ++i)
        if (auto* slot = patches.getSlot (i); slot != nullptr && slot->getPatch() != nullptr)
            slot->getPatch()->reattachSampleData();
}

float Program::getRandomPitchRangeSemitones() const
{
    const auto* performance = getPerformance();
    // The stored values are thousandths of a semitone, and the performance's range adds to the
    // program's: 250 here and 500 there give 0.75. Without a performance the program's own 0.25
    // stands alone.
    const auto own = static_cast<float> (randomPitchRange.getStoredInt()) * 0.001f;
    if (performance == nullptr)
        return own;
    return static_cast<float> (const_cast<Performance*> (performance)->getRandomPitchRangeParameter().getStoredInt()) * 0.001f + own;
}
} // namespace Corvane
