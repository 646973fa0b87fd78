/*
 * Fills a randomize dialog with a table of named scopes and adds a speed row to it. A layer change
 * passes through two steps in a fixed order: rebuildScopeList() settles which scopes are offered
 * and which one is selected, then updateControls() shows or hides the speed row for that
 * selection. Combo box changes made here send no notification, so the code that makes them must
 * run both steps itself. Combo ids start at 1, while the scope queries near the end take a code
 * that is one lower.
 */
#include "product/Panels/SonavexRandomizeDialog.h"

#include "common/Widgets/CommonLookAndFeel.h"
#include "product/Parameter/SonavexParameterModel.h"

namespace Corvane::Sonavex
{
namespace
{
/** The scope menu in its order; the ids are what the randomize call sends, less one. */
struct Scope
{
    const char* name;
    int id;
    bool waveSequenceLane;
};

// The ids do not follow the menu order, so a row can move without changing its request. "Layer A"
// has id 14 and therefore scope code 13; the range checks below depend on these numbers.
constexpr Scope scopes[] {
    { "Performance", 1, false },
    { "Layer A", 14, false },
    { "Layer B", 15, false },
    { "Layer C", 16, false },
    { "Layer D", 17, false },
    { "Program Selection", 2, false },
    { "Prog Select & Effects", 3, false },
    { "Mod Knobs", 18, false },
    { "Perf Mod Knobs", 4, false },
    { "Arpeggiator", 5, false },
    { "Wave Sequence", 19, false },
    { "Master Lane", 20, true },
    { "Timing Lane", 21, true },
    { "Sample Lane", 22, true },
    { "Pitch Lane", 23, true },
    { "Shape Lane", 24, true },
    { "Gate Lane", 25, true },
    { "Step Seq Lane", 26, true },
    { "All Program Effects", 6, false },
    { "Pre FX", 7, false },
    { "Mod FX", 8, false },
    { "Delay", 9, false },
    { "Reverb", 10, false },
    { "Filter", 11, false },
    { "Pitch", 12, false },
    { "Amp", 13, false },
};

// A combo id, compared with getSelectedId() directly; the matching scope code is 18.
constexpr int waveSequenceScope = 19;
constexpr int speedFieldWidth = 76, speedRowHeight = 24;
} // namespace

SonavexRandomizeDialog::SonavexRandomizeDialog (SonavexParameterModel& productModel, Common::ApplicationContext* applicationContext,
                                                const juce::Font& font)
    : PluginRandomizeDialog (applicationContext, "Randomize", font, juce::Justification::centred), model (productModel)
{
    auto* look = dynamic_cast<Common::CommonLookAndFeel*> (&getLookAndFeel());
    const auto controlFont = look != nullptr ? look->getControlFont() : juce::Font (13.0f, juce::Font::plain);

    speedLabel = std::make_unique<Common::CachedGlyphLabel> ("Speed", controlFont, juce::Justification::centredLeft);
    addChildComponent (*speedLabel);
    speedEdit = std::make_unique<Common::ValueEdit> (nullptr, &speed, (int) controlFont.getHeight(), juce::Justification::centred, true);
    speedEdit->setFontAndJustification (controlFont, juce::Justification::centred);
    addChildComponent (*speedEdit);

    layerCombo->onChange = [this]
    {
        rebuildScopeList();
        updateControls();
    };

    // The list first, so that the first scope's rows show from the start.
    rebuildScopeList();
    updateControls();
}

SonavexRandomizeDialog::~SonavexRandomizeDialog() = default;

bool SonavexRandomizeDialog::playsWaveSequence (int layer)
{
    // An empty layer box has selected id 0 and arrives here as -1, which counts as no wave
    // sequence.
    if (! juce::isPositiveAndBelow (layer, 4))
        return false;

    auto* type = model.getPerformance().getLayerModel (layer).getProgram().getPatch().getOscillatorModel().getConnection ("Type");
    return type != nullptr && type->getIndex() == 1;
}

void SonavexRandomizeDialog::rebuildScopeList()
{
    // Read before clear(), which drops the selection.
    const int selected = scopeCombo->getSelectedId();
    const bool withLanes = playsWaveSequence (layerCombo->getSelectedId() - 1);

    scopeCombo->clear (juce::dontSendNotification);

    for (const auto& scope : scopes)
        if (withLanes || ! scope.waveSequenceLane)
            scopeCombo->addItem (scope.name, scope.id);

    // With "Pitch Lane" (23) selected, a switch to a layer without a wave sequence removes that
    // item, so the selection falls back to "Performance".
    if (scopeCombo->indexOfItemId (selected) >= 0)
        scopeCombo->setSelectedId (selected, juce::dontSendNotification);
    else
        scopeCombo->setSelectedItemIndex (0, juce::dontSendNotification);
}

void SonavexRandomizeDialog::selectLayer (int layer)
{
    // Layer 0 becomes id 1, and an out-of-range layer such as 7 is limited to 3, id 4.
    layerCombo->setSelectedId (juce::jlimit (0, 3, layer) + 1, juce::dontSendNotification);
    rebuildScopeList();
    updateControls();
}

void SonavexRandomizeDialog::updateControls()
{
    PluginRandomizeDialog::updateControls();

    const bool showSpeed = scopeCombo->getSelectedId() == waveSequenceScope;
    speedLabel->setVisible (showSpeed);
    speedEdit->setVisible (showSpeed);
}

bool SonavexRandomizeDialog::usesModKnobValues (int scopeCode)
{
    // Codes 3 and 17 are the ids 4 and 18 less one.
    return scopeCode == 3 || scopeCode == 17;
}

bool SonavexRandomizeDialog::isLayerScope (int scopeCode)
{
    return scopeCode >= 13 && scopeCode <= 16;
}

bool SonavexRandomizeDialog::needsLayer (int scopeCode)
{
    // The request of each of these carries the layer box's layer, so the box must show.
    return PluginRandomizeDialog::needsLayer (scopeCode) || (scopeCode >= 17 && scopeCode <= 25);
}

void SonavexRandomizeDialog::resized()
{
    PluginRandomizeDialog::resized();

    // speedEdit is created after speedLabel, so this one test covers both.
    if (speedEdit == nullptr)
        return;

    // The row is cut off freeArea and shrinks with it when less than 24 pixels remain. The field
    // takes its 76 pixels first and the caption gets the rest.
    auto row = freeArea.removeFromTop (juce::jmin (freeArea.getHeight(), speedRowHeight));
    speedEdit->setBounds (row.removeFromRight (juce::jmin (row.getWidth(), speedFieldWidth)));
    speedLabel->setBounds (row);
}
} // namespace Corvane::Sonavex
