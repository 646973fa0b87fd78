#pragma once

#include "common/Parameter/ParameterConnection.h"
#include "common/Parameter/ParameterModelSection.h"
#include "common/Widgets/EffectTypeSelectorBase.h"

#include "Utility/Uuid.h"

namespace Corvane::Common
{
class DatabaseSaveLoadIncDecComponent;
class EffectParameterModel;

/** The effect type combo box of an effect slot: it follows the slot's type, and choosing a type
    loads the stored effect filed under the type's identifier and narrows the slot's database row
    to that type. A type that loads nothing, or that the instrument does not take, puts the box
    back on the slot's type. */
class EffectTypeSelector : public EffectTypeSelectorBase, public ParameterModelSection::Listener, public ParameterConnection::Listener
{
public:
    /** A selector for section's category over the slot's database row (not owned). */
    EffectTypeSelector (EffectParameterModel& section, DatabaseSaveLoadIncDecComponent* databaseRow);
    ~EffectTypeSelector() override;

    /** Follows another slot of the same category. */
    void setEffectSection (EffectParameterModel& section);

    /** Shows the slot's current type once the slot is bound. */
    void sectionObjectsChanged (ParameterModelSection&) override;

    /** A change of the slot's type on the instrument puts the box on it. */
    void connectionValueChanged (ParameterConnection&) override { followSlotType(); }

    /** How long a choice waits for the instrument's notices of the load. */
    static constexpr std::uint32_t checkpointTimeoutMs = 2000;

    /** Whether the box shows the slot's running type, or the group entry whose stored effect the
        slot still runs as this box loaded it. */
    bool showsCurrentEffect();

    /** The slot's database row. */
    DatabaseSaveLoadIncDecComponent* getDatabaseRow() const noexcept { return selectorStrip; }

private:
    void synchronise();
    /** The item of the slot's type; -1 for a type without one. */
    int indexOfSlotType();
    void typeChosen();
    void showSlotType();
    void followSlotType();
    void narrowTo (const juce::String& typeName);

    bool showsSlotTypeItself();

    EffectParameterModel* section = nullptr;
    DatabaseSaveLoadIncDecComponent* selectorStrip = nullptr;
    // The group entry chosen here and the effect it loaded: the entry stays shown while the slot
    // holds that effect, and not once another performance or client puts another there.
    juce::String groupEntryShown;
    Uuid groupEntryUuid;
    bool groupLoadPending = false;
};
} // namespace Corvane::Common
