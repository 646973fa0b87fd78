/*
 * Gives routings a lasting source whose concrete modulator can be swapped by type. Questions about
 * outputs, names and activity go to the current modulator, while values are read from the block
 * that the derived class returns from `getSubRateParams`. The selectors pointing at the holder are
 * kept in one list, which is pruned after a type change and emptied at destruction. Reading a
 * stored message sets the type first, so that the settings that follow go to the right modulator.
 */
#include "Modulation/DynamicModulator.h"

#include "Catalogue/GenericDescriptors.h"
#include "Modulation/DynamicModulatorListBase.h"
#include "Modulation/ModulationContext.h"
#include "Modulation/ModulationSourceIds.h"
#include "Modulation/ModulationSourceSelector.h"
#include "Modulation/ModulatorOff.h"
#include "Modulation/NumberGenerator/NumberGenerator.h"
#include "Modulation/ModulationProcessor/ModulationProcessor.h"
#include "Modulation/ClassicVectorEG/ClassicVectorEG.h"
#include "Modulation/StepSequencer/StepSequencer.h"
#include "Modulation/LFO/LFO.h"
#include "Modulation/EG/AdsrEG.h"
#include "Modulation/EG/GeneralEG.h"
#include "Modulation/AnalogADSR/AnalogAdsr.h"
#include "Modulation/KeyTrack/KeyTrack.h"
#include "Modulation/KeyTrack/NoteTable.h"
#include "Object/ProductContext.h"
#include "Object/RecursiveSharedMutex.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/Descriptors/NameStringParameterDescriptor.h"

namespace Corvane
{
DynamicModulator::DynamicModulator (const char* name, ModulationContext* modulationContext)
    : StorableServerObject (name), ModulationSource (""), context (modulationContext)
{
    addParameter (enable, "Enable", &GenericDescriptors::boolNonModulatable(), Value::makeInt (1), 1);
}

DynamicModulator::~DynamicModulator()
{
    auto* product = context != nullptr ? context->getOwner().getProduct() : nullptr;
    if (product == nullptr)
    {
        selectors.resetAll();
        return;
    }
    // `resetAll` changes the selectors that point here, so with a product the tree's write lock
    // keeps readers out meanwhile; without one there is no such lock to take.
    RecursiveSharedMutex::ScopedWriteLock lock (product->getObjectTreeLock());
    selectors.resetAll();
}

void DynamicModulator::completeConstruction (ParameterDescriptor& typeDescriptor)
{
    // Must come before the default name, which `getDefaultName` forms from the type and the
    // modulator.
    registerNameAndTypeParameters (&GenericDescriptors::nameString(), &typeDescriptor, 0);
    applyDefaultName();
}

// Each call allocates a new object and keeps no pointer to it, so ownership passes to the caller.
// The result is not null, since unknown types become `ModulatorOff`. The tick count is the list's
// at this moment, or 1 for a holder outside a list.
ModulatorBase* DynamicModulator::buildModulator (std::int32_t type, bool voiceScope)
{
    (void) voiceScope;
    if (type == numberGeneratorType)
        return new NumberGenerator (context);
    if (type == modulationProcessorType)
        return new ModulationProcessor (context, getListTickCount());
    if (type == stepSequencerType)
        return new StepSequencer (context, getListTickCount(), "Step Sequencer", voiceScope);
    if (type == classicVectorEGType)
        return new ClassicVectorEG (context, getListTickCount());
    if (type == lfoType)
        return new LFO (context, getListTickCount(), voiceScope);
    if (type == egType)
        return new GeneralEG (context, getListTickCount(), voiceScope, "EG", true, true);
    if (type == adsrType)
        return new AdsrEG (context, getListTickCount(), voiceScope, "ADSR", true);
    if (type == analogAdsrType)
        return new AnalogAdsr (context, voiceScope, "Analog ADSR", false);
    if (type == keyTrackType)
        return new KeyTrack();
    if (type == noteTableType)
        return new NoteTable();
    // Type 0 and types this build does not know are Off.
    return new ModulatorOff();
}

void DynamicModulator::runOnEngineThread (const std::function<void()>& step) const
{
    auto* product = getProduct();
    // `callAndWait` blocks until the step is done, so steps may capture locals by reference. The
    // caller must hold no lock that the engine thread needs to reach or finish the step.
    if (product == nullptr || canApplyDirectly())
        step();
    else
        product->getSynchronousCallQueue().callAndWait (step);
}

DynamicModulatorListBase* DynamicModulator::getList() const { return dynamic_cast<DynamicModulatorListBase*> (getParentObject()); }

std::int32_t DynamicModulator::getListTickCount() const
{
    const auto* list = getList();
    return list != nullptr ? list->getTickCount() : 1;
}

std::int32_t DynamicModulator::getPosition() const
{
    auto* parent = getParentObject();
    return parent != nullptr ? parent->indexOfChild (this) : -1;
}

std::string DynamicModulator::getDefaultName() const
{
    const auto type = getType();
    auto* modulator = getTypedObject();
    if (type == 0 || modulator == nullptr)
        return "Off";

    std::string prefix;
    std::int32_t count = 1;
    if (auto* list = getList())
    {
        prefix = list->getDisplayPrefix();
        // The loop counts this holder too, so the count starts at 0 here but at 1 outside a list.
        // It is a total and not a rank: in a list of types 1, 2, 1, both holders of type 1 get the
        // number 2.
        count = 0;
        for (std::int32_t i = 0; i < list->getNumChildren(); ++i)
            if (auto* holder = list->getHolder (i); holder != nullptr && holder->getType() == type)
                ++count;
    }
    return prefix + (prefix.empty() ? "" : " ") + modulator->getDisplayTypeName() + " " + std::to_string (count);
}

void DynamicModulator::childValueChanged (Object* child, std::int32_t changeType)
{
    const bool typeChanged = child == &typeParameter;
    StorableServerObject::childValueChanged (child, changeType);
    // Runs after the base has handled the change, so the selectors are checked against the new
    // modulator's outputs.
    if (typeChanged)
        selectors.dropInvalid();
}

void DynamicModulator::writeToMessage (ZubiProtocolMessage::Modulator& message)
{
    message.set_name (nameParameter.getStoredValue());
    enable.writeToBoolParameterMessage (*message.mutable_enable());
    // Off leaves the oneof unset, and its case number is then 0, which `readFromMessage` takes as
    // the stored type.
    if (auto* modulator = getTypedObject(); modulator != nullptr && getType() != 0)
        modulator->writeToModulator (message);
}

void DynamicModulator::readFromMessage (const ZubiProtocolMessage::Modulator& message)
{
    const auto stored = Value::makeInt (static_cast<std::int32_t> (message.modulator_type_case()));
    // Valid types run from 0 to `numTypes` - 1, so 10 is kept, while 11 or a negative number
    // becomes Off instead of failing the load.
    auto type = typeParameter.getParameterDescriptor()->convertValueFromStorage (stored).toInt();
    if (type < 0 || type >= numTypes)
        type = 0;
    typeParameter.setValue (Value::makeInt (type), ChangeType::direct);
    nameParameter.setValue (Value::makeText (message.name()), ChangeType::direct);
    // A message without "Enable" switches the holder on, as the constructor does, instead of
    // keeping the value set before.
    if (&message != &ZubiProtocolMessage::Modulator::default_instance() && message.has_enable())
        enable.readFromBoolParameterMessage (message.enable());
    else
        enable.setValue (Value::makeInt (1), ChangeType::direct);
    if (auto* modulator = getTypedObject())
        modulator->readFromModulator (message);
}

std::unique_ptr<DynamicModulatorTypeChangeAction::SelectorRecord> DynamicModulator::makeSelectorRecord() const
{
    return selectors.takeSnapshot();
}

//==============================================================================
ModulationSource::ValuePair DynamicModulator::outputOf (const ModulatorBaseSubRateParams* block, std::int32_t outputIndex) noexcept
{
    // A missing block, as in an inactive common holder, and an index outside 0 to 3 read as zero.
    if (block == nullptr || outputIndex < 0 || outputIndex > 3)
        return {};
    const auto& output = block->outputs[static_cast<std::size_t> (outputIndex)];
    return { output.value, output.companion };
}

ModulationSource::Lanes DynamicModulator::getValue (const ModulationSourceData& data, std::int32_t outputIndex) const
{
    // Goes through the virtual `getValuePair`, so an override such as the common holder's, with
    // its saved outputs, takes effect here too.
    return getValuePair (data, outputIndex).value;
}

ModulationSource::ValuePair DynamicModulator::getValuePair (const ModulationSourceData& data, std::int32_t outputIndex) const
{
    return outputOf (getSubRateParams (data), outputIndex);
}

bool DynamicModulator::isActive (const ModulationSourceData& data) const
{
    auto* modulator = getTypedObject();
    return modulator != nullptr && modulator->isActive (data);
}

bool DynamicModulator::hasOutput (std::int32_t outputIndex) const
{
    auto* modulator = getTypedObject();
    return modulator != nullptr && modulator->hasOutput (outputIndex);
}

std::string DynamicModulator::getName (std::int32_t id) const
{
    auto* modulator = getTypedObject();
    return nameParameter.getStoredValue() + (modulator != nullptr ? modulator->getOutputName (modulationSourceOutputIndex (id)) : std::string());
}

std::int32_t DynamicModulator::getKind() const
{
    auto* modulator = getTypedObject();
    return modulator != nullptr ? modulator->getKind() : kindOff;
}

ServerObject* DynamicModulator::getSourceObject() const { return const_cast<DynamicModulator*> (this); }
// The list also steers the engine: `DynamicCommonModulator::updateSubRate` runs the modulator only
// while a selector is linked.
void DynamicModulator::addSelector (ModulationSourceSelector& selector) { selectors.append (selector); }
void DynamicModulator::removeSelector (ModulationSourceSelector& selector) { selectors.unlink (selector); }

void DynamicModulator::incrementUseCount()
{
    // The holder keeps no count of its own; the call reaches whichever modulator is current.
    if (auto* modulator = getTypedObject())
        modulator->incrementUseCount();
}

void DynamicModulator::decrementUseCount()
{
    if (auto* modulator = getTypedObject())
        modulator->decrementUseCount();
}
} // namespace Corvane
