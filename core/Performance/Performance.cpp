#include "Performance/Performance.h"

#include "Catalogue/ArpeggiatorDescriptors.h"
#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Performance/CentsParameterDescriptorTemplate.h"
#include "Catalogue/Performance/SynthLimits.h"
#include "Catalogue/PerformanceDescriptors.h"
#include "Modulation/ModulationMatrix.h"
#include "Modulation/PerformanceModulatorSources.h"
#include "Engine/Engine.h"
#include "Object/ProductContext.h"
#include "Parameter/Descriptors/BPMParameterDescriptor.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/Descriptors/NameStringParameterDescriptor.h"
#include "Parameter/Descriptors/ObjectIdParameterDescriptor.h"
#include "Performance/ProductBase.h"
#include "Performance/ProductPanel.h"
#include "Performance/ProgressManager.h"
#include "Performance/ScaleAndKey.h"
#include "Server/Server.h"
#include "Server/UndoNotificationPublisher.h"
#include "System/Context.h"

#include <algorithm>

namespace Corvane
{
namespace
{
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

std::int32_t intOf (const ServerObject* object) { return object != nullptr ? object->getValue().getInt() : 0; }
} // namespace

Performance::Performance (const char* name, ProductContext& context)
    : StorableServerObject (name),
      DynamicModulatorOwner (*this, nullptr, "Modulation Source Performance", 311, 438, "Performance"),
      product (context),
      transition (std::make_unique<Transition> (transitionEnvironmentOf (context))),
      undoManager (undoLimitOfProduct(), 0),
      progress ("Loading Performance Data", 100)
{
    addParameter (nameParameter, "Name", &GenericDescriptors::nameString(), Value::makeText (""), 1);
    addChild (&progress);
    progressReference.initialise (progress.getName(), &GenericDescriptors::objectId(), Value::makeInt64 (progress.getId()), 1);
    addChild (&tracks);
    addChild (&buses);
    addChild (&audioInputs);
    addChild (&audioOutputs);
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
}

Performance::~Performance()
{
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

void Performance::childValueChanged (Object* child, std::int32_t changeType)
{
    if (child == &octaveShift || child == &transpose)
    {
        recomputeKeyOffset();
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
        auto& source = PerformanceModulatorSources::getVectorEG();
        return source.hasOutput (output) ? &source : nullptr;
    }

    if (id >= firstPhysicsSourceId && id <= getLastSourceId())
    {
        auto& source = PerformanceModulatorSources::getOrreryPhysics();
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

void Performance::recomputeKeyOffset()
{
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
    return undoManager.canUndo() || panelStateChanged.load();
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

        if (track->isEnabled() && candidates.count < LayerRotate::maxNumCandidates)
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
            count += track->getTypedObject()->countInsertEffects();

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

    if (auto* track = dynamic_cast<DynamicTrack*> (tracks.getChild (0)))
        track->getTypeParameter().setValue (Value::makeInt (DynamicTrack::instrument), 2);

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

    const auto numTracks = std::min (message.track_size(), SynthLimits::getMaxNumPerformanceTracks());
    const auto numBuses = std::min (message.bus_size(), BusList::maxNumBuses);
    tracks.setNumChildren (numTracks);
    buses.setNumChildren (numBuses);
    macros.setNumChildren (message.assignable_macro_modifier_size());

    nameParameter.setValueFromStorage (Value::makeText (message.name()));

    for (std::int32_t i = 0; i < macros.getNumChildren(); ++i)
        if (auto* macro = macros.getMacro (i))
            macro->readFromMessage (message.assignable_macro_modifier (i));

    getModulators().readFromMessages (message.modulator());

    for (std::int32_t i = 0; i < numTracks; ++i)
        if (auto* track = dynamic_cast<DynamicTrack*> (tracks.getChild (i)))
            track->readTypeFromMessage (message.track (i));

    for (std::int32_t i = 0; i < buses.getNumChildren(); ++i)
        if (auto* bus = dynamic_cast<Bus*> (buses.getChild (i)))
            bus->readFromMessage (message.bus (i));

    for (std::int32_t i = 0; i < numTracks; ++i)
        if (auto* track = dynamic_cast<DynamicTrack*> (tracks.getChild (i)))
            track->readFromMessage (message.track (i));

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
    layerRotate->readFromMessage (message.layer_rotate());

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

void Performance::activateInSlot (std::int32_t slot, std::int32_t, HvtManager::SlotSubRateBlock&, HvtManager::SlotOutputBlock& output)
{
    lastActivatedSlot.store (slot);
    output.active = true;
    transition->activate();
}
} // namespace Corvane
