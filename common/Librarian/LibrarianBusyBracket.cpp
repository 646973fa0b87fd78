#include "common/Librarian/LibrarianBusyBracket.h"

#include "common/Application/ApplicationContext.h"

namespace Corvane::Common
{
namespace
{
void commandStatesChanged (ApplicationContext& context)
{
    if (auto* commands = context.getCommandManager())
        commands->commandStatusChanged();
}
} // namespace

LibrarianBusyBracket::LibrarianBusyBracket (ApplicationContext& owner) : context (owner)
{
    context.setBusy (true);
    commandStatesChanged (context);
}

LibrarianBusyBracket::~LibrarianBusyBracket()
{
    context.setBusy (false);
    commandStatesChanged (context);
}
} // namespace Corvane::Common
