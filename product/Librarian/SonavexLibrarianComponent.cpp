/*
 * Hands the base page its content: a client list, built here from the three arguments and moved
 * into the base as its owner, plus a font of height 14.
 */
#include "product/Librarian/SonavexLibrarianComponent.h"

#include "common/Librarian/ClientLibrarianListComponent.h"

namespace Corvane::Sonavex
{
SonavexLibrarianComponent::SonavexLibrarianComponent (Common::ApplicationContext& context, Common::SetListWindowManager& windowManager,
                                                      Common::BackupRestoreComponent* backupRestorePage)
    : LibrarianComponent (context, std::make_unique<Common::ClientLibrarianListComponent> (context, windowManager, backupRestorePage, "WSeq"),
                          juce::Font (14.0f))
{
}
} // namespace Corvane::Sonavex
