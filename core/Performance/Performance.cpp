#include "Performance/Performance.h"

#include "Catalogue/ArpeggiatorDescriptors.h"
#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Performance/CentsParameterDescriptorTemplate.h"
#include "Catalogue/Performance/SynthLimits.h"
#include "Catalogue/PerformanceDescriptors.h"
#include "Library/PooledLoadReading.h"
#include "Library/SoundLibrary.h"
#include "Modulation/ModulationMatrix.h"
#include "Modulation/BuiltInModulationSources.h"
#include "Engine/Engine.h"
#include "Mixer/InstrumentTrack.h"
#include "Mixer/Mixer.h"
#include "Mixer/MixerOwner.h"
#include "Mixer/MixerSignalSelector.h"
#include "Mixer/SoundingTrackData.h"
#include "Mixer/SoundingInstrumentTrackData.h"
#include "MIDI/MidiMessage.h"
#include "MIDI/MidiSyncManager.h"
#include "System/SystemPreferences.h"
#include "Object/AsideBuild.h"
#include "Object/SynchronousCallQueue.h"
#include "Object/ProductContext.h"
#include "Parameter/Descriptors/BPMParameterDescriptor.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/Descriptors/NameStringParameterDescriptor.h"
#include "Parameter/Descriptors/ObjectIdParameterDescriptor.h"
#include "Performance/ChannelValuesPrototype.h"
#include "Performance/DynamicProgramPatch.h"
#include "Performance/Program.h"
#include "Performance/ProgramContainer.h"
#include "Performance/MidiHook.h"
#include "Performance/ProductBase.h"
#include "Performance/ProductPanel.h"
#include "Performance/ProgressManager.h"
#include "Pool/BackgroundLoader.h"
#include "Pool/DynamicObjectPoolBase.h"
#include "Performance/ScaleAndKey.h"
#include "API/Message/ServerMessages.pb.h"
#include "Server/Server.h"
#include "Sequencing/WaveSequencerBase.h"
#include "Server/UndoNotificationPublisher.h"
#include "System/Context.h"
#include "Voice/VoiceModelManager.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace Corvane
{
namespace
{
/** Whether the current product places read modulators at their stored ids. */
bool keepsModulatorIds()
{
    auto* product = ProductBase::getInstance();
    return product != nullptr && product->keepsModulatorIds();
}

constexpr std::int32_t firstMacroSourceId = 256;
constexpr std::int32_t firstVectorEGSourceId = 439;
constexpr std::int32_t firstPhysicsSourceId = 443;

std::int32_t undoLimitOfProduct()
{
    auto* productBase = ProductBase::getInstance();
    return productBase != nullptr ? productBase->getPerformanceUndoLimit() : 1000;
}

/** The undo publisher of the server of the product's root, or null. */
UndoNotificationPublisher* undoPublisherOf (ProductContext& product)
{
    // The server goes before its context, so it is asked for through a pointer.
    auto* context = dynamic_cast<Context*> (&product);
    auto* server = context != nullptr ? dynamic_cast<Server*> (context->getObjectServer()) : nullptr;
    return server != nullptr ? server->getUndoPublisher() : nullptr;
}

/** The panel of the engine of the product's root, or null. */
ProductPanel* panelOf (ProductContext& product)
{
    auto* context = dynamic_cast<Context*> (&product);
    auto* engine = context != nullptr ? dynamic_cast<Engine*> (context->getEngine()) : nullptr;
    return engine != nullptr ? engine->getPanel() : nullptr;
}

/** The transition environment of a performance outside a system root: it never sounds, so
    nothing registers and time stands still. */
struct InertTransitionEnvironment : HvtStateMachine::Environment
{
    std::int32_t getPeriodCount() const override { return 0; }
    std::int32_t getHoldTimeTicks() const override { return HvtStateMachine::holdTimeToTicks (10); }
    void registerMachine (HvtStateMachine&) override {}
    void unregisterMachine (HvtStateMachine&) override {}
};

HvtStateMachine::Environment& transitionEnvironmentOf (ProductContext& product)
{
    static InertTransitionEnvironment inert;
    auto* context = dynamic_cast<Context*> (&product);
    return context != nullptr ? static_cast<HvtStateMachine::Environment&> (context->getHvtManager()) : inert;
}

// What `Performance::loadAside` answers when the load is still to be done in place.
constexpr std::int32_t loadsHere = -1;

std::int32_t intOf (const ServerObject* object) { return object != nullptr ? object->getValue().getInt() : 0; }

// "Tempo" is kept in hundredths of a beat per minute.
// "Tempo" with its routings, for the performance's own channel values.
float beatsPerMinuteOf (const IntParameter& tempo, const ModulationSourceData& data)
{
    return static_cast<float> (tempo.getModulatedIntValues (data)[0]) * 0.01f;
}
} // namespace

Performance::Performance (const char* name, ProductContext& context)
    : StorableServerObject (name),
      DynamicModulatorOwner (*this, nullptr, "Modulation Source Performance", 311, 438, "Performance"),
      product (context),
      transition (std::make_unique<Transition> (transitionEnvironmentOf (context), *this)),
      undoManager (undoLimitOfProduct(), 0),
      progress ("Loading Performance Data", 100),
      orreryPhysics (PerformanceVectorEGAndPad::productHasPad())
{
    addParameter (nameParameter, "Name", &GenericDescriptors::nameString(), Value::makeText (""), 1);
    addChild (&progress);
    setProgressItem (&progress);
    progressReference.initialise (progress.getName(), &GenericDescriptors::objectId(), Value::makeInt64 (progress.getId()), 1);
    addChild (&tracks);
    addChild (&buses);
    auto* mixer = MixerOwner::findMixer (&product);
    audioInputs.build (*this, mixer != nullptr ? &mixer->getInputs() : nullptr);
    audioOutputs.build (*this, mixer != nullptr ? &mixer->getOutputs() : nullptr);
    addChild (&audioInputs);
    addChild (&audioOutputs);
    commonEffectLfo.addChild (&effectLfo0);
    commonEffectLfo.addChild (&effectLfo1);
    addChild (&commonEffectLfo);
    addChild (&vectorEG);
    addChild (&orreryPhysics);
    addChild (&chordProcessor);
    addChild (&arpeggiator);
    layerRotate = std::make_unique<LayerRotate> (this, this);
    addChild (layerRotate.get());
    addChild (&getModulators());
    addChild (&getModulationMatrix());
    addParameter (tempo, "Tempo", &ArpeggiatorDescriptors::bpm(), Value::makeInt (12000), 1);
    addParameter (octaveShift, "Octave Shift", &PerformanceDescriptors::keyboardOctaveShift(), Value::makeInt (0), 1);
    addParameter (transpose, "Transpose", &PerformanceDescriptors::keyboardTranspose(), Value::makeInt (0), 1);
    addParameter (randomPitchRange, "Random Pitch Range", &PerformanceDescriptors::performanceRandomPitch(), Value::makeInt (0), 1);
    addChild (&macros);
    addParameter (usePerformanceScale, "Use Performance Scale", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
    scaleList.setEnabled (false);
    addChild (&scaleList);
    scale.setEnabled (false);
    addChild (&scale);
    scale.createModulationIntensityDescriptor();
    addParameter (hold, "Hold", &GenericDescriptors::boolModulatable(), Value::makeInt (0), 1);

    if (auto* productBase = ProductBase::getInstance())
        extension = productBase->createPerformanceExtension (*this);
    if (extension != nullptr)
        addChild (extension.get());

    tracks.addSignalListener (this);
    buses.addSignalListener (this);

    // Clients learn of every change of this history from the server's undo publisher.
    if (auto* publisher = undoPublisherOf (product))
        publisher->attach (undoManager);

    // Outside a pool a performance is whole once it exists.
    setLoadStatus (PoolObject::loaded);
}

Performance::~Performance()
{
    // A reclaim asks the machine for what the tracks hold: it leaves the list before they go.
    transition->withdraw();
    // The item goes before the listener part, which must not complete it any more.
    setProgressItem (nullptr);
    clearPending();
    if (auto* folder = progressReference.getParent())
    {
        const RecursiveSharedMutex::ScopedWriteLock lock (product.getObjectTreeLock());
        folder->removeChildren (folder->indexOfChild (&progressReference), 1, false);
    }

    if (auto* publisher = undoPublisherOf (product))
        publisher->detach (undoManager);

    attachSystemKeySettings (nullptr, nullptr);
    tracks.removeSignalListener (this);
    buses.removeSignalListener (this);
    tracks.setNumChildren (0);
    buses.setNumChildren (0);
    macros.setNumChildren (0);
    scaleList.setNumChildren (0);
    commonEffectLfo.removeChildren (0, commonEffectLfo.getNumChildren(), false);
    removeChildren (0, getNumChildren(), false);
}

//==============================================================================
void Performance::updateProgressReference()
{
    // Clients see a running load in the root's "Progress"; the reference leaves it when done.
    auto* folder = progressReference.getParent();
    if (progress.getValue().getInt() == 100)
    {
        if (folder != nullptr)
            folder->removeChildren (folder->indexOfChild (&progressReference), 1, false);
    }
    else if (folder == nullptr)
    {
        if (auto* context = dynamic_cast<Context*> (&product))
            context->getProgressManager().addChild (&progressReference);
    }
}

const std::int32_t* Performance::getDatabaseDataTypes() const
{
    static const std::int32_t types[] = { ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PERFORMANCE, 0 };
    return types;
}

void Performance::writtenToDatabase()
{
    auto* panel = panelOf (product);
    if (panel != nullptr && ProductBase::getInstance() != nullptr)
    {
        panelStateData = panel->getCurrentState();
        panelStateChanged.store (false);
    }
}

void Performance::fillDatabaseInfo (ZubiProtocolMessage::ObjectInfo& info)
{
    if (auto* productBase = ProductBase::getInstance())
        info.set_product (productBase->getProductNameCode());
}

void Performance::childValueChanged (Object* child, std::int32_t changeType)
{
    if (child == &octaveShift || child == &transpose)
    {
        recomputeKeyOffset();
        // Notes keep the key offset they started with; the per-key state of a sounding
        // performance starts afresh when its keys move.
        if (engineSlot.load() >= 0 && keysFollowTransposition())
            runOnEngine ([this] { clearNotes(); });
    }
    else if (child == &progress)
    {
        updateProgressReference();
    }
    else if (child == &usePerformanceScale)
    {
        const bool use = usePerformanceScale.getValue().getInt() != 0;
        scaleList.setEnabled (use);
        scale.setEnabled (use);
        scaleActive.store (use, std::memory_order_release);
    }

    StorableServerObject::childValueChanged (child, changeType);
}

ModulationSource* Performance::findOwnSource (std::int32_t id) const
{
    if (auto* holder = DynamicModulatorOwner::findOwnSource (id))
        return holder;

    const auto output = getOutputIndexForSourceId (id);

    if (id >= firstVectorEGSourceId && id < firstPhysicsSourceId)
    {
        auto& source = BuiltInModulationSources::getInstance().performanceVectorEG;
        return source.hasOutput (output) ? &source : nullptr;
    }

    if (id >= firstPhysicsSourceId && id <= getLastSourceId())
    {
        auto& source = BuiltInModulationSources::getInstance().performanceOrreryPhysics;
        return source.hasOutput (output) ? &source : nullptr;
    }

    if (id >= firstMacroSourceId && id < firstMacroSourceId + macros.getNumChildren())
        return macros.getMacro (id - firstMacroSourceId);

    return nullptr;
}

void Performance::objectValueChanged (Object* object, std::int32_t)
{
    if (object == systemOctaveShift || object == systemTranspose)
        recomputeKeyOffset();
}

void Performance::attachSystemKeySettings (ServerObject* newOctaveShift, ServerObject* newTranspose)
{
    for (auto* old : { systemOctaveShift, systemTranspose })
        if (old != nullptr)
            old->removeListener (this);

    systemOctaveShift = newOctaveShift;
    systemTranspose = newTranspose;

    for (auto* attached : { systemOctaveShift, systemTranspose })
        if (attached != nullptr)
            attached->addListener (this);

    recomputeKeyOffset();
}

bool Performance::keysFollowTransposition() const
{
    // "Convert Position" 1, or a product that does not offer it (the preferences leave it out).
    auto* context = dynamic_cast<Context*> (&product);
    auto* engine = context != nullptr ? dynamic_cast<Engine*> (context->getEngine()) : nullptr;
    auto* preferences = engine != nullptr ? engine->getSystemPreferences() : nullptr;
    return preferences == nullptr || preferences->convertPosition.getParent() != preferences || preferences->convertPosition.getStoredValue() == 1;
}

void Performance::recomputeKeyOffset()
{
    ownTransposition.store (transpose.getStoredInt() + 12 * octaveShift.getStoredInt(), std::memory_order_relaxed);
    keyOffset.store (transpose.getStoredInt() + 12 * octaveShift.getStoredInt() + 12 * intOf (systemOctaveShift) + intOf (systemTranspose));
}

//==============================================================================
Float4 Performance::getRandomPitchRange() const
{
    const float semitones = static_cast<float> (randomPitchRange.getStoredInt()) * 0.001f;
    return { semitones, semitones, semitones, semitones };
}

bool Performance::isDirty() const
{
    return undoManager.isDirty() || panelStateChanged.load();
}

DynamicTrack* Performance::findTrack (std::int32_t type, std::int32_t n) const
{
    for (std::int32_t i = 0; i < tracks.getNumChildren(); ++i)
    {
        auto* track = dynamic_cast<DynamicTrack*> (tracks.getChild (i));

        if (track != nullptr && track->getType() == type && n-- == 0)
            return track;
    }

    return nullptr;
}

void Performance::collectLayerCandidates (LayerRotate::Candidates& candidates) const
{
    candidates.count = 0;
    std::int32_t instrumentTrack = 0;

    for (std::int32_t i = 0; i < tracks.getNumChildren(); ++i)
    {
        auto* track = dynamic_cast<DynamicTrack*> (tracks.getChild (i));

        if (track == nullptr || track->getType() != DynamicTrack::instrument)
            continue;

        auto* object = track->getTypedObject();
        if (object != nullptr && object->canSound() && track->isEnabled() && candidates.count < LayerRotate::maxNumCandidates)
            candidates.indices[static_cast<std::size_t> (candidates.count++)] = instrumentTrack;

        ++instrumentTrack;
    }
}

std::int32_t Performance::countTracksOfType (std::int32_t type) const
{
    std::int32_t count = 0;

    for (std::int32_t i = 0; i < tracks.getNumChildren(); ++i)
        if (auto* track = dynamic_cast<DynamicTrack*> (tracks.getChild (i)); track != nullptr && track->getType() == type)
            ++count;

    return count;
}

std::int32_t Performance::countInsertEffects() const
{
    std::int32_t count = 0;

    for (std::int32_t i = 0; i < tracks.getNumChildren(); ++i)
        if (auto* track = dynamic_cast<DynamicTrack*> (tracks.getChild (i)); track != nullptr && track->getTypedObject() != nullptr)
            count += track->getTypedObject()->getNumInsertEffects();

    for (std::int32_t i = 0; i < audioOutputs.size(); ++i)
        count += audioOutputs.getChannel (i)->countInsertEffects();

    return count;
}

Performance* Performance::findParentPerformance (Object* object)
{
    for (; object != nullptr; object = object->getParent())
        if (auto* performance = dynamic_cast<Performance*> (object))
            return performance;

    return nullptr;
}

bool Performance::loadDefaultSettings()
{
    if (hasDefaultSettings())
        return StorableServerObject::loadDefaultSettings();

    tracks.setNumChildren (0);
    tracks.setNumChildren (1);

    auto* track = dynamic_cast<DynamicTrack*> (tracks.getChild (0));
    if (track == nullptr)
        return true;
    track->getTypeParameter().setValue (Value::makeInt (DynamicTrack::instrument), 2);

    // One patch of the first voice model of type 2 ("Off" without one), so that a note sounds.
    if (auto* instrumentTrack = dynamic_cast<InstrumentTrack*> (track->getTypedObject()))
    {
        auto& patches = instrumentTrack->getProgramContainer().getProgram().getPatches();
        const auto index = patches.getNumChildren();
        if (patches.createChildren (index, 1, 2) == 1)
            if (auto* patch = dynamic_cast<DynamicProgramPatch*> (patches.getChild (index)))
                patch->getTypeParameter().setValue (Value::makeInt (VoiceModelManager::getInstance().indexOfVoiceModelType (2)), 2);
    }
    return true;
}

//==============================================================================
void Performance::writeToMessage (ZubiProtocolMessage::Performance& message)
{
    message.set_name (std::string (nameParameter.getValueForStorage().getTextView()));

    for (std::int32_t i = 0; i < tracks.getNumChildren(); ++i)
        if (auto* track = dynamic_cast<DynamicTrack*> (tracks.getChild (i)))
            track->writeToMessage (*message.add_track());

    for (std::int32_t i = 0; i < buses.getNumChildren(); ++i)
        if (auto* bus = dynamic_cast<Bus*> (buses.getChild (i)))
            bus->writeToMessage (*message.add_bus());

    audioInputs.writeToMessages (*message.mutable_audio_input_channel());
    audioOutputs.writeToMessages (*message.mutable_audio_output_channel());

    tempo.writeToFloatParameterMessage (*message.mutable_tempo());
    octaveShift.writeToIntParameterMessage (*message.mutable_octave_shift());
    transpose.writeToIntParameterMessage (*message.mutable_transpose());
    usePerformanceScale.writeToBoolParameterMessage (*message.mutable_use_scale_selector());
    for (std::int32_t i = 0; i < scaleList.getNumChildren(); ++i)
        if (auto* entry = dynamic_cast<ScaleAndKey*> (scaleList.getChild (i)))
            entry->writeToMessage (*message.add_scale_and_key());

    scale.writeToIntParameterMessage (*message.mutable_scale_selection());
    randomPitchRange.writeToFloatParameterMessage (*message.mutable_random_pitch_range());

    for (std::int32_t i = 0; i < macros.getNumChildren(); ++i)
        if (auto* macro = macros.getMacro (i))
            macro->writeToMessage (*message.add_assignable_macro_modifier());

    getModulators().writeToMessages (*message.mutable_modulator());
    hold.writeToBoolParameterMessage (*message.mutable_hold_notes());
    chordProcessor.writeToMessage (*message.mutable_chord_processor());
    layerRotate->writeToMessage (*message.mutable_layer_rotate());
    effectLfo0.writeToMessage (*message.add_common_fx_lfo());
    effectLfo1.writeToMessage (*message.add_common_fx_lfo());
    vectorEG.writeToMessage (*message.mutable_vector_eg());
    orreryPhysics.writeToMessage (*message.mutable_orrery_physics());
    arpeggiator.writeToMessage (*message.mutable_arpeggiator());

    auto* productBase = ProductBase::getInstance();
    if (productBase == nullptr)
        return;

    if (auto* panel = panelOf (product))
    {
        auto& panelState = *message.mutable_panel_state();
        panelState.set_product_id (productBase->getProductNameCode());
        panelState.set_state_data (panel->getCurrentState());
        panelStateChanged.store (false);
    }

    if (extension != nullptr)
    {
        auto& specific = *message.mutable_product_specific_params();
        specific.set_product_id (productBase->getProductNameCode());
        extension->writeToBuffer (*specific.mutable_data());
    }
}

void Performance::readFromMessage (const ZubiProtocolMessage::Performance& message)
{
    const RecursiveSharedMutex::ScopedWriteLock lock (product.getObjectTreeLock());

    deactivateTracks();
    clearModulationMatrix();

    const auto numTracks = std::min (message.track_size(), SynthLimits::getMaxNumPerformanceTracks());
    const auto numBuses = std::min (message.bus_size(), BusList::maxNumBuses);
    tracks.setNumChildren (numTracks);
    buses.setNumChildren (numBuses);
    macros.setNumChildren (message.assignable_macro_modifier_size());

    nameParameter.setValueFromStorage (Value::makeText (message.name()));

    for (std::int32_t i = 0; i < macros.getNumChildren(); ++i)
        if (auto* macro = macros.getMacro (i))
            macro->readFromMessage (message.assignable_macro_modifier (i));

    const bool placeById = keepsModulatorIds();
    getModulators().readFromMessages (message.modulator(), placeById);

    for (std::int32_t i = 0; i < numTracks; ++i)
    {
        if (auto* track = dynamic_cast<DynamicTrack*> (tracks.getChild (i)))
            track->readTypeFromMessage (message.track (i));
        AsideBuild::mayLetOthersIn();
    }

    for (std::int32_t i = 0; i < buses.getNumChildren(); ++i)
        if (auto* bus = dynamic_cast<Bus*> (buses.getChild (i)))
            bus->readFromMessage (message.bus (i));

    for (std::int32_t i = 0; i < numTracks; ++i)
    {
        if (auto* track = dynamic_cast<DynamicTrack*> (tracks.getChild (i)))
            track->readFromMessage (message.track (i));
        AsideBuild::mayLetOthersIn();
    }

    audioInputs.readFromMessages (message.audio_input_channel());
    audioOutputs.readFromMessages (message.audio_output_channel());

    for (std::int32_t i = 0; i < 2; ++i)
    {
        auto& lfo = getCommonFxLfo (i);
        if (i < message.common_fx_lfo_size())
            lfo.readFromMessage (message.common_fx_lfo (i));
        else
            lfo.recallDefaults();
    }

    // A performance stored without them keeps what it has.
    if (message.has_vector_eg())
        vectorEG.readFromMessage (message.vector_eg());
    if (message.has_orrery_physics())
        orreryPhysics.readFromMessage (message.orrery_physics());

    tempo.readFromFloatParameterMessage (message.tempo());
    octaveShift.readFromIntParameterMessage (message.octave_shift());
    transpose.readFromIntParameterMessage (message.transpose());
    randomPitchRange.readFromFloatParameterMessage (message.random_pitch_range());
    usePerformanceScale.readFromBoolParameterMessage (message.use_scale_selector());
    scaleList.setNumChildren (message.scale_and_key_size());

    for (std::int32_t i = 0; i < scaleList.getNumChildren(); ++i)
        if (auto* entry = dynamic_cast<ScaleAndKey*> (scaleList.getChild (i)))
            entry->readFromMessage (message.scale_and_key (i));

    scale.readFromIntParameterMessage (message.scale_selection());
    hold.readFromBoolParameterMessage (message.hold_notes());
    chordProcessor.readFromMessage (message.chord_processor());
    arpeggiator.readFromMessage (message.arpeggiator());
    layerRotate->readFromMessage (message.layer_rotate());
    // Every routing is read: the holders placed at their stored ids take their list positions.
    if (placeById)
        getModulators().applyIdPlacement();
    // Routings read in place kept their objects but lost their rows with the matrix; the rows
    // come back in the performance's order.
    rebuildRoutingRows();

    // Data stamped by another product is not ours to interpret.
    auto* productBase = ProductBase::getInstance();
    const auto productCode = productBase != nullptr ? productBase->getProductNameCode() : std::string();
    panelStateData.clear();
    if (productBase != nullptr && panelOf (product) != nullptr && message.panel_state().product_id() == productCode)
        panelStateData = message.panel_state().state_data();

    if (extension != nullptr && productBase != nullptr && message.product_specific_params().product_id() == productCode)
        extension->readFromBuffer (message.product_specific_params().data());

    panelStateChanged.store (false);
    if (productBase != nullptr)
        productBase->performanceRead (*this);
}

void Performance::deactivateTracks()
{
    // The engine lets go of every track's sounds before the stored form rebuilds the tracks under
    // it; each track's sounds are deleted here once its engine call has returned.
    for (std::int32_t i = 0; i < tracks.getNumChildren(); ++i)
        if (auto* track = dynamic_cast<DynamicTrack*> (tracks.getChild (i)))
            track->releaseSounding (false);
}

void Performance::Transition::releaseVoices (StealRequest& request)
{
    const auto handOver = [&request] (SoundingTrackData* sound) {
        if (sound == nullptr)
            return;
        const auto state = sound->getActivationState();
        if (state == DelayedActivationBase::active || state == DelayedActivationBase::pendingDeactivation)
            sound->releaseVoices (request);
    };
    for (std::int32_t i = 0; i < performance.tracks.getNumChildren(); ++i)
        if (auto* track = performance.getTrackAt (i))
        {
            handOver (track->getCurrentSoundingData());
            for (const auto& held : track->getHeldSoundingData())
                handOver (held.get());
        }
}

void Performance::resetControllers()
{
    // A suspended performance is being rebuilt by another thread.
    if (engineSuspendCount.load() > 0)
        return;
    auto* prototype = ChannelValuesPrototype::getInstance();
    for (auto* values : { &channelValues, &latchedChannelValues })
        if (prototype != nullptr)
            values->assign (*prototype);
    channelValues.clearSuppressedNotes();
    if (! arpeggiator.isPaused())
        arpeggiator.getArpeggiator().reset();
    if (const auto slot = engineSlot.load(); slot >= 0)
        vectorEGAndPad.resetPad (slot);
    for (std::int32_t i = 0; i < tracks.getNumChildren(); ++i)
        if (auto* track = getTrackAt (i))
            track->resetControllers();
    audioInputs.resetControllerStates();
    audioOutputs.resetControllerStates();
}

void Performance::prepareActivation (std::int32_t slot)
{
    hasEngineShares = findEngineShares();
    prepareAudioOutputs (slot);
    if (preparedHeldNotes.capacity() == 0)
        preparedHeldNotes = HeldNoteList::makeStorage (static_cast<std::size_t> (SynthLimits::getMaxNumPerformanceTracks()) * 128);
    auto* context = dynamic_cast<Context*> (&product);
    syncManager = context != nullptr ? &context->getMidiSyncManager() : nullptr;
    waveSequences = context != nullptr ? &context->getWaveSequencerStatePool() : nullptr;
    preparedMidiHook = nullptr;
    if (context != nullptr)
        if (auto* engine = dynamic_cast<Engine*> (context->getEngine()); engine != nullptr && engine->getSystemPreferences() != nullptr)
        {
            preparedMidiHook = engine->getMidiHook();
            auto& preferences = *engine->getSystemPreferences();
            // The preference is a child only on products with the pad.
            const auto* padLayout = preferences.orreryPhysics.getParentObject() == &preferences ? &preferences.orreryPhysics : nullptr;
            attachSystemMidiSettings (&preferences.globalChannel, &preferences.getDebugSettings().forceInTrackMidiChannel, padLayout);
            // While it sounds the keys follow the system's transposition too.
            attachSystemKeySettings (&preferences.octaveShift, &preferences.transpose);
        }
}

void Performance::activateInSlot (std::int32_t slot, std::int32_t, HvtManager::SlotSubRateBlock& block, HvtManager::SlotOutputBlock& output)
{
    // Called on the engine thread: everything that allocates was done by `prepareActivation`.
    lastActivatedSlot.store (slot);
    transition->activate();
    // The current performance's slot drives the clock: its beats, the LED and the clock sent out.
    if (syncManager != nullptr)
        syncManager->selectPerformanceSlot (slot, beatsPerMinuteOf (tempo, channelValues));
    engineSlot.store (slot);
    vectorEGAndPad.resetPad (slot);
    arpeggiator.setOwnerActive (true);
    arpeggiator.getArpeggiator().activate();
    // The ledger and the tick counter are the engine's; without them the holders would be
    // refused and switch themselves off.
    if (hasEngineShares)
        getModulators().activate (channelValues, *engineShares.ledger, *engineShares.tickCounter);
    handTracksEngineShares (0, tracks.getNumChildren(), true);
    block.outputGain = transition->getOutputGain();
    block.cut = false;
    block.hold = false;
    block.effectLfos = {};
    block.inputCount = static_cast<std::int8_t> (audioInputs.size());
    block.stage.targetGain = block.outputGain;
    block.stage.stopRequest = false;
    for (auto& counter : block.stage.counters)
        counter = {};
    // Only records the calling thread prepared for this very block are mixed.
    block.stage.outputCount = static_cast<std::int8_t> (preparedRecord == &block ? preparedOutputs : 0);
    slotRecord = &block;
    layerRotate->startOnEngine (block.layers, channelValues);
    slotOutput = &output;
    output.active = true;
    routing.markChanged();
    recomputeKeyOffset();
    midiInput.getHeldNotes().swapStorage (preparedHeldNotes);
    midiInput.getHeldNotes().clear();
    midiHook = preparedMidiHook;
    if (auto* productBase = ProductBase::getInstance())
        productBase->performanceActivated (*this);
}

void Performance::reactivateAsCurrent()
{
    HvtManager::Occupant::reactivateAsCurrent();
    if (syncManager != nullptr && engineSlot.load() >= 0)
        syncManager->selectPerformanceSlot (engineSlot.load(), beatsPerMinuteOf (tempo, channelValues));
    routing.markChanged();
    if (auto* productBase = ProductBase::getInstance())
        productBase->performanceActivated (*this);
}

void Performance::deactivateFromSlot()
{
    attachSystemKeySettings (nullptr, nullptr);
    if (transition->getState() == HvtStateMachine::idle && engineSlot.load() < 0)
        return;
    // The callers hold the tree lock, which completing the progress item takes.
    clearPending();
    // Each release waits for the engine, which then no longer ticks the sound.
    for (std::int32_t i = 0; i < tracks.getNumChildren(); ++i)
        if (auto* track = dynamic_cast<DynamicTrack*> (tracks.getChild (i)))
            track->releaseSounding (false);
    std::vector<HeldNoteList::HeldNote> storage;
    runOnEngine ([this, &storage] { deactivateOnEngine (storage); });
    releaseAudioOutputs();
    // The storage is kept for the next activation; what the engine handed back is freed here.
    if (preparedHeldNotes.capacity() == 0)
        preparedHeldNotes.swap (storage);
}

HvtManager::SlotSubRateBlock* Performance::findSlotRecord (std::int32_t slot) const
{
    auto* context = dynamic_cast<Context*> (&product);
    return context != nullptr && slot >= 0 && slot < HvtManager::numSlots ? &context->getHvtManager().getSlotSubRateBlock (slot) : nullptr;
}

void Performance::prepareAudioOutputs (std::int32_t slot)
{
    // On the calling thread while the slot is empty, so nothing reads its records yet; the
    // channels' effects and EQ meters start here, where starting may allocate.
    releaseAudioOutputs();
    auto* record = hasEngineShares ? findSlotRecord (slot) : nullptr;
    if (record == nullptr)
        return;
    auto* context = dynamic_cast<Context*> (&product);
    auto* renderer = context != nullptr ? context->getEngineRenderer() : nullptr;
    outputStage = renderer != nullptr ? &renderer->getOutputStage (slot) : nullptr;
    const auto count = std::min<std::int32_t> (audioOutputs.size(), PerformanceSlotOutputState::maxOutputs);
    for (std::int32_t i = 0; i < count; ++i)
        audioOutputs.getChannel (i)->prepareEngine (record->stage.outputs[i], slot, engineShares);
    preparedRecord = record;
    preparedOutputs = count;
}

void Performance::releaseAudioOutputs()
{
    if (preparedRecord == nullptr)
        return;
    for (std::int32_t i = 0; i < preparedOutputs; ++i)
        audioOutputs.getChannel (i)->releaseEngine (preparedRecord->stage.outputs[i]);
    preparedRecord = nullptr;
    preparedOutputs = 0;
    outputStage = nullptr;
}

void Performance::deactivateOnEngine (std::vector<HeldNoteList::HeldNote>& storage)
{
    midiInput.getHeldNotes().clear();
    midiInput.clearNoteSeen();
    for (auto* values : { &channelValues, &latchedChannelValues })
    {
        if (auto* prototype = ChannelValuesPrototype::getInstance())
            values->assign (*prototype);
        values->clearSuppressedNotes();
    }
    handTracksEngineShares (0, tracks.getNumChildren(), false);
    layerRotate->stopOnEngine();
    if (slotRecord != nullptr)
        slotRecord->stage.outputCount = 0;
    slotRecord = nullptr;
    getModulators().deactivate();
    publishedVoiceCount.store (0, std::memory_order_relaxed);
    arpeggiator.getArpeggiator().deactivate();
    arpeggiator.setOwnerActive (false);
    const auto slot = engineSlot.exchange (-1);
    if (hasEngineShares && engineShares.mixer != nullptr && slot >= 0)
        engineShares.mixer->clearMixerChain (slot);
    if (slotOutput != nullptr)
        slotOutput->active = false;
    slotOutput = nullptr;
    transition->resetToIdle();
    midiInput.getHeldNotes().swapStorage (storage);
    // The engine deletes its hook at its stop, after every performance left its slot.
    midiHook = nullptr;
}

//==============================================================================
void Performance::receiveMidi (const MidiMessageContext& origin, const MidiMessage& message, std::int32_t flag)
{
    if (engineSuspendCount.load() > 0)
        return;
    midiInput.receiveMidi (origin, message, flag);
}

bool Performance::acceptsMidi (const MidiMessageContext&, const MidiMessage& message, std::int32_t) const
{
    if (transition->getState() == HvtStateMachine::active)
        return true;
    auto* productBase = ProductBase::getInstance();
    if (productBase != nullptr)
        return productBase->passesToReleasingPerformance (message);
    const auto type = message.getByte (0) & 0xF0;
    return type == 0x80 || (type == 0x90 && message.getByte (2) == 0);
}

bool Performance::dispatchToEngineHandler (const MidiMessageContext& origin, const MidiMessage& message)
{
    return midiHook != nullptr && midiHook->dispatch (origin, message, *this);
}

void Performance::latchChannelValues()
{
    if (engineSuspendCount.load() > 0)
        return;
    latchedChannelValues.copyAll (channelValues);
    // The tracks latch theirs when they write their mixer slots in the tick.
    for (std::int32_t i = 0; i < audioInputs.size(); ++i)
        audioInputs.getChannel (i)->latchControllerState();
    for (std::int32_t i = 0; i < audioOutputs.size(); ++i)
        audioOutputs.getChannel (i)->latchControllerState();
}

void Performance::updateEngineRecord (HvtManager::SlotSubRateBlock& record)
{
    const auto slot = engineSlot.load();
    if (engineSuspendCount.load() > 0 || slot < 0)
        return;
    soloActive.store (isSoloActive());

    if (syncManager != nullptr)
        for (std::size_t i = 0; i < record.effectLfos.size(); ++i)
        {
            auto& rate = record.effectLfos[i];
            getCommonFxLfo (static_cast<std::int32_t> (i)).computeRate (latchedChannelValues, syncManager->getSlotPosition (slot), rate);
            // The LFOs' phases are the output stage's frame counters; a reset restarts one.
            record.stage.counters[i].increment = rate.increment;
            record.stage.counters[i].running = rate.reset != 0;
        }

    static const OutputChannelChain stillChain {};
    for (std::int32_t i = 0; i < record.stage.outputCount; ++i)
        if (auto* channel = audioOutputs.getChannel (i))
            channel->processTick (record.stage.outputs[i], outputStage != nullptr ? outputStage->getOutputChain (i) : stillChain);
}

void Performance::clearNotes()
{
    for (auto* values : { &channelValues, &latchedChannelValues })
        values->polyPressure.fill (0);
    if (! arpeggiator.isPaused())
        arpeggiator.getArpeggiator().clearNotes();
    for (std::int32_t i = 0; i < tracks.getNumChildren(); ++i)
        if (auto* track = getTrackAt (i))
        {
            track->clearPolyPressure();
            if (auto* instrument = dynamic_cast<InstrumentTrack*> (track))
                instrument->clearArpeggiatorNotes();
        }
    for (std::int32_t i = 0; i < audioInputs.size(); ++i)
        for (auto* state : { &audioInputs.getChannel (i)->getControllerState0(), &audioInputs.getChannel (i)->getControllerState1() })
            state->polyPressure.fill (0);
    for (std::int32_t i = 0; i < audioOutputs.size(); ++i)
        for (auto* state : { &audioOutputs.getChannel (i)->getControllerState0(), &audioOutputs.getChannel (i)->getControllerState1() })
            state->polyPressure.fill (0);
}

CostVector Performance::sumHeldCosts() const
{
    CostVector sum {};
    const auto add = [&sum] (const CostVector& costs) {
        for (std::size_t i = 0; i < sum.size(); ++i)
            sum[i] += costs[i];
    };
    for (std::int32_t i = 0; i < tracks.getNumChildren(); ++i)
        if (auto* track = getTrackAt (i))
        {
            if (auto* sound = track->getCurrentSoundingData())
                add (sound->getHeldCost());
            for (const auto& sound : track->getHeldSoundingData())
                add (sound->getHeldCost());
        }
    for (std::int32_t i = 0; i < audioOutputs.size(); ++i)
    {
        auto* channel = audioOutputs.getChannel (i);
        for (auto* rack : { static_cast<AudioOutputChannel::AudioOutputEffectRack*> (&channel->getPreFaderEffects()),
                            static_cast<AudioOutputChannel::AudioOutputEffectRack*> (&channel->getPostFaderEffects()) })
            add (rack->getEffects().sumHeldCosts());
        sum[2] += channel->getPreFaderEffects().getEQ().getHeldFixedCost();
    }
    for (std::int32_t i = 0; i < getModulators().getNumChildren(); ++i)
        if (auto* holder = getModulators().getHolder (i); holder != nullptr && holder->getTypedObject() != nullptr)
            sum[1] += holder->getTypedObject()->getFixedCost();
    return sum;
}

std::int32_t Performance::sumHeldSlots (std::int32_t (HvtStateMachine::*count)() const) const
{
    std::int32_t sum = 0;
    for (std::int32_t i = 0; i < tracks.getNumChildren(); ++i)
        if (auto* track = getTrackAt (i))
        {
            if (auto* sound = track->getCurrentSoundingData())
                sum += (sound->*count)();
            for (const auto& sound : track->getHeldSoundingData())
                sum += (sound.get()->*count)();
        }
    return sum;
}

void Performance::attachSystemMidiSettings (const IntParameter* globalChannel, const IntParameter* forcedTrackChannel,
                                            const IntParameter* padLayout) noexcept
{
    systemGlobalChannel = globalChannel;
    systemForcedTrackChannel = forcedTrackChannel;
    vectorEGAndPad.setPadLayout (padLayout);
}

std::int32_t Performance::getGlobalMidiChannel() const noexcept
{
    return systemGlobalChannel != nullptr ? std::clamp (systemGlobalChannel->getStoredInt(), 0, 15) : 0;
}

std::int32_t Performance::getForcedTrackMidiChannel() const noexcept
{
    return systemForcedTrackChannel != nullptr ? systemForcedTrackChannel->getStoredInt() : -1;
}

void Performance::releaseChannelNotes (std::int32_t sourceId, std::int32_t channelPlusOne)
{
    midiInput.releaseChannelNotes (sourceId, channelPlusOne - 1);
}

Track* Performance::getTrackAt (std::int32_t index) const
{
    auto* slot = static_cast<DynamicTrack*> (tracks.getChild (index));
    return slot != nullptr ? slot->getTypedObject() : nullptr;
}

InstrumentTrack* Performance::getInstrumentTrackAt (std::int32_t index) const
{
    // Both checks: "Type" changes before its object is replaced.
    auto* slot = static_cast<DynamicTrack*> (tracks.getChild (index));
    return slot != nullptr && slot->getType() == DynamicTrack::instrument ? dynamic_cast<InstrumentTrack*> (slot->getTypedObject()) : nullptr;
}

void Performance::startHoldingWhenReleased()
{
    if (transition->getState() == HvtStateMachine::inactive && midiInput.areAllNotesReleased())
        transition->startHold();
}

void Performance::snapAudioOutputs() { ServerObject::flushParameterSmoothing (&audioOutputs, &product, true); }

void Performance::getHeldInstrumentTracks (std::vector<bool>& bits)
{
    const RecursiveSharedMutex::ScopedReadLock lock (product.getObjectTreeLock());
    bits.assign (static_cast<std::size_t> (countTracksOfType (DynamicTrack::instrument)), false);
    runOnEngine ([this, &bits] { midiInput.getHeldInstrumentTracks (bits); });
}

void Performance::signalsAdded (std::int32_t index, std::int32_t count)
{
    routing.markChanged();
    // Only "Tracks" hands out shares; its slots are dynamic tracks, a bus list's are not.
    if (engineSlot.load() >= 0 && index >= 0 && index + count <= tracks.getNumChildren()
        && dynamic_cast<DynamicTrack*> (tracks.getChild (index)) != nullptr)
        runOnEngine ([=, this] { handTracksEngineShares (index, count, true); });
}

bool Performance::findEngineShares()
{
    engineShares = MixerServices();
    auto* context = dynamic_cast<Context*> (&product);
    auto* engine = context != nullptr ? dynamic_cast<Engine*> (context->getEngine()) : nullptr;
    auto* mixer = context != nullptr ? context->getMixer() : nullptr;
    if (engine == nullptr || engine->getSystemCost() == nullptr || mixer == nullptr || context->getEffectSlotManager() == nullptr)
        return false;
    engineShares.ledger = engine->getSystemCost();
    engineShares.tickCounter = &engine->getSubRateTickCounter();
    engineShares.effectSlots = context->getEffectSlotManager();
    engineShares.heldPerformances = &context->getHvtManager();
    engineShares.timers = &context->getSharedTimerThreadManager();
    engineShares.mixerSlots = &mixer->getSlotAllocator();
    engineShares.mixerTable = &mixer->getSlotTable();
    engineShares.transitions = &context->getHvtManager();
    engineShares.routingChanged = &routing.getChangedMark();
    engineShares.mixer = mixer;
    engineShares.mixerCore = context->getMixerCore();
    if (auto* preferences = engine->getSystemPreferences())
        engineShares.scaleSettings = &preferences->getScaleSettings();
    return true;
}

void Performance::handTracksEngineShares (std::int32_t first, std::int32_t count, bool sounding)
{
    const auto* shares = sounding && hasEngineShares ? &engineShares : nullptr;
    const auto slot = std::max (0, engineSlot.load());
    for (std::int32_t i = first; i < first + count && i < tracks.getNumChildren(); ++i)
        if (auto* track = dynamic_cast<DynamicTrack*> (tracks.getChild (i)))
            track->setMixerServices (shares, slot);
}

void Performance::runOnEngine (const std::function<void()>& function) { runOnEngineOf (product, function); }

void Performance::runOnEngineOf (ProductContext& context, const std::function<void()>& function)
{
    context.getSynchronousCallQueue().callOnEngine (function);
}

bool Performance::isSoloActive() const
{
    for (std::int32_t i = 0; i < tracks.getNumChildren(); ++i)
    {
        auto* slot = dynamic_cast<DynamicTrack*> (tracks.getChild (i));
        auto* track = slot != nullptr ? slot->getTypedObject() : nullptr;
        if (track != nullptr && track->hasSolo() && track->getSolo().getStoredInt() != 0)
            return true;
    }
    return false;
}

void Performance::tickSubRate (HvtManager::SlotSubRateBlock& block)
{
    // A suspended performance is being rebuilt by another thread.
    if (engineSuspendCount.load() > 0)
        return;
    // Counted before the modulators tick, since "Performance Voice Count" may drive them.
    publishedVoiceCount.store (countSoundingVoices (false), std::memory_order_relaxed);
    channelValues.updateSmoothedValues();
    getModulators().updateSubRate();
    vectorEGAndPad.tick();
    macros.updateSubRate();

    for (std::int32_t i = 0; i < audioInputs.size(); ++i)
        audioInputs.getChannel (i)->getControllerState0().updateSmoothedValues();
    const auto count = tracks.getNumChildren();
    for (std::int32_t i = 0; i < count; ++i)
        if (auto* track = dynamic_cast<DynamicTrack*> (tracks.getChild (i)))
            track->tickTrack();
    for (std::int32_t i = 0; i < audioOutputs.size(); ++i)
        audioOutputs.getChannel (i)->getControllerState0().updateSmoothedValues();

    // Hold going off lets go of what it kept back; a released performance whose notes have
    // ended starts holding.
    const bool holdOn = hold.getModulatedIntValues (channelValues)[0] != 0;
    if (holdOn != block.hold)
    {
        block.hold = holdOn;
        if (! holdOn)
            midiInput.releaseHeldNotes();
    }
    startHoldingWhenReleased();
    if (syncManager != nullptr && engineSlot.load() >= 0)
        syncManager->setSlotTempo (engineSlot.load(), beatsPerMinuteOf (tempo, channelValues));

    if (! arpeggiator.isPaused())
        arpeggiator.getArpeggiator().process();
    if (layerRotate->isActiveOnEngine())
        layerRotate->pollReset (block.layers, channelValues);
    // A wave sequence has no trigger: its running notes advance here.
    if (waveSequences != nullptr && engineSlot.load() >= 0)
        WaveSequencerBase::tickRunning (*waveSequences, engineSlot.load());

    HvtManager::Occupant::tickSubRate (block);

    const bool soloActive = isSoloActive();
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto* slot = dynamic_cast<DynamicTrack*> (tracks.getChild (i));
        if (slot == nullptr || ! slot->isActiveOrDeactivating())
            continue;
        auto* track = slot->getTypedObject();
        track->processEffects();
        track->updateMixerSlots (soloActive);
    }
}

template <typename Function>
void Performance::forEachSoundingTrack (Function&& function)
{
    // A paused slot's track may be being replaced by another thread.
    if (engineSuspendCount.load() > 0)
        return;
    // "Tracks" makes only track slots, as `getTrackAt` relies on: no checked cast every pass.
    for (std::int32_t i = 0; i < tracks.getNumChildren(); ++i)
        if (auto* slot = static_cast<DynamicTrack*> (tracks.getChild (i)); slot != nullptr && ! slot->getPauser().isPaused()
                                                                            && slot->isActiveOrDeactivating())
            function (*slot->getTypedObject());
}

void Performance::processPatchesBeforeSubRate()
{
    forEachSoundingTrack ([] (Track& track) { track.checkSoundingVoices(); });
}

void Performance::renderPhase (std::int32_t phase, std::int32_t synthesisThread)
{
    forEachSoundingTrack ([=] (Track& track) { track.renderSoundingPhase (phase, synthesisThread); });
}

bool Performance::collectPatchStates (LoadBalancer::PatchAccumulator& record)
{
    // A suspended performance's tracks may be being replaced: the placement waits for it.
    if (engineSuspendCount.load() > 0)
        return false;
    bool allPlaced = true;
    forEachSoundingTrack ([&] (Track& track)
    {
        if (auto* instrument = dynamic_cast<InstrumentTrack*> (&track))
            allPlaced = instrument->placePatches (record) && allPlaced;
    });
    return allPlaced;
}

void Performance::releaseAllVoices()
{
    for (std::int32_t i = 0; i < tracks.getNumChildren(); ++i)
        if (auto* track = getTrackAt (i))
            track->releaseSoundingVoices();
}

// Unlike the engine passes, these visit paused tracks too: a sound that kept a pointer into the
// bank would read freed memory once it plays again.
void Performance::detachSampleData()
{
    for (std::int32_t i = 0; i < tracks.getNumChildren(); ++i)
        if (auto* track = getTrackAt (i))
            track->detachSampleData();
}

void Performance::reattachSampleData()
{
    for (std::int32_t i = 0; i < tracks.getNumChildren(); ++i)
        if (auto* track = getTrackAt (i))
            track->reattachSampleData();
}

void Performance::transitionHousekeeping (HvtStateMachine::State) { flushAndPublish(); }

bool Performance::hasHousekeeping()
{
    // A suspended performance's tracks may be changing.
    if (routing.isChanged() || engineSuspendCount.load() > 0)
        return true;
    const auto numTracks = tracks.getNumChildren();
    for (std::int32_t i = 0; i < numTracks; ++i)
        if (auto* track = getTrackAt (i); track != nullptr && track->getNumHeldSoundingData() > 0)
            return true;
    return false;
}

bool Performance::flushAndPublish()
{
    // A held sound taken off its track gives back its mixer slot, which marks the routing.
    flushTrackNotifications();
    if (! routing.takeChanged())
        return false;
    rebuildRouting();
    return true;
}

void Performance::flushTrackNotifications()
{
    const auto numTracks = tracks.getNumChildren();
    std::size_t numHeld = 0;
    for (std::int32_t i = 0; i < numTracks; ++i)
        if (auto* track = getTrackAt (i))
            numHeld += static_cast<std::size_t> (track->getNumHeldSoundingData());
    if (numHeld == 0)
        return;

    // Room for every sound held now and one more per track; a track that holds more by the time
    // the engine gets there waits for the next call rather than growing the list on the engine.
    Track::SoundingDataList ended;
    ended.reserve (numHeld + static_cast<std::size_t> (numTracks));
    runOnEngine ([&] {
        for (std::int32_t i = 0; i < numTracks; ++i)
            if (auto* track = getTrackAt (i))
                if (ended.size() + static_cast<std::size_t> (track->getNumHeldSoundingData()) <= ended.capacity())
                    track->reapHeldSoundingData (ended);
    });
    ended.clear();
}

bool Performance::publishMixerFeedback (const std::vector<MixerSignalSelector*>& objects)
{
    auto* server = dynamic_cast<Server*> (product.getObjectServer());
    if (server == nullptr || ! server->isRunning())
        return false;

    ZubiProtocolMessage::ServerPublishMessage message;
    message.set_object_id (1);
    auto& feedback = *message.mutable_performance_mixer_feedback();
    for (const auto* object : objects)
        feedback.add_feedback_object_id (object->getId());
    server->publish (message);
    return true;
}

void Performance::rebuildRouting()
{
    const auto slot = engineSlot.load();
    routing.rebuild (slot, slot >= 0 && hasEngineShares ? engineShares.mixer : nullptr);
    publishMixerFeedback (routing.getGraph().getLoopSelectors());
}

//==============================================================================
void Performance::addedToPool()
{
    setLoadStatus (PoolObject::notLoaded);
    setDatabaseId (getPoolKey());
}

std::int32_t Performance::load (const std::atomic<bool>*)
{
    // A pooled performance may be the current one while the loader reads its row into it again:
    // the clients' requests read and write it under the tree lock. Its rows are read as they
    // stand before the lock is taken, so that no sync is waited for under it.
    const bool treeWasFree = ! product.getObjectTreeLock().isLockedByCurrentThread();
    PooledLoadReading reading (getPool(), getPoolKey(), true);
    const RecursiveSharedMutex::ScopedWriteLock lock (product.getObjectTreeLock());
    reading.keepIfCurrent();
    // Given up by its pool while this load waited for the lock: the loader destroys it next.
    if (isRetired())
        return PoolObject::cancelled;
    // Loaded meanwhile by a thread that needed it at once and held the tree.
    if (const auto status = getLoadStatus(); status != PoolObject::loading)
        return status;
    if (treeWasFree)
    {
        if (const auto status = loadAside(); status != loadsHere)
            return status;
        // Told of a change of the rows while the performance was built aside: they are read as
        // they stand.
        reading.keepIfCurrent();
    }
    bool succeeded = false;
    runWithEngineSafety ([this, &succeeded] {
        const auto rowId = getPoolKey();
        if (rowId != 0)
        {
            succeeded = loadFromDatabase (rowId, true);
            return;
        }
        if (loadedOnce)
        {
            // Unsaved edits of row 0 give way to the default content: the stored form of a
            // fresh performance replaces everything.
            Performance fresh ("", product);
            if (! fresh.applyDefaultSettings())
                fresh.loadDefaultSettings();
            std::string bytes;
            succeeded = fresh.writeToBuffer (bytes) && readFromBuffer (bytes);
            return;
        }
        if (! applyDefaultSettings())
            loadDefaultSettings();
        succeeded = true;
    });
    if (succeeded)
        loadedOnce = true;
    return succeeded ? PoolObject::loaded : PoolObject::failed;
}

std::int32_t Performance::loadAside()
{
    // Only an idle performance never loaded yet (a preload of a row a save left) may be swapped
    // for another: one that was loaded may still be known as itself.
    auto* pool = getPool();
    const auto rowId = getPoolKey();
    if (pool == nullptr || rowId == 0 || loadedOnce || getUseCount() != 0 || getNumListeners() != 0)
        return loadsHere;
    const auto changesTold = pool->getChangesTold();
    // The tree is let go during the build, from the making of the other one on: whoever needs
    // this one meanwhile loads it itself rather than wait, holding the tree, for a load that
    // waits for the tree.
    setLoadStatus (PoolObject::notLoaded);
    std::unique_ptr<PoolObject> made;
    // Nobody reaches the other one: its objects are found by no id until it takes this one's
    // place, and its reads let other threads into the tree every short step.
    AsideBuild build (product.getObjectTreeLock());
    made.reset (pool->createObject());
    auto* aside = dynamic_cast<Performance*> (made.get());
    bool read = false;
    if (aside != nullptr)
    {
        product.getObjectTreeLock().letWaitersIn();
        aside->setDatabaseId (rowId);
        read = aside->loadFromDatabase (rowId, true);
    }
    build.reveal();
    // Given up meanwhile (its pool may be gone with it), or loaded by whoever needed it.
    if (isRetired())
        return PoolObject::cancelled;
    if (const auto status = getLoadStatus(); status != PoolObject::notLoaded)
        return status;
    // A change of the rows told meanwhile may be missing from what was read.
    if (read && pool->getChangesTold() == changesTold)
    {
        aside->loadedOnce = true;
        if (pool->replaceIdle (this, aside))
        {
            made.release();
            return PoolObject::cancelled;
        }
    }
    setLoadStatus (PoolObject::loading);
    return loadsHere;
}

bool Performance::loadWaitsForThisThread() const
{
    return product.getObjectTreeLock().isLockedByCurrentThread();
}

void Performance::releaseUse()
{
    if (getPool() == nullptr)
    {
        PoolObject::releaseUse (false);
        return;
    }
    const RecursiveSharedMutex::ScopedWriteLock lock (product.getObjectTreeLock());
    PoolObject::releaseUse (false);
}

void Performance::databaseIdChanged (std::int64_t oldId, std::int64_t newId)
{
    auto* pool = getPool();
    if (pool == nullptr)
        return;
    setPoolKey (newId);
    // The old row stays available from the pool.
    if (oldId != 0)
        pool->preload (oldId);
}

void Performance::revertIfChanged()
{
    auto* pool = getPool();
    if (pool == nullptr)
        return;

    if (! pool->isCurrent (this))
    {
        // The pool's object for the row takes this one's place; it is acquired so that it is
        // there (and loading), and the acquisition's use given back.
        if (auto* current = pool->acquire (getPoolKey(), BackgroundLoader::background, nullptr))
        {
            if (auto* performance = dynamic_cast<Performance*> (current))
                performance->setDatabaseId (getPoolKey());
            pool->replacePinned (this, current);
            current->releaseUse (false);
        }
        return;
    }

    if (PoolObject::getLoadStatus() != PoolObject::loaded || ! isDirty())
        return;

    undoManager.clearUndoHistory();
    panelStateChanged.store (false);
    setLoadStatus (PoolObject::notLoaded);
    pool->getLoader().requestLoad (this, BackgroundLoader::background);
}

bool Performance::isLive() const
{
    // Asked by children while the performance is still being built or torn down.
    return transition != nullptr && transition->getState() != HvtStateMachine::idle;
}

bool Performance::enginePeriodsRun() const
{
    auto* engine = product.getEngine();
    return product.getAudioThreadRegistry().isRunning() || (engine != nullptr && engine->hasBegunProcessing() && ! engine->isStopping());
}

bool Performance::canApplyDirectly() const
{
    // Without running periods nobody would serve the engine's queue, and nobody reads.
    return ! isLive() || engineSuspendCount.load() > 0 || product.getAudioThreadRegistry().isEngineThread() || ! enginePeriodsRun();
}

void Performance::runWithEngineSafety (const std::function<void()>& function)
{
    if (canApplyDirectly())
    {
        function();
        return;
    }

    auto& queue = product.getSynchronousCallQueue();
    // The caller polls while the voices die away; an engine that stops ends the wait. The count
    // is taken on the engine, which alone changes the tracks' sounds and their voices.
    while (enginePeriodsRun())
    {
        std::int32_t voices = 0;
        queue.callOnEngine ([this, &voices] {
            voices = countSoundingVoices (true);
            if (voices > 0)
                stopVoicesOnEngine();
        });
        if (voices == 0)
            break;
        std::this_thread::sleep_for (std::chrono::milliseconds (24));
    }

    queue.callOnEngine ([this] { engineSuspendCount.fetch_add (1); });
    struct Resume
    {
        ~Resume() { queue.callOnEngine ([this] { count.fetch_sub (1); }); }
        SynchronousCallQueue& queue;
        std::atomic<std::int32_t>& count;
    } resume { queue, engineSuspendCount };
    function();
}

std::int32_t Performance::countSoundingVoices (bool all) const
{
    std::int32_t sum = 0;
    for (std::int32_t i = 0; i < tracks.getNumChildren(); ++i)
        if (auto* track = getInstrumentTrackAt (i))
            if (auto* sound = track->getCurrentInstrumentSoundingData())
                sum += sound->getVoiceCount (all);
    return sum;
}

void Performance::stopVoicesOnEngine()
{
    midiInput.stopNotes (true, false);
    vectorEGAndPad.releaseVectorEnvelopes();
}

//==============================================================================
// What the vector envelope and the pad read

bool Performance::isKeyDown (std::int32_t note) const
{
    const auto& held = midiInput.getHeldNotes();
    const auto index = held.findFirst (note);
    return index < held.size() && held[index].key == note;
}

bool Performance::hasHeldBackEvents() const { return channelValues.getNumSuppressedNotes() > 0; }

std::int32_t Performance::getHeldNoteCount (bool secondary) const noexcept
{
    return static_cast<std::int32_t> ((secondary ? latchedChannelValues : channelValues).heldNotes.size());
}
} // namespace Corvane
