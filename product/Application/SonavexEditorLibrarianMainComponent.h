#pragma once

#include "common/Application/EditorLibrarianMainComponent.h"

namespace Corvane::Sonavex
{
/** The product's main content: its pages and dialogs, and the mod-knobs panel 6 pixels further right. */
class SonavexEditorLibrarianMainComponent : public Common::EditorLibrarianMainComponent
{
public:
    using EditorLibrarianMainComponent::EditorLibrarianMainComponent;

    /** A `SonavexLibrarianComponent`. */
    std::unique_ptr<Common::LibrarianComponent> createLibrarianPage() override;
    /** The mod-knobs panel. */
    std::unique_ptr<juce::Component> createEditorSidePanel (juce::DragAndDropContainer& container,
                                                            juce::Component& editorPage) override;
    /** The EDITOR page. */
    std::unique_ptr<juce::Component> createEditorPage() override;
    /** A `SonavexBackupRestoreComponent` with seven categories. */
    std::unique_ptr<Common::BackupRestoreComponent> createBackupRestorePage() override;
    /** The randomize dialog. */
    std::unique_ptr<Common::OverlayDialogComponent> createRandomizeDialog() override;
    /** A `DatabaseLoadDialog`. */
    std::unique_ptr<Common::DatabaseDialog> createLoadDialog() override;

    /** The base layout, then the mod-knobs panel 6 pixels to the right. */
    void resized() override;
};
} // namespace Corvane::Sonavex
