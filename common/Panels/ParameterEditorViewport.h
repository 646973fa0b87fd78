#pragma once

#include "common/Panels/ParameterEditorComponent.h"

namespace Corvane::Common
{
/** The scrolling frame of a parameter list; it owns the list it shows. */
class ParameterEditorViewport : public juce::Viewport
{
public:
    /** A frame showing a new list whose widgets use manager. */
    explicit ParameterEditorViewport (ModulationManagerComponent* manager);
    /** Stops showing the list, then deletes it. */
    ~ParameterEditorViewport() override;

    /** The list shown. */
    ParameterEditorComponent& getEditor() noexcept { return *editor; }

private:
    std::unique_ptr<ParameterEditorComponent> editor;
};
} // namespace Corvane::Common
