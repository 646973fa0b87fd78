#pragma once

#include "common/Widgets/CommonLookAndFeel.h"

#include <functional>
#include <memory>

namespace Corvane::Common
{
class ModulationManagerComponent;
class ModulationParameters;
class ParameterConnection;
class PopupMenuLabelBase;

/** What every modulation row holds: the source selector (or the fixed source's name), the
    intensity-source selector of a routed modulation, and the remove button or the lock icon. */
class ModulationRowComponentBase : public juce::Component
{
public:
    /** The look of a fixed source: a flat box with its text, no arrow, never dimmed. */
    class BuiltInModSourceLookAndFeel : public CommonLookAndFeel
    {
    public:
        /** The look with font, background and text colours. */
        BuiltInModSourceLookAndFeel (const juce::Font& font, juce::Colour background, juce::Colour text);

        void drawPopupMenuLabel (juce::Graphics& g, juce::Label& label, const juce::String& text, juce::Justification justification) override;

        /** Sets the font of the text. */
        void setFont (const juce::Font& newFont) { font = newFont; }

    private:
        juce::Font font;
        juce::Colour backgroundColour, textColour;
    };

    /** A row of modulation index of connection: sourceId −1 for a routed modulation (the subclass
        fills the widgets), else the built-in modulation of that fixed source, named name (empty:
        the source table's name). */
    ModulationRowComponentBase (ParameterConnection* connection, int index, int sourceId, const juce::String& name);
    ~ModulationRowComponentBase() override;

    /** A button named name that draws normal on its background (down while pressed), takes no
        keyboard focus and calls onClick. */
    static std::unique_ptr<juce::DrawableButton> makeImageButton (const juce::String& name, const juce::Image& normal, const juce::Image& down,
                                                                  std::function<void()> onClick);

    /** Whether the row uses a source id in [range.start, range.end); [0, 1) asks for a routing
        without any source. */
    bool usesSourceInRange (juce::Range<int> range) const;

    /** The modulated parameter's root connection. */
    ParameterConnection* getConnection() const noexcept { return connection; }
    /** The index of the modulation within the connection's routed or built-in list. */
    int getModulationIndex() const noexcept { return modulationIndex; }
    /** −1 for a routed modulation, else the fixed source. */
    int getBuiltInSource() const noexcept { return builtInSource; }
    /** The source selector or the fixed source's label. */
    PopupMenuLabelBase* getSourceWidget() const noexcept { return sourceWidget.get(); }
    /** The intensity-source selector, or null. */
    PopupMenuLabelBase* getIntensitySourceWidget() const noexcept { return intensitySourceWidget.get(); }
    /** The remove button or the lock icon. */
    juce::Component* getIconOrButton() const noexcept { return iconOrButton.get(); }

protected:
    /** Fills a routed row's source and intensity-source selectors (the source one enabled only
        when sourceEditable) and its remove button, which deletes the routing on the instrument. */
    void makeRoutingWidgets (ModulationManagerComponent* manager, ModulationParameters* routing, bool sourceEditable);
    /** Sets the font of a fixed source's text, for the look made now or later. */
    void setBuiltInFont (const juce::Font& font);
    /** The look of a fixed source, made on first use: most rows show none. */
    BuiltInModSourceLookAndFeel& getBuiltInLookAndFeel();

    ParameterConnection* connection;
    int modulationIndex;
    int builtInSource;
    std::unique_ptr<PopupMenuLabelBase> sourceWidget;
    std::unique_ptr<PopupMenuLabelBase> intensitySourceWidget;
    std::unique_ptr<juce::Component> iconOrButton;

private:
    juce::Font builtInFont { 13.0f };
    std::unique_ptr<BuiltInModSourceLookAndFeel> builtInLookAndFeel;
};
} // namespace Corvane::Common
