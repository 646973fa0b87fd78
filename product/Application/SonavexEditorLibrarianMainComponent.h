#pragma once

#include "common/Application/EditorLibrarianMainComponent.h"

namespace Corvane::Sonavex
{
class SonavexParameterModel;

/** The product's main content: its pages and dialogs, and the mod-knobs panel 6 pixels further right. */
class SonavexEditorLibrarianMainComponent : public Common::EditorLibrarianMainComponent
{
public:
    /** The main content over the product's parameter model. */
    SonavexEditorLibrarianMainComponent (Common::ApplicationContext& context, SonavexParameterModel& parameterModel,
                                         Common::SetListWindowManager& setListWindowManager);

    /** A `SonavexLibrarianComponent`. */
    std::unique_ptr<Common::LibrarianComponent> createLibrarianPage() override;
    /** The mod-knobs panel, following the editor page's selected layer. */
    std::unique_ptr<juce::Component> createEditorSidePanel (juce::DragAndDropContainer& container,
                                                            juce::Component& editorPage) override;
    /** A `SonavexEditorComponent`. */
    std::unique_ptr<juce::Component> createEditorPage() override;
    /** A `SonavexBackupRestoreComponent` with seven categories. */
    std::unique_ptr<Common::BackupRestoreComponent> createBackupRestorePage() override;
    /** A `SonavexRandomizeDialog`. */
    std::unique_ptr<Common::OverlayDialogComponent> createRandomizeDialog() override;
    /** A `DatabaseLoadDialog`. */
    std::unique_ptr<Common::DatabaseLoadDialog> createLoadDialog() override;
    /** Points the randomize dialog at the editor page's selected layer. */
    void prepareRandomizeDialog() override;
    /** The EDITOR page's modulation list takes back a "Cannot modulate by" of the drag and shows
        its add button again. */
    void modulationDragEnded() override;

    /** The base layout, then the mod-knobs panel 6 pixels to the right. */
    void resized() override;

private:
    SonavexParameterModel& model;
};
} // namespace Corvane::Sonavex
