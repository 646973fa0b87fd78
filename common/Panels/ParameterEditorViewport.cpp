/*
 * Puts the parameter list into a juce::Viewport while keeping ownership of it here.
 */
#include "common/Panels/ParameterEditorViewport.h"

namespace Corvane::Common
{
ParameterEditorViewport::ParameterEditorViewport (ModulationManagerComponent* manager)
    : editor (std::make_unique<ParameterEditorComponent> (manager))
{
    // False keeps the viewport from deleting the list, which the unique_ptr owns.
    setViewedComponent (editor.get(), false);
}

ParameterEditorViewport::~ParameterEditorViewport()
{
    setViewedComponent (nullptr, false);
}
} // namespace Corvane::Common
