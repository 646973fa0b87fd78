#pragma once

#include "common/Parameter/LocalNumericParameterConnection.h"
#include "common/Widgets/CachedGlyphLabel.h"
#include "common/Widgets/OverlayDialogComponent.h"
#include "common/Widgets/ValueEdit.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace Corvane::Common
{
class ApplicationContext;

/** The dialog that has the instrument invent new values for a scope of the sound. The product
    fills the scope menu (item id = scope code + 1), answers which controls a scope needs and adds
    its own controls; "Randomize" sends one randomize call on a worker thread and shows
    "Randomizing..." for at least a second. The new values arrive as ordinary change
    notifications.

    A running job keeps the dialog's destruction waiting until the call has returned (at most the
    client's deadline; the one-second wait is cut short), so the client the job uses outlives it
    when the application quits. */
class PluginRandomizeDialog : public OverlayDialogComponent,
                              public juce::AsyncUpdater,
                              public juce::KeyListener
{
public:
    /** The dialog titled title, with a close button, a 270 x 230 box and the common controls; its
        controls show the help texts of section "Randomize". */
    PluginRandomizeDialog (ApplicationContext* context, const juce::String& title, const juce::Font& titleFont,
                           juce::Justification titleJustification);
    /** Tells a running job that the dialog is gone and waits until its call has returned. */
    ~PluginRandomizeDialog() override;

    /** Shows and hides the value rows the selected scope uses, then lays the dialog out again. */
    virtual void updateControls();
    /** Starts one randomize job for the selected scope and layer with the current settings. */
    virtual void randomize();
    /** Whether a scope takes the "Mod Knob Values" scale: the performance mod knobs. */
    virtual bool usesModKnobValues (int scopeCode);
    /** Whether a scope randomizes one whole layer. */
    virtual bool isLayerScope (int scopeCode) = 0;
    /** Whether a scope applies to the layer chosen in the layer menu. */
    virtual bool needsLayer (int scopeCode);

    /** Places the scope and layer rows, the shown value rows and the "Randomize" button. */
    void resized() override;
    /** Brings "Randomize" back once a job has ended. */
    void handleAsyncUpdate() override;
    /** "Randomize" is the default button: Return or Space without modifiers on the dialog or on
        any of its controls (a field being typed into keeps its keys) clicks it while it is enabled. */
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    using OverlayDialogComponent::keyPressed;
    /** Once shown, every control of the dialog passes its keys here first and marks its focus. */
    void visibilityChanged() override;

    /** The scope menu; empty until the product fills it. */
    juce::ComboBox& getScopeCombo() noexcept { return *scopeCombo; }
    /** The layer menu, "Layer A" to "Layer D". */
    juce::ComboBox& getLayerCombo() noexcept { return *layerCombo; }
    /** "Randomize", "Randomizing..." while a job runs. */
    juce::TextButton& getRandomizeButton() noexcept { return *randomizeButton; }
    /** The "Randomize FX Enables" toggle. */
    juce::TextButton& getFxEnablesButton() noexcept { return *fxEnablesButton; }
    /** The value field of "FX/Mod Knob Values". */
    ValueEdit& getFxModEdit() noexcept { return *fxModEdit; }
    /** The value field of "Mod Knob Values". */
    ValueEdit& getModKnobEdit() noexcept { return *modKnobEdit; }
    /** The value field of "FX Edit Knob Values". */
    ValueEdit& getFxEditEdit() noexcept { return *fxEditEdit; }
    /** The value field of "Modulation Intensities". */
    ValueEdit& getIntensitiesEdit() noexcept { return *intensitiesEdit; }
    /** The free part of the content below the scope and layer rows at the last layout. */
    juce::Rectangle<int> getFreeArea() const noexcept { return freeArea; }

protected:
    /** Knob-value scale of "FX/Mod Knob Values", percent. */
    LocalNumericParameterConnection fxModKnobValues { "FX/Mod Knob Values", 100, 25, "%" };
    /** Scale of routing intensities, percent. */
    LocalNumericParameterConnection modulationIntensities { "Modulation Intensities", 100, 25, "%" };
    /** Scale of sequence speeds, percent; no control of this dialog shows it. */
    LocalNumericParameterConnection speed { "Speed", 100, 10, "%" };
    /** Knob-value scale of the mod knobs, percent. */
    LocalNumericParameterConnection modKnobValues { "Mod Knob Values", 100, 25, "%" };
    /** Knob-value scale of effect edits, percent. */
    LocalNumericParameterConnection fxEditKnobValues { "FX Edit Knob Values", 100, 25, "%" };

    std::unique_ptr<CachedGlyphLabel> scopeLabel;
    std::unique_ptr<CachedGlyphLabel> layerLabel;
    std::unique_ptr<juce::ComboBox> scopeCombo;
    std::unique_ptr<juce::ComboBox> layerCombo;
    std::unique_ptr<CachedGlyphLabel> fxModLabel;
    std::unique_ptr<CachedGlyphLabel> modKnobLabel;
    std::unique_ptr<CachedGlyphLabel> fxEditLabel;
    std::unique_ptr<ValueEdit> fxModEdit;
    std::unique_ptr<ValueEdit> modKnobEdit;
    std::unique_ptr<ValueEdit> fxEditEdit;
    std::unique_ptr<CachedGlyphLabel> intensitiesLabel;
    std::unique_ptr<CachedGlyphLabel> fxEnablesLabel;
    std::unique_ptr<ValueEdit> intensitiesEdit;
    std::unique_ptr<juce::TextButton> fxEnablesButton;
    std::unique_ptr<juce::TextButton> randomizeButton;

    /** Gives the client and the help strings; not owned. */
    ApplicationContext* context = nullptr;
    /** The content left below the scope and layer rows at the last layout, for the product's controls. */
    juce::Rectangle<int> freeArea;

private:
    /** What a job and its dialog share: the job reaches the dialog only through it. */
    struct JobLink
    {
        std::mutex mutex;
        std::condition_variable changed;
        PluginRandomizeDialog* dialog = nullptr;
        int runningJobs = 0;
    };

    static void runJob (std::shared_ptr<JobLink> link, ApplicationContext* context, int scopeCode, int layer, float knobScale,
                        float intensityScale, bool fxEnables, float speedScale);

    std::shared_ptr<JobLink> jobLink;

    JUCE_DECLARE_NON_COPYABLE (PluginRandomizeDialog)
};
} // namespace Corvane::Common
