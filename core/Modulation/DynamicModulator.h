#pragma once

#include "Modulation/ModulationSource.h"
#include "Modulation/ModulationSourceSelectorList.h"
#include "Modulation/ModulatorBase.h"
#include "Object/NamedDynamicTypedObject.h"
#include "Parameter/BoolParameter.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/Modulator/Modulator.pb.h"
#include "Undo/DynamicModulatorTypeChangeAction.h"

namespace Corvane
{
class DynamicModulatorListBase;

/** The typed slot the modulator holders are made of. */
using DynamicModulatorSlot = NamedDynamicTypedObject<ModulatorBase, std::int32_t, DynamicModulatorTypeChangeAction>;

/** A type-switchable modulator slot of an owner: "Enable", "Name", "Type" and the concrete
    modulator as "Object". It is also the source routings point at: it forwards the source
    operations to its modulator and keeps the selectors that point at it, so that moving,
    retyping or deleting it can repair them. Stored as a `Modulator` message. */
class DynamicModulator : public StorableServerObject<ZubiProtocolMessage::Modulator, DynamicModulatorSlot, 1>,
                         public ModulationSource,
                         public DynamicModulatorTypeChangeAction::SelectorRecordSource
{
public:
    /** The number of types (0 Off .. 10 Vector EG). */
    static constexpr std::int32_t numTypes = 11;
    /** The type of the number generator. */
    static constexpr std::int32_t numberGeneratorType = 8;
    /** The type of the modulation processor. */
    static constexpr std::int32_t modulationProcessorType = 9;
    /** The type of the step sequencer. */
    static constexpr std::int32_t stepSequencerType = 7;
    /** The type of the classic vector envelope. */
    static constexpr std::int32_t classicVectorEGType = 10;
    /** The type of the LFO. */
    static constexpr std::int32_t lfoType = 1;
    /** The type of the general envelope. */
    static constexpr std::int32_t egType = 2;
    /** The type of the ADSR envelope. */
    static constexpr std::int32_t adsrType = 3;
    /** The type of the analog ADSR. */
    static constexpr std::int32_t analogAdsrType = 4;
    /** The type of the key track. */
    static constexpr std::int32_t keyTrackType = 5;
    /** The type of the note table. */
    static constexpr std::int32_t noteTableType = 6;

    /** A holder named by its list position, in the list's modulation context. */
    DynamicModulator (const char* name, ModulationContext* context);
    /** Resets every selector that points at the holder to Off, under the tree's write lock. */
    ~DynamicModulator() override;

    /** The block the data reads from, or null. */
    virtual ModulatorBaseSubRateParams* getSubRateParams (const ModulationSourceData& data) const = 0;

    //==============================================================================
    /** "Off" for type 0, else the list's prefix, the type's display name and its count in the list. */
    std::string getDefaultName() const override;
    /** A type change drops the selectors the new type no longer offers. */
    void childValueChanged (Object* child, std::int32_t changeType) override;
    /** Name, "Enable" and the current type's case. */
    void writeToMessage (ZubiProtocolMessage::Modulator& message) override;
    /** Type (from the oneof case), name, "Enable", then the modulator's own settings. */
    void readFromMessage (const ZubiProtocolMessage::Modulator& message) override;
    /** The selectors that point at the holder now; null when none does. */
    std::unique_ptr<DynamicModulatorTypeChangeAction::SelectorRecord> makeSelectorRecord() const override;

    //==============================================================================
    // ModulationSource

    /** The first value of `getValuePair`. */
    Lanes getValue (const ModulationSourceData& data, std::int32_t outputIndex) const override;
    /** The output of the data's block; zero without one. */
    ValuePair getValuePair (const ModulationSourceData& data, std::int32_t outputIndex) const override;
    /** The modulator's answer. */
    bool isActive (const ModulationSourceData& data) const override;
    /** The modulator's answer. */
    bool hasOutput (std::int32_t outputIndex) const override;
    using ServerObject::getName;
    /** "Name" followed by the modulator's name of the id's output. */
    std::string getName (std::int32_t id) const override;
    /** The modulator's kind. */
    std::int32_t getKind() const override;
    /** The holder. */
    ServerObject* getSourceObject() const override;
    /** Links the selector. */
    void addSelector (ModulationSourceSelector& selector) override;
    /** Unlinks the selector. */
    void removeSelector (ModulationSourceSelector& selector) override;
    /** The modulator's answer. */
    void incrementUseCount() override;
    /** The modulator's answer. */
    void decrementUseCount() override;

    //==============================================================================
    /** "Enable". */
    BoolParameter& getEnableParameter() noexcept { return enable; }
    /** The selectors that point at the holder. */
    ModulationSourceSelectorList& getSelectors() noexcept { return selectors; }
    /** The selectors that point at the holder. */
    const ModulationSourceSelectorList& getSelectors() const noexcept { return selectors; }
    /** The context the holder's sources belong to. */
    ModulationContext* getContext() const noexcept { return context; }
    /** The list the holder is in, or null. */
    DynamicModulatorListBase* getList() const;
    /** The tick count of the holder's list; 1 outside a list. */
    std::int32_t getListTickCount() const;
    /** The holder's position in its list, or -1. */
    std::int32_t getPosition() const;

protected:
    /** Adds "Name" and "Type" on the descriptor and builds the Off modulator; the derived
        constructors call it once they can build modulators. */
    void completeConstruction (ParameterDescriptor& typeDescriptor);
    /** The modulator of the type, for a common list (`voiceScope` false) or a voice list. */
    ModulatorBase* buildModulator (std::int32_t type, bool voiceScope);
    /** Runs the step on the engine thread and waits for it, or at once when the tree may be
        changed directly. */
    void runOnEngineThread (const std::function<void()>& step) const;
    /** The output of a block's four lanes, or zero without a block. */
    static ValuePair outputOf (const ModulatorBaseSubRateParams* block, std::int32_t outputIndex) noexcept;

    /** "Enable". */
    BoolParameter enable;

private:
    ModulationContext* const context;
    ModulationSourceSelectorList selectors;
};
} // namespace Corvane
