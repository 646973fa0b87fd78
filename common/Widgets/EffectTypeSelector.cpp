#include "common/Widgets/EffectTypeSelector.h"

#include "common/Application/ApplicationContext.h"
#include "common/Parameter/EffectParameterModel.h"
#include "common/Widgets/DatabaseSaveLoadIncDecComponent.h"

#include "API/Client/Client.h"
#include "Catalogue/Tables/EffectTypeTable.h"
#include "Library/SoundLibraryBase.h"
#include "Utility/Uuid.h"

namespace Corvane::Common
{
EffectTypeSelector::EffectTypeSelector (EffectParameterModel& effect, DatabaseSaveLoadIncDecComponent* databaseRow)
    : EffectTypeSelectorBase (effect.getKind()), section (&effect), selectorStrip (databaseRow)
{
    onChange = [this] { typeChosen(); };
    section->addListener (this);

    if (section->getObject() != nullptr)
        synchronise();
}

EffectTypeSelector::~EffectTypeSelector()
{
    section->removeListener (this);
}

void EffectTypeSelector::setEffectSection (EffectParameterModel& effect)
{
    section->removeListener (this);
    section = &effect;
    section->addListener (this);

    if (section->getObject() != nullptr)
        synchronise();
}

void EffectTypeSelector::sectionObjectsChanged (ParameterModelSection&)
{
    if (section->getObject() != nullptr)
        synchronise();
}

bool EffectTypeSelector::showsCurrentEffect()
{
    const juce::String shown (trimAllSuffix (getText().toStdString()));
    juce::String typeName, groupName;
    section->getTypeAndCategory (typeName, groupName);
    return shown.isNotEmpty() && (shown == typeName || shown == groupName);
}

void EffectTypeSelector::synchronise()
{
    if (! showsCurrentEffect())
    {
        const auto current = section->getTypeConnection().getText (false);

        for (int i = 0; i < getNumItems(); ++i)
            if (getItemText (i) == current)
                setSelectedItemIndex (i, juce::sendNotificationAsync);
    }

    narrowTo (getSelectedTypeName());
}

void EffectTypeSelector::narrowTo (const juce::String& typeName)
{
    const juce::StringArray types (typeName);

    if (selectorStrip == nullptr || selectorStrip->additionalTypes == types)
        return;

    selectorStrip->additionalTypes = types;
    selectorStrip->changed();
}

void EffectTypeSelector::typeChosen()
{
    narrowTo (getSelectedTypeName());

    if (showsCurrentEffect())
        return;

    const auto uuid = Uuid::parseOrNull (getSelectedTypeUuid().toStdString());

    if (selectorStrip != nullptr)
        selectorStrip->clearFilters();

    auto* context = section->getContext();
    auto* client = context != nullptr ? context->getClient() : nullptr;
    auto library = client != nullptr ? client->shareSoundLibrary() : nullptr;
    std::int64_t rowId = 0;

    if (library == nullptr || ! library->getRowIdForUuid (uuid, rowId))
        return;

    section->getTypeConnection().beginUndoTransaction ({});
    section->selectDatabaseId (rowId);
}
} // namespace Corvane::Common
