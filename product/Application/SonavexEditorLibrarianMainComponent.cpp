#include "product/Application/SonavexEditorLibrarianMainComponent.h"

#include "product/Backup/SonavexBackupRestoreComponent.h"
#include "product/Librarian/SonavexLibrarianComponent.h"

namespace Corvane::Sonavex
{
namespace
{
// Stand-in for the product's EDITOR page, which the editor panels bring.
class EditorPageStandIn : public juce::Component
{
public:
    EditorPageStandIn() { setName ("Editor"); setWantsKeyboardFocus (true); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff262626)); }
};
} // namespace

std::unique_ptr<Common::LibrarianComponent> SonavexEditorLibrarianMainComponent::createLibrarianPage()
{
    return std::make_unique<SonavexLibrarianComponent> (getContext());
}

std::unique_ptr<juce::Component> SonavexEditorLibrarianMainComponent::createEditorSidePanel (juce::DragAndDropContainer&,
                                                                                            juce::Component&)
{
    return nullptr; // stand-in: the mod-knobs panel comes with the editor panels
}

std::unique_ptr<juce::Component> SonavexEditorLibrarianMainComponent::createEditorPage()
{
    return std::make_unique<EditorPageStandIn>();
}

std::unique_ptr<Common::BackupRestoreComponent> SonavexEditorLibrarianMainComponent::createBackupRestorePage()
{
    return std::make_unique<SonavexBackupRestoreComponent> (getContext(), getSetListWindowManager(), *this, 7);
}

std::unique_ptr<Common::OverlayDialogComponent> SonavexEditorLibrarianMainComponent::createRandomizeDialog()
{
    // Stand-in: the frame of the randomize dialog, which the editor panels complete.
    return std::make_unique<Common::OverlayDialogComponent> ("Randomize", juce::Font (15.0f, juce::Font::plain),
                                                             juce::Justification::centred, true, true);
}

std::unique_ptr<Common::DatabaseDialog> SonavexEditorLibrarianMainComponent::createLoadDialog()
{
    return std::make_unique<Common::DatabaseLoadDialog> (getContext(), juce::Font (15.0f, juce::Font::plain),
                                                         juce::Justification::centred);
}

void SonavexEditorLibrarianMainComponent::resized()
{
    EditorLibrarianMainComponent::resized();

    if (auto* panel = getEditorSidePanel())
        panel->setTopLeftPosition (panel->getX() + 6, panel->getY());
}
} // namespace Corvane::Sonavex
