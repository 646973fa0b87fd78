#include "product/Application/SonavexEditorLibrarianMainComponent.h"

#include "product/Backup/SonavexBackupRestoreComponent.h"
#include "product/Librarian/SonavexLibrarianComponent.h"
#include "product/Panels/SonavexEditorComponent.h"
#include "product/Panels/SonavexModKnobsComponent.h"
#include "product/Panels/SonavexRandomizeDialog.h"
#include "product/Parameter/SonavexParameterModel.h"

namespace Corvane::Sonavex
{
SonavexEditorLibrarianMainComponent::SonavexEditorLibrarianMainComponent (Common::ApplicationContext& context,
                                                                          SonavexParameterModel& parameterModel,
                                                                          Common::SetListWindowManager& setListWindowManager)
    : EditorLibrarianMainComponent (context, parameterModel, setListWindowManager), model (parameterModel)
{
}

std::unique_ptr<Common::LibrarianComponent> SonavexEditorLibrarianMainComponent::createLibrarianPage()
{
    return std::make_unique<SonavexLibrarianComponent> (getContext(), getSetListWindowManager(), getBackupRestorePage());
}

std::unique_ptr<juce::Component> SonavexEditorLibrarianMainComponent::createEditorSidePanel (juce::DragAndDropContainer& container,
                                                                                            juce::Component& editorPage)
{
    auto& page = static_cast<SonavexEditorComponent&> (editorPage);
    auto panel = std::make_unique<SonavexModKnobsComponent> (&container, &page, model, page.getSelectedLayer());
    panel->setSize (panel->getPreferredWidth(), 92);
    page.setModKnobsComponent (panel.get());
    return panel;
}

std::unique_ptr<juce::Component> SonavexEditorLibrarianMainComponent::createEditorPage()
{
    return std::make_unique<SonavexEditorComponent> (&getContext(), this, *this, model.getPerformance(), model.getGlobalModel(), this);
}

std::unique_ptr<Common::BackupRestoreComponent> SonavexEditorLibrarianMainComponent::createBackupRestorePage()
{
    return std::make_unique<SonavexBackupRestoreComponent> (getContext(), getSetListWindowManager(), *this, 7);
}

std::unique_ptr<Common::OverlayDialogComponent> SonavexEditorLibrarianMainComponent::createRandomizeDialog()
{
    return std::make_unique<SonavexRandomizeDialog> (model, &getContext(), juce::Font (15.0f, juce::Font::plain));
}

std::unique_ptr<Common::DatabaseLoadDialog> SonavexEditorLibrarianMainComponent::createLoadDialog()
{
    return std::make_unique<Common::DatabaseLoadDialog> (getContext(), juce::Font (15.0f, juce::Font::plain),
                                                         juce::Justification::centred, "Info", "Wseq");
}

void SonavexEditorLibrarianMainComponent::prepareRandomizeDialog()
{
    auto* dialog = dynamic_cast<SonavexRandomizeDialog*> (getRandomizeDialog());
    auto* page = dynamic_cast<Common::EditorComponent*> (getEditorPage());

    if (dialog != nullptr)
        dialog->selectLayer (page != nullptr ? page->getSelectedLayer() : 0);
}

void SonavexEditorLibrarianMainComponent::resized()
{
    EditorLibrarianMainComponent::resized();

    if (auto* panel = getEditorSidePanel())
        panel->setTopLeftPosition (panel->getX() + 6, panel->getY());
}
void SonavexEditorLibrarianMainComponent::modulationDragEnded()
{
    if (auto* page = dynamic_cast<SonavexEditorComponent*> (getEditorPage()); page != nullptr && page->hasModulationList())
        page->showCannotModulateBy (false, 0);
}
} // namespace Corvane::Sonavex
