#include "WidgetTestSupport.h"

#include "common/Modulation/ModulationSources.h"
#include "common/Widgets/PopupMenuLabelModSource.h"

#include <map>

using namespace CorvaneEditorTest;
using Corvane::Common::PopupMenuLabelModSource;

namespace
{
class ProductSources : public Corvane::CommonPanel::ModulationSources
{
public:
    void addControllerSources (SourceList& list, bool clear) override { addSources (list, { 0, 5, 68, 243 }, clear); }
    void addKnobSources (SourceList& list, bool clear) override { addSources (list, { 259, 260 }, clear); }
};

/** Titles of the submenus and the ids of their items, after the top items. */
std::vector<std::pair<juce::String, std::vector<int>>> structureOf (juce::PopupMenu& menu, std::vector<int>& topIds)
{
    std::vector<std::pair<juce::String, std::vector<int>>> groups;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.subMenu == nullptr)
        {
            topIds.push_back (item.itemID);
            continue;
        }

        std::vector<int> ids;

        for (juce::PopupMenu::MenuItemIterator sub (*item.subMenu); sub.next();)
            ids.push_back (sub.getItem().itemID);

        groups.emplace_back (item.text, ids);
    }

    return groups;
}

juce::DragAndDropTarget::SourceDetails dragOf (int sourceId, juce::Component& source)
{
    return juce::DragAndDropTarget::SourceDetails (juce::var (sourceId), &source, {});
}

/** The "Level" parameter stands for a routing's source; it accepts the sources 0 to 69. */
class PopupMenuLabelModSourceTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        context->modulationSources = &sources;
        allowed.addRange ({ 0, 70 });
        section->level.setAllowedModulationSources (&allowed);
    }

    void TearDown() override
    {
        section->level.setAllowedModulationSources (nullptr);
        WidgetTest::TearDown();
    }

    ProductSources sources;
    juce::SparseSet<int> allowed;
};
} // namespace

TEST_F (PopupMenuLabelModSourceTest, OffThenTheGroupsOfAcceptedSources)
{
    setOnServer (instrument.level(), 68);
    settle();
    instrument.changeTree ([&] { instrument.getPatchUndoManager().clearUndoHistory(); });
    PopupMenuLabelModSource label (&manager, &section->level, 11, juce::Justification::centredLeft);
    label.setSize (120, 20);

    std::vector<int> topIds;
    const auto groups = structureOf (label.getMenu(), topIds);
    EXPECT_EQ (topIds, (std::vector<int> { 1 })); // "Off"
    ASSERT_EQ (groups.size(), 3u);                 // no knob, effect or bipolar CC is accepted
    EXPECT_EQ (groups[0], (std::pair<juce::String, std::vector<int>> { "Controllers", { 6, 69 } }));
    EXPECT_EQ (groups[1], (std::pair<juce::String, std::vector<int>> { "Generators", { 2, 3, 4 } }));
    EXPECT_EQ (groups[2].first, "CC +");
    EXPECT_EQ (groups[2].second.size(), 65u); // 5 to 69
    EXPECT_EQ (label.getText(), "Damper CC 64");

    // The label names a source without filling its menu; both must agree on every id, an
    // accepted id that no group holds (4) included.
    std::map<int, juce::String> offered;
    for (juce::PopupMenu::MenuItemIterator it (label.getMenu(), true); it.next();)
        if (it.getItem().subMenu == nullptr)
            offered[it.getItem().itemID - 1] = it.getItem().text;
    for (int id = 0; id <= 72; ++id)
        EXPECT_EQ (label.getItemText (id), offered.count (id) != 0 ? offered[id] : juce::String ("n/a")) << id;

    label.menuItemChosen (3); // "Perf #of Notes"
    settle();
    EXPECT_EQ (serverValue (instrument.level()), 2);
    EXPECT_EQ (label.getText(), "Perf #of Notes");
    EXPECT_EQ (undoNames(), (std::vector<std::string> { "Value Change: Level" }));

    // The wheel never changes a source; a source the menu does not offer reads "n/a".
    const auto t0 = juce::Time (9000000);
    label.mouseWheelMove (mouseEventAt (label, { 5.0f, 5.0f }, {}, t0), wheel (0.0f, -1.0f));
    setOnServer (instrument.level(), 100);
    settle();
    EXPECT_EQ (label.getText(), "n/a");
    snapshot (label, "PopupMenuLabelModSource");
}

TEST_F (PopupMenuLabelModSourceTest, TakesDroppedSourcesItAccepts)
{
    PopupMenuLabelModSource label (&manager, &section->level, 11, juce::Justification::centredLeft);
    juce::Component dragSource;

    EXPECT_TRUE (label.isInterestedInDragSource (dragOf (5, dragSource)));
    EXPECT_FALSE (label.isInterestedInDragSource (dragOf (243, dragSource))); // not accepted
    label.setEnabled (false);
    EXPECT_FALSE (label.isInterestedInDragSource (dragOf (5, dragSource)));
    label.setEnabled (true);

    label.itemDropped (dragOf (5, dragSource));
    settle();
    EXPECT_EQ (serverValue (instrument.level()), 5);
    EXPECT_EQ (label.getText(), "Mod Wheel CC 1");
    EXPECT_EQ (undoNames(), (std::vector<std::string> { "Value Change: Level" }));

    // Unbound: only "Off" would be offered, and nothing is taken.
    PopupMenuLabelModSource unbound (&manager, nullptr, 11, juce::Justification::centredLeft);
    EXPECT_EQ (unbound.getMenu().getNumItems(), 0);
    EXPECT_FALSE (unbound.isInterestedInDragSource (dragOf (5, dragSource)));
}
