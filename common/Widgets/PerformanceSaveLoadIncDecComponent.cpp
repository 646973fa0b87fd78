/*
 * Adds a mark for unsaved edits to the database selector, driven by the undo manager of the
 * selected performance. followUndoManager registers with that manager and keeps the performance in
 * followedPerformance, so that leaveUndoManager can deregister from the same one. Changes of the
 * history or the binding only post an update, and handleAsyncUpdate later reads the dirty state
 * and shows or hides the mark.
 */
#include "common/Widgets/PerformanceSaveLoadIncDecComponent.h"

#include "common/Application/ApplicationContext.h"
#include "common/Application/ApplicationHelpStrings.h"

#include "Undo/UndoManagerBase.h"

namespace Corvane::Common
{
namespace
{
// Runs while the base class is being initialised, before the members exist, so it works from the
// section alone.
DatabaseSelectableObject& selectionOf (ParameterModelSection& section)
{
    auto* connection = section.getSelectionConnection();
    jassert (connection != nullptr);
    return *connection;
}
} // namespace

PerformanceSaveLoadIncDecComponent::PerformanceSaveLoadIncDecComponent (DatabasePopupOwner& owner, ParameterModelSection& section,
                                                                        const juce::Font& font)
    : DatabaseSaveLoadIncDecComponent (nullptr, owner, selectionOf (section), font, true, "Performance"),
      modifiedMark ("*", font, juce::Justification::centredLeft), performanceSection (section)
{
    setName ("Performance Selector");
    modifiedMark.setBorderSize ({});
    // Added hidden: the mark first appears when handleAsyncUpdate finds the undo history dirty.
    addChildComponent (modifiedMark);
    performanceSection.addListener (this);

    for (auto& divider : dividers)
    {
        divider.setColour (DividerComponent::lineColourId, juce::Colour (0x66000000));
        addAndMakeVisible (divider);
    }

    incDec->setButtonSize (22);
    followUndoManager();

    if (auto* context = selectable.getContext())
        context->getHelpStrings().registerNonParameterComponent (modifiedMark, "DatabaseSelectors", "Performance Modified");
}

PerformanceSaveLoadIncDecComponent::~PerformanceSaveLoadIncDecComponent()
{
    leaveUndoManager();
    performanceSection.removeListener (this);
    favoriteButton.reset();
    // Comes after both listeners are removed, so that neither can post another update behind it.
    cancelPendingUpdate();
}

void PerformanceSaveLoadIncDecComponent::followUndoManager()
{
    // Leaving first keeps the registration to one undo manager at a time, also when the same
    // performance is followed again.
    leaveUndoManager();
    followedPerformance = selectable.getSelectedObject();

    if (followedPerformance != nullptr)
        if (auto* undoManager = followedPerformance->getUndoManager())
            undoManager->addChangeListener (this);

    triggerAsyncUpdate();
}

void PerformanceSaveLoadIncDecComponent::leaveUndoManager()
{
    if (followedPerformance != nullptr)
        if (auto* undoManager = followedPerformance->getUndoManager())
            undoManager->removeChangeListener (this);

    // Released last, because the undo manager is reached through this reference.
    followedPerformance = nullptr;
}

void PerformanceSaveLoadIncDecComponent::sectionObjectsChanged (ParameterModelSection& section)
{
    // The undo history of the performance bound before is left here rather than before the
    // rebinding: the section tells nothing ahead of it, and the reference kept it alive.
    if (section.getObject() == nullptr)
    {
        leaveUndoManager();
        triggerAsyncUpdate();
        return;
    }

    followUndoManager();

    if (favoriteButton != nullptr)
        favoriteButton->refresh();
}

void PerformanceSaveLoadIncDecComponent::broadcasterChanged (ChangeBroadcaster&)
{
    // Several changes before the message loop runs end in a single handleAsyncUpdate.
    triggerAsyncUpdate();
}

void PerformanceSaveLoadIncDecComponent::handleAsyncUpdate()
{
    const auto performance = selectable.getSelectedObject();

    if (performance == nullptr)
        return;

    // The selection can change between posting and running. Following the new performance posts
    // one more update, which finds both equal and so does not repeat this step.
    if (performance != followedPerformance)
        followUndoManager();

    auto* undoManager = performance->getUndoManager();
    modifiedMark.setVisible (undoManager != nullptr && undoManager->isDirty());
}

void PerformanceSaveLoadIncDecComponent::resized()
{
    // Shares are taken from both ends, and free holds what is left between them. Each share is
    // capped by free, so a narrow component gives zero widths rather than negative ones. At a
    // width of 300 without a favourite button, the arrows take 5 to 55, the dividers sit at 60 and
    // 270, the save button at 277, the mark at 251, and the load button fills 73 to 251.
    const int w = getWidth(), h = getHeight();
    const int leftArea = juce::jmin (w, 60);
    incDec->setBounds ((leftArea - 50) / 2, 0, 50, h);
    int x = leftArea, free = w - leftArea;

    const int dividerHeight = juce::jmax (0, h - 2);
    int d = juce::jmin (free, 1);
    dividers[0].setBounds (x, 1, juce::jmax (0, d), dividerHeight);
    x += d;
    free -= d;

    const int saveArea = juce::jmin (free, 29);

    if (saveButton != nullptr)
        saveButton->setBounds (x + free - saveArea + (saveArea - 16) / 2, (h - 16) / 2, 16, 16);

    free -= saveArea;
    d = juce::jmin (free, 1);
    dividers[1].setBounds (x + free - d, 1, juce::jmax (0, d), dividerHeight);
    free -= d;

    if (favoriteButton != nullptr)
    {
        const int favoriteArea = juce::jmin (free, 32);
        favoriteButton->setBounds (x + free - favoriteArea + (favoriteArea - 15) / 2, (h - 15) / 2, 15, 15);
        free -= favoriteArea;
        d = juce::jmin (free, 1);
        dividers[2].setBounds (x + free - d, 1, juce::jmax (0, d), dividerHeight);
        free -= d;
    }
    else
    {
        // Empty bounds keep the third divider from being drawn when there is no favourite button
        // to set off.
        dividers[2].setBounds ({});
    }

    const int markWidth = juce::jmin (free, 19);
    modifiedMark.setBounds (x + free - markWidth, 0, markWidth, h);
    free -= markWidth;

    const int gap = juce::jmin (free, 12);
    loadButton->setBounds (x + gap, 0, free - gap, h);
}
} // namespace Corvane::Common
