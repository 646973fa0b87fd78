/*
 * Fills a combo box from one category of the effect type table and steps through it with the mouse
 * wheel. Item ids carry the table position, so the name and identifier getters go from the
 * selected id back to the entry through selectedEntryIndex.
 */
#include "common/Widgets/EffectTypeSelectorBase.h"

#include "Catalogue/Tables/EffectTypeTable.h"

namespace Corvane::Common
{
namespace
{
// Null for a category outside the table, which leaves the box empty.
const std::vector<EffectTypeEntry>* entriesOf (int category)
{
    getEffectTypeTable();
    const auto& groups = EffectTypeTable::getInstance().groups;
    return category >= 0 && (size_t) category < groups.size() ? &groups[(size_t) category] : nullptr;
}
} // namespace

EffectTypeSelectorBase::EffectTypeSelectorBase (int categoryIndex) : juce::ComboBox (juce::String()), category (categoryIndex)
{
    // A nameless entry gets no item but still uses up its id: if entry 1 has no name, the ids run
    // 1, 3, 4. Id minus one therefore stays the entry index, while the item index may differ.
    if (const auto* entries = entriesOf (category))
        for (size_t i = 0; i < entries->size(); ++i)
            if (const juce::String name ((*entries)[i].name); name.isNotEmpty())
                addItem (name, (int) i + 1);

    setWantsKeyboardFocus (false);
}

int EffectTypeSelectorBase::selectedEntryIndex() const
{
    const auto* entries = entriesOf (category);

    if (entries == nullptr || entries->empty())
        return -1;

    const int id = getSelectedId();
    // Id 0 means no selection and falls to entry 0; id 3 gives entry 2.
    return juce::jlimit (0, (int) entries->size() - 1, id > 0 ? id - 1 : 0);
}

juce::String EffectTypeSelectorBase::getSelectedTypeName() const
{
    const int index = selectedEntryIndex();
    return index < 0 ? juce::String() : juce::String (trimAllSuffix ((*entriesOf (category))[(size_t) index].name));
}

juce::String EffectTypeSelectorBase::getSelectedTypeUuid() const
{
    const int index = selectedEntryIndex();
    return index < 0 ? juce::String() : juce::String ((*entriesOf (category))[(size_t) index].uuid);
}

void EffectTypeSelectorBase::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (! isEnabled() || (getParentComponent() != nullptr && ! getParentComponent()->isEnabled()) || ! wheelEnabled)
        return;

    // An event with the time of the last one is dropped, so one that arrives twice steps once.
    if (event.eventTime == lastWheelTime)
        return;

    lastWheelTime = event.eventTime;

    if (event.mods.isAnyMouseButtonDown() || wheel.deltaY == 0.0f)
        return;

    // The larger axis decides. With an unreversed wheel, deltaY -0.5 becomes 0.5 and selects the
    // next item.
    float v = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;
    v *= wheel.isReversed ? 1.0f : -1.0f;

    if (v == 0.0f)
        return;

    // Clamping stops at the ends instead of wrapping; with nothing selected (-1), either direction
    // lands on item 0.
    const int index = juce::jlimit (0, juce::jmax (getNumItems() - 1, 0), getSelectedItemIndex() + (v > 0.0f ? 1 : -1));
    setSelectedItemIndex (index, juce::sendNotificationAsync);
}

void EffectTypeSelectorBase::paint (juce::Graphics& g)
{
    if (paintHook)
        paintHook (g, getLocalBounds());

    juce::ComboBox::paint (g);
}
} // namespace Corvane::Common
