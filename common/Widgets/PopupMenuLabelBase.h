#pragma once

#include "common/Widgets/CachedGlyphLabel.h"
#include "common/Widgets/TypedParameterWidget.h"

#include <functional>

namespace Corvane::Common
{
/** A choice control drawn like a combo box: shows the current item of a parameter and opens a
    menu of all items on a left click; the wheel steps through the items without wrapping. Item
    ids are index + 1. */
class PopupMenuLabelBase : public TypedParameterWidget<CachedGlyphLabel>
{
public:
    /** Paints behind the label. */
    using BackgroundPainter = std::function<void (juce::Graphics&, juce::Rectangle<int>)>;

    /** An unbound label. */
    PopupMenuLabelBase (const juce::Font& font, juce::Justification justification);
    /** A label over connection; manager may be null. */
    PopupMenuLabelBase (ModulationManagerComponent* manager, ParameterConnection* connection, const juce::Font& font,
                        juce::Justification justification);
    ~PopupMenuLabelBase() override;

    /** Fills the menu; nothing here. */
    virtual void buildMenu() {}
    /** Writes the chosen item as one gesture; 0 (dismissed) writes nothing. */
    virtual void menuItemChosen (int result);
    /** Options with this label as target. */
    virtual juce::PopupMenu::Options getMenuOptions();

    /** Shows the text of the current item, or "n/a". */
    void refreshText();
    /** The text of the item of index, searched in submenus too; "n/a" when there is none. */
    virtual juce::String getItemText (int index);
    /** Ticks the current item and shows the menu. */
    void showMenu();
    /** The menu, readied first. */
    juce::PopupMenu& getMenu()
    {
        prepareMenu();
        return menu;
    }

    /** Whether the owner fills the menu. */
    void setHasCustomItems (bool custom) noexcept { hasCustomItems = custom; }
    /** Whether a new target rebuilds the menu. */
    void setRefreshOnTargetChange (bool refresh) noexcept { refreshOnTargetChange = refresh; }
    /** Whether the wheel changes the value. */
    void setWheelChangesValue (bool changes) noexcept { wheelChangesValue = changes; }
    /** Paints behind the label on every paint. */
    void setBackgroundPainter (BackgroundPainter painter) { backgroundPainter = std::move (painter); }

    //==============================================================================
    void connectionValueChanged (ParameterConnection&) override;
    void connectionTargetChanged (ParameterConnection&) override;
    void connectionRangeChanged (ParameterConnection&) override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

protected:
    /** Readies the menu before it is shown or handed out, for labels that fill it only then;
        nothing here. */
    virtual void prepareMenu() {}
    /** The parameter's target or range changed under the menu: builds it again here; a label
        that fills its menu only when wanted drops it instead. */
    virtual void menuOutdated() { buildMenu(); }

    juce::PopupMenu menu;
    bool hasCustomItems = false;
    bool refreshOnTargetChange = true;

private:
    bool isUsable();

    bool wheelChangesValue = true;
    BackgroundPainter backgroundPainter;
};
} // namespace Corvane::Common
