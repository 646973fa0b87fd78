#include "common/Modulation/PluginRandomizeDialog.h"

#include "common/Application/ApplicationContext.h"
#include "common/Application/ApplicationHelpStrings.h"

#include "API/Client/Client.h"
#include "API/Client/RandomizerBase.h"

#include <chrono>

namespace Corvane::Common
{
namespace
{
constexpr int dialogWidth = 270, dialogHeight = 230, inset = 16, titleHeight = 38, titleGap = 6, bottomMargin = 16;
constexpr int rowHeight = 24, rowGap = 8, scopeComboWidth = 174, fieldWidth = 76, buttonHeight = 28;
/** The least time "Randomizing..." shows. */
constexpr int minimumBusyMs = 1000;

std::unique_ptr<CachedGlyphLabel> makeLabel (const juce::String& text)
{
    return std::make_unique<CachedGlyphLabel> (text, juce::Font (13.0f, juce::Font::plain), juce::Justification::centredLeft);
}

std::unique_ptr<ValueEdit> makeField (ParameterConnection& connection)
{
    auto field = std::make_unique<ValueEdit> (nullptr, &connection, 13, juce::Justification::centred, true);
    field->setFontAndJustification (juce::Font (13.0f, juce::Font::plain), juce::Justification::centred);
    return field;
}

/** Takes a row of up to rowHeight off the top of area, and the gap after it when asked. */
juce::Rectangle<int> takeRow (juce::Rectangle<int>& area, bool withGap)
{
    auto row = area.removeFromTop (juce::jmin (rowHeight, area.getHeight()));
    if (withGap)
        area.removeFromTop (juce::jmin (rowGap, area.getHeight()));
    return row;
}

/** Puts control right-aligned in row, width wide, and label on the rest. */
void placeRow (juce::Rectangle<int> row, juce::Component& control, int width, juce::Component& label)
{
    control.setBounds (row.removeFromRight (juce::jmin (width, row.getWidth())));
    label.setBounds (row);
}
} // namespace

PluginRandomizeDialog::PluginRandomizeDialog (ApplicationContext* applicationContext, const juce::String& title,
                                              const juce::Font& titleFont, juce::Justification titleJustification)
    : OverlayDialogComponent (title, titleFont, titleJustification, true, true),
      context (applicationContext),
      jobLink (std::make_shared<JobLink>())
{
    jobLink->dialog = this;

    scopeLabel = makeLabel ("Scope");
    layerLabel = makeLabel ("Layer");
    scopeCombo = std::make_unique<juce::ComboBox> ("Scope");
    layerCombo = std::make_unique<juce::ComboBox> ("Layer");
    for (int i = 0; i < 4; ++i)
        layerCombo->addItem ("Layer " + juce::String::charToString ((juce::juce_wchar) ('A' + i)), i + 1);
    layerCombo->setSelectedId (1, juce::sendNotificationAsync);

    fxModLabel = makeLabel ("FX/Mod Knob Values");
    modKnobLabel = makeLabel ("Mod Knob Values");
    fxEditLabel = makeLabel ("FX Edit Knob Values");
    fxModEdit = makeField (fxModKnobValues);
    modKnobEdit = makeField (modKnobValues);
    fxEditEdit = makeField (fxEditKnobValues);
    intensitiesLabel = makeLabel ("Modulation Intensities");
    fxEnablesLabel = makeLabel ("Randomize FX Enables");
    intensitiesEdit = makeField (modulationIntensities);

    fxEnablesButton = std::make_unique<juce::TextButton> ("On");
    fxEnablesButton->setClickingTogglesState (true);
    fxEnablesButton->setToggleState (true, juce::dontSendNotification);
    fxEnablesButton->setWantsKeyboardFocus (false);
    randomizeButton = std::make_unique<juce::TextButton> ("Randomize");
    randomizeButton->setWantsKeyboardFocus (false);

    for (auto* label : { scopeLabel.get(), layerLabel.get(), fxModLabel.get(), modKnobLabel.get(), fxEditLabel.get(),
                         intensitiesLabel.get(), fxEnablesLabel.get() })
        addAndMakeVisible (label);

    addAndMakeVisible (*scopeCombo);
    addAndMakeVisible (*layerCombo);
    // The value fields come up with the first scope.
    for (auto* hidden : std::initializer_list<juce::Component*> { fxModEdit.get(), modKnobEdit.get(), fxEditEdit.get(),
                                                                  intensitiesEdit.get(), fxEnablesButton.get() })
        addChildComponent (hidden);
    addAndMakeVisible (*randomizeButton);

    if (context != nullptr)
    {
        auto& help = context->getHelpStrings();
        help.registerNonParameterComponent (*scopeCombo, "Randomize", "Scope");
        help.registerNonParameterComponent (*fxModEdit, "Randomize", "FX/Mod Knob Values");
        help.registerNonParameterComponent (*intensitiesEdit, "Randomize", "Modulation Intensities");
        help.registerNonParameterComponent (*modKnobEdit, "Randomize", "Mod Knob Values");
        help.registerNonParameterComponent (*fxEditEdit, "Randomize", "FX Edit Knob Values");
        help.registerNonParameterComponent (*fxEnablesButton, "Randomize", "Randomize FX Enables");
        help.registerNonParameterComponent (*randomizeButton, "Randomize", "Randomize");
    }

    scopeCombo->onChange = [this] { updateControls(); };
    randomizeButton->onClick = [this] { randomize(); };
    setBoxSize (dialogWidth, dialogHeight);
}

bool PluginRandomizeDialog::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const bool plain = ! key.getModifiers().isAnyModifierKeyDown();

    if (! plain || (key.getKeyCode() != juce::KeyPress::returnKey && key.getKeyCode() != juce::KeyPress::spaceKey))
        return false;

    if (randomizeButton->isEnabled() && randomizeButton->isShowing())
        randomizeButton->triggerClick();

    return true;
}

void PluginRandomizeDialog::visibilityChanged()
{
    if (! isVisible())
        return;

    addKeyListener (this);
    std::function<void (juce::Component&)> listenTo = [&] (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (child->getWantsKeyboardFocus())
            {
                // A field keeps Return and Space for its own text.
                if (dynamic_cast<juce::TextEditor*> (child) == nullptr)
                    child->addKeyListener (this);
                child->setHasFocusOutline (true);
            }
            listenTo (*child);
        }
    };
    listenTo (*this);
}

PluginRandomizeDialog::~PluginRandomizeDialog()
{
    {
        std::unique_lock lock (jobLink->mutex);
        jobLink->dialog = nullptr;
        jobLink->changed.notify_all();
        // The job's call uses the context's client; it ends within the client's deadline.
        jobLink->changed.wait (lock, [this] { return jobLink->runningJobs == 0; });
    }
    cancelPendingUpdate();
}

void PluginRandomizeDialog::updateControls()
{
    const int s = scopeCombo->getSelectedId();
    const int code = s - 1;
    const bool wholeSound = s == 1 || isLayerScope (code);
    bool showIntensities = wholeSound;
    const bool showFxMod = wholeSound || s == 2 || s == 3;
    const bool showModKnobs = usesModKnobValues (code);

    if (s == 11 || s == 13)
        showIntensities = true;

    intensitiesEdit->setVisible (showIntensities);
    intensitiesLabel->setVisible (showIntensities);
    const bool layerShown = needsLayer (code);
    layerCombo->setVisible (layerShown);
    layerLabel->setVisible (layerShown);
    fxModEdit->setVisible (showFxMod);
    fxModLabel->setVisible (showFxMod);
    modKnobEdit->setVisible (showModKnobs);
    modKnobLabel->setVisible (showModKnobs);
    const bool showFxEdit = s >= 6 && s <= 10;
    fxEditEdit->setVisible (showFxEdit);
    fxEditLabel->setVisible (showFxEdit);
    const bool showFxEnables = showFxMod || s == 6;
    fxEnablesButton->setVisible (showFxEnables);
    fxEnablesLabel->setVisible (showFxEnables);
    resized();
}

void PluginRandomizeDialog::randomize()
{
    const int s = scopeCombo->getSelectedId();
    const int l = layerCombo->getSelectedId();

    float knobScale = 0.0f;
    for (auto* field : { fxModEdit.get(), modKnobEdit.get(), fxEditEdit.get() })
    {
        if (field->isVisible())
        {
            knobScale = field->getConnection()->getNormalisedValue();
            break;
        }
    }

    const float intensityScale = (float) modulationIntensities.getIndex() / 100.0f;
    const bool fxEnables = fxEnablesButton->getToggleState();
    const float speedScale = (float) speed.getIndex() / 100.0f;

    randomizeButton->setEnabled (false);
    randomizeButton->setButtonText ("Randomizing...");

    {
        const std::lock_guard lock (jobLink->mutex);
        ++jobLink->runningJobs;
    }

    auto link = jobLink;
    auto* owner = context;
    const bool started = juce::Thread::launch ([link, owner, s, l, knobScale, intensityScale, fxEnables, speedScale]
                                               { runJob (link, owner, s - 1, l - 1, knobScale, intensityScale, fxEnables, speedScale); });
    if (! started)
    {
        {
            const std::lock_guard lock (jobLink->mutex);
            --jobLink->runningJobs;
        }
        handleAsyncUpdate();
    }
}

void PluginRandomizeDialog::runJob (std::shared_ptr<JobLink> link, ApplicationContext* owner, int scopeCode, int layer,
                                    float knobScale, float intensityScale, bool fxEnables, float speedScale)
{
    {
        const std::lock_guard lock (link->mutex);
        if (link->dialog == nullptr)
        {
            --link->runningJobs;
            link->changed.notify_all();
            return;
        }
    }

    const auto start = std::chrono::steady_clock::now();

    if (auto* randomizer = dynamic_cast<CommonProduct::RandomizerBase*> (owner != nullptr ? owner->getClient() : nullptr))
        randomizer->randomize (static_cast<std::uint32_t> (scopeCode), layer, knobScale, intensityScale, fxEnables, speedScale, nullptr);

    // "Randomizing..." stays at least a second, unless the dialog goes meanwhile.
    std::unique_lock lock (link->mutex);
    link->changed.wait_until (lock, start + std::chrono::milliseconds (minimumBusyMs), [&link] { return link->dialog == nullptr; });

    if (link->dialog != nullptr)
        link->dialog->triggerAsyncUpdate();

    --link->runningJobs;
    link->changed.notify_all();
}

bool PluginRandomizeDialog::usesModKnobValues (int scopeCode)
{
    return scopeCode == 3;
}

bool PluginRandomizeDialog::needsLayer (int scopeCode)
{
    switch (scopeCode)
    {
        case 4: case 6: case 7: case 8: case 10: case 11: case 12: return true;
        default: return false;
    }
}

void PluginRandomizeDialog::handleAsyncUpdate()
{
    randomizeButton->setEnabled (true);
    randomizeButton->setButtonText ("Randomize");
}

void PluginRandomizeDialog::resized()
{
    OverlayDialogComponent::resized();
    const auto box = getBoxBounds();
    auto area = juce::Rectangle<int> (box.getX() + inset, box.getY() + titleHeight + titleGap, juce::jmax (box.getWidth() - 2 * inset, 0),
                                      juce::jmax (box.getHeight() - titleHeight - titleGap - bottomMargin, 0));

    placeRow (takeRow (area, true), *scopeCombo, scopeComboWidth, *scopeLabel);

    if (layerCombo->isVisible())
        placeRow (takeRow (area, true), *layerCombo, fieldWidth, *layerLabel);

    freeArea = area;

    const std::pair<ValueEdit*, CachedGlyphLabel*> knobRows[] { { fxModEdit.get(), fxModLabel.get() },
                                                                 { modKnobEdit.get(), modKnobLabel.get() },
                                                                 { fxEditEdit.get(), fxEditLabel.get() } };
    for (const auto& [field, label] : knobRows)
    {
        if (field->isVisible())
        {
            placeRow (takeRow (area, true), *field, fieldWidth, *label);
            break;
        }
    }

    if (intensitiesEdit->isVisible())
        placeRow (takeRow (area, true), *intensitiesEdit, fieldWidth, *intensitiesLabel);

    if (fxEnablesButton->isVisible())
        placeRow (takeRow (area, false), *fxEnablesButton, fieldWidth, *fxEnablesLabel);

    randomizeButton->setBounds (area.removeFromBottom (juce::jmin (buttonHeight, area.getHeight())));
}
} // namespace Corvane::Common
