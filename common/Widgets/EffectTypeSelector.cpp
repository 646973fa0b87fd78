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
    section->getTypeConnection().addListener (this);

    if (section->getObject() != nullptr)
        synchronise();
}

EffectTypeSelector::~EffectTypeSelector()
{
    section->getTypeConnection().removeListener (this);
    section->removeListener (this);
}

void EffectTypeSelector::setEffectSection (EffectParameterModel& effect)
{
    section->getTypeConnection().removeListener (this);
    section->removeListener (this);
    section = &effect;
    section->addListener (this);
    section->getTypeConnection().addListener (this);

    if (section->getObject() != nullptr)
        synchronise();
}

void EffectTypeSelector::sectionObjectsChanged (ParameterModelSection&)
{
    if (section->getObject() != nullptr)
        synchronise();
}

bool EffectTypeSelector::showsSlotTypeItself()
{
    const juce::String shown (trimAllSuffix (getText().toStdString()));
    juce::String typeName, groupName;
    section->getTypeAndCategory (typeName, groupName);
    return shown.isNotEmpty() && shown == typeName && getText() == shown;
}

bool EffectTypeSelector::showsCurrentEffect()
{
    if (showsSlotTypeItself())
        return true;

    if (getText().isEmpty() || getText() != groupEntryShown)
        return false;

    const juce::String shown (trimAllSuffix (getText().toStdString()));
    juce::String typeName, groupName;
    section->getTypeAndCategory (typeName, groupName);

    if (shown != groupName)
        return false;

    const auto object = section->getObject();
    return groupLoadPending || (object != nullptr && object->getLoadedUuid() == groupEntryUuid);
}

void EffectTypeSelector::synchronise()
{
    if (! showsCurrentEffect())
    {
        // A type without an entry ("Off") shows as no entry: the type shown before is not the slot's.
        if (const int found = indexOfSlotType(); found >= 0)
            setSelectedItemIndex (found, juce::sendNotificationAsync);
        else
            setSelectedId (0, juce::dontSendNotification);
    }

    narrowTo (getSelectedTypeName());
}

int EffectTypeSelector::indexOfSlotType()
{
    const auto current = section->getTypeConnection().getText (false);

    for (int i = 0; i < getNumItems(); ++i)
        if (getItemText (i) == current)
            return i;

    return -1;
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

    // A group entry is chosen to load its own stored effect, also over a type of its group.
    if (showsSlotTypeItself() || (getText() == groupEntryShown && showsCurrentEffect()))
        return;

    const auto uuid = Uuid::parseOrNull (getSelectedTypeUuid().toStdString());
    const bool groupEntry = getText() != juce::String (trimAllSuffix (getText().toStdString()));
    groupEntryShown.clear();

    if (selectorStrip != nullptr)
        selectorStrip->clearFilters();

    auto* context = section->getContext();
    auto* client = context != nullptr ? context->getClient() : nullptr;
    auto library = client != nullptr ? client->shareSoundLibrary() : nullptr;
    std::int64_t rowId = 0;

    // A type that loads nothing, or that the instrument does not take, leaves the slot as it was:
    // the box goes back to what the slot holds.
    if (library == nullptr || uuid.isNull() || ! library->getRowIdForUuid (uuid, rowId) || rowId == 0)
    {
        // A group entry is the row's filter, not a type: it stays.
        if (getText() == juce::String (trimAllSuffix (getText().toStdString())))
            showSlotType();
        return;
    }

    section->getTypeConnection().beginUndoTransaction ({});

    if (groupEntry)
    {
        groupEntryShown = getText();
        groupEntryUuid = uuid;
        groupLoadPending = true;
    }

    if (! section->selectDatabaseId (rowId))
    {
        groupLoadPending = false;
        showSlotType();
        return;
    }

    // The type's change notice comes through the notification stream; once it has (or the
    // instrument kept its type), the box shows what the slot holds.
    if (client != nullptr)
        client->checkpoint (checkpointTimeoutMs);

    juce::Component::SafePointer<EffectTypeSelector> safeThis (this);
    juce::MessageManager::callAsync ([safeThis]
    {
        if (safeThis == nullptr)
            return;

        safeThis->groupLoadPending = false;
        safeThis->followSlotType();
    });
}

void EffectTypeSelector::followSlotType()
{
    if (section->getObject() != nullptr && ! showsCurrentEffect())
        showSlotType();
}

void EffectTypeSelector::showSlotType()
{
    groupEntryShown.clear();
    const int found = indexOfSlotType();

    // A type without an entry ("Off") shows as no entry, as the box first showed it.
    if (found >= 0)
        setSelectedItemIndex (found, juce::dontSendNotification);
    else
        setSelectedId (0, juce::dontSendNotification);

    narrowTo (getSelectedTypeName());
}
} // namespace Corvane::Common
