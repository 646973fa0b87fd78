#include "product/Librarian/SonavexLibrarianComponent.h"

#include "common/Librarian/LibrarianListComponent.h"

namespace Corvane::Sonavex
{
SonavexLibrarianComponent::SonavexLibrarianComponent (Common::ApplicationContext& context, Common::SetListWindowManager& windowManager)
    : LibrarianComponent (context, std::make_unique<Common::LibrarianListComponent> (context, windowManager, "WSeq", "Select On Synth"),
                          juce::Font (14.0f))
{
}
} // namespace Corvane::Sonavex
