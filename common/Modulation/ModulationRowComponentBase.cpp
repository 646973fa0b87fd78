/*
 * Holds what the list row and the matrix row have in common: the source widgets, the lock or
 * remove button, and the flat drawing of sources that cannot be edited. The source id given to the
 * constructor decides the kind of row. An id other than -1 builds a disabled label and a lock at
 * once, while -1 builds nothing and leaves it to the derived constructor to call
 * makeRoutingWidgets(). Both paths share one look-and-feel, made on first use and owned by the
 * row, which must outlive the widgets that refer to it.
 */
#include "common/Modulation/ModulationRowComponentBase.h"

#include "common/Application/ApplicationContext.h"
#include "common/Modulation/ModulationSources.h"
#include "common/Parameter/ModulationParameters.h"
#include "common/Parameter/ParameterConnection.h"
#include "common/Widgets/PopupMenuLabelModSource.h"

namespace Corvane::Common
{
namespace
{
/** The lock of a fixed source, centred in its bounds. */
class LockIcon : public juce::Component
{
public:
    explicit LockIcon (std::unique_ptr<juce::Drawable> lockDrawable) : drawable (std::move (lockDrawable))
    {
        // Clicks pass through the icon to whatever lies behind it.
        setInterceptsMouseClicks (false, false);
    }

    void paint (juce::Graphics& g) override
    {
        if (drawable != nullptr)
            drawable->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }

private:
    std::unique_ptr<juce::Drawable> drawable;
};
} // namespace

ModulationRowComponentBase::BuiltInModSourceLookAndFeel::BuiltInModSourceLookAndFeel (const juce::Font& textFont, juce::Colour background,
                                                                                      juce::Colour text)
    : font (textFont), backgroundColour (background), textColour (text)
{
}

void ModulationRowComponentBase::BuiltInModSourceLookAndFeel::drawPopupMenuLabel (juce::Graphics& g, juce::Label& label, const juce::String& text,
                                                                                  juce::Justification justification)
{
    g.fillAll (backgroundColour);
    g.setColour (textColour);
    g.setFont (font);
    // The border is limited to the label's width so that the text rectangle cannot get a negative
    // width: a label 3 wide with a border of 5 gives left 3 and width 0.
    const int left = juce::jmin (label.getBorderSize().getLeft(), label.getWidth());
    g.drawText (text, juce::Rectangle<int> (left, 0, label.getWidth() - left, label.getHeight()), justification, true);
}

//==============================================================================
ModulationRowComponentBase::ModulationRowComponentBase (ParameterConnection* root, int index, int sourceId, const juce::String& name)
    : connection (root), modulationIndex (index), builtInSource (sourceId)
{
    if (sourceId == -1)
        return;

    auto shownName = name;

    // A given name wins. Otherwise the name comes from the context's source list, and the label
    // stays empty when a link on the way there is null.
    if (shownName.isEmpty() && root != nullptr)
        if (auto* context = root->getContext())
            if (auto* sources = context->getModulationSources())
                shownName = sources->getSourceName (sourceId);

    sourceWidget = std::make_unique<PopupMenuLabelBase> (juce::Font (11.0f), juce::Justification::centredLeft);
    sourceWidget->setText (shownName, juce::dontSendNotification);
    sourceWidget->setFollowsTargetEnablement (false);
    sourceWidget->setEnabled (false);
    sourceWidget->setModulationTargetEnabled (false);
    sourceWidget->setLookAndFeel (&getBuiltInLookAndFeel());
    addAndMakeVisible (*sourceWidget);

    // The row has no parent while it is being constructed, so this reads the colour from the
    // default look-and-feel.
    const auto lockColour = CommonLookAndFeel::scaled (getLookAndFeel().findColour (juce::Label::textColourId), 0.71428573f);
    iconOrButton = std::make_unique<LockIcon> (createIconDrawable ("iconLock_svg", lockColour));
    addAndMakeVisible (*iconOrButton);
}

ModulationRowComponentBase::~ModulationRowComponentBase()
{
    // JUCE components do not own their look-and-feel, so the widgets let go of it first and it is
    // destroyed last.
    if (sourceWidget != nullptr)
        sourceWidget->setLookAndFeel (nullptr);

    if (intensitySourceWidget != nullptr)
        intensitySourceWidget->setLookAndFeel (nullptr);

    iconOrButton.reset();
    intensitySourceWidget.reset();
    sourceWidget.reset();
    builtInLookAndFeel.reset();
}

std::unique_ptr<juce::DrawableButton> ModulationRowComponentBase::makeImageButton (const juce::String& name, const juce::Image& normal,
                                                                                  const juce::Image& down, std::function<void()> onClick)
{
    auto button = std::make_unique<juce::DrawableButton> (name, juce::DrawableButton::ImageOnButtonBackground);
    juce::DrawableImage normalImage, downImage;
    normalImage.setImage (normal);
    downImage.setImage (down);
    // The normal image also serves the mouse-over state. setImages() copies the drawables, so the
    // local ones may go out of scope.
    button->setImages (&normalImage, &normalImage, &downImage);
    button->setWantsKeyboardFocus (false);
    button->onClick = std::move (onClick);
    return button;
}

void ModulationRowComponentBase::setBuiltInFont (const juce::Font& font)
{
    builtInFont = font;

    if (builtInLookAndFeel != nullptr)
        builtInLookAndFeel->setFont (font);
}

ModulationRowComponentBase::BuiltInModSourceLookAndFeel& ModulationRowComponentBase::getBuiltInLookAndFeel()
{
    // The colours are read once, at first use, and later colour changes do not reach this object;
    // the font can still be replaced through setBuiltInFont().
    if (builtInLookAndFeel == nullptr)
    {
        auto& lookAndFeel = getLookAndFeel();
        builtInLookAndFeel = std::make_unique<BuiltInModSourceLookAndFeel> (builtInFont, lookAndFeel.findColour (juce::ComboBox::backgroundColourId),
                                                                            lookAndFeel.findColour (juce::Label::textColourId));
    }

    return *builtInLookAndFeel;
}

void ModulationRowComponentBase::makeRoutingWidgets (ModulationManagerComponent* manager, ModulationParameters* routing, bool sourceEditable)
{
    auto makeSelector = [&] (ParameterConnection* selected)
    {
        auto selector = std::make_unique<PopupMenuLabelModSource> (manager, selected, 11, juce::Justification::centredLeft);
        selector->setModulationTargetEnabled (false);
        addAndMakeVisible (*selector);
        return selector;
    };

    // Without a routing both selectors are still made, each with a null connection.
    sourceWidget = makeSelector (routing != nullptr ? &routing->getSource() : nullptr);
    sourceWidget->setEnabled (sourceEditable);

    // A source that cannot be changed is drawn like a built-in one, through the same
    // look-and-feel.
    if (! sourceEditable)
    {
        sourceWidget->setFollowsTargetEnablement (false);
        sourceWidget->setLookAndFeel (&getBuiltInLookAndFeel());
    }

    intensitySourceWidget = makeSelector (routing != nullptr ? &routing->getIntensityModSource() : nullptr);

    // The row goes with the rebuild that the instrument's notification brings, not with the click.
    auto button = makeImageButton ("Remove", createMinusButtonImage (juce::Colour (0xff888888), juce::Colours::black),
                                   createMinusButtonImage (juce::Colour (0xffff0000), juce::Colours::black), [this]
                                   {
                                       // The index is the one given at construction, so it names
                                       // the right modulation only while the list keeps its order.
                                       if (connection != nullptr)
                                           connection->deleteModulation (modulationIndex);
                                   });
    addAndMakeVisible (*button);
    iconOrButton = std::move (button);
}

bool ModulationRowComponentBase::usesSourceInRange (juce::Range<int> range) const
{
    if (builtInSource != -1)
        return range.contains (builtInSource);

    // A missing selector or connection counts as index 0.
    auto indexOf = [] (PopupMenuLabelBase* widget) { return widget != nullptr && widget->getConnection() != nullptr ? widget->getConnection()->getIndex() : 0; };
    const int source = indexOf (sourceWidget.get());
    const int intensitySource = indexOf (intensitySourceWidget.get());

    // The range that holds only 0 needs both sources to be 0; for other ranges one match is
    // enough. With source 5 and intensity source 0, the range from 0 to 1 fails although it
    // contains the second, while 4 to 8 matches.
    if (range == juce::Range<int> (0, 1))
        return source == 0 && intensitySource == 0;

    return range.contains (source) || range.contains (intensitySource);
}
} // namespace Corvane::Common
