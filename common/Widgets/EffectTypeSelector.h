#pragma once

#include "common/Parameter/ParameterModelSection.h"
#include "common/Widgets/EffectTypeSelectorBase.h"

namespace Corvane::Common
{
class DatabaseSaveLoadIncDecComponent;
class EffectParameterModel;

/** The effect type combo box of an effect slot: it follows the slot's type, and choosing a type
    loads the stored effect filed under the type's identifier and narrows the slot's database row
    to that type. */
class EffectTypeSelector : public EffectTypeSelectorBase, public ParameterModelSection::Listener
{
public:
    /** A selector for section's category over the slot's database row (not owned). */
    EffectTypeSelector (EffectParameterModel& section, DatabaseSaveLoadIncDecComponent* databaseRow);
    ~EffectTypeSelector() override;

    /** Follows another slot of the same category. */
    void setEffectSection (EffectParameterModel& section);

    /** Shows the slot's current type once the slot is bound. */
    void sectionObjectsChanged (ParameterModelSection&) override;

    /** Whether the box shows the slot's running type or its group. */
    bool showsCurrentEffect();

    /** The slot's database row. */
    DatabaseSaveLoadIncDecComponent* getDatabaseRow() const noexcept { return selectorStrip; }

private:
    void synchronise();
    void typeChosen();
    void narrowTo (const juce::String& typeName);

    EffectParameterModel* section = nullptr;
    DatabaseSaveLoadIncDecComponent* selectorStrip = nullptr;
};
} // namespace Corvane::Common
