#pragma once

namespace Corvane::Common
{
class ApplicationContext;

/** The busy bracket of a librarian operation: sets the context's busy flag and tells the command
    manager that command states changed; on leaving, also by an exception, clears the flag and
    tells it again. Every librarian command reports itself disabled while the flag is set. */
class LibrarianBusyBracket
{
public:
    /** Sets the busy flag and refreshes the command states. */
    explicit LibrarianBusyBracket (ApplicationContext& context);
    /** Clears the busy flag and refreshes the command states. */
    ~LibrarianBusyBracket();

    LibrarianBusyBracket (const LibrarianBusyBracket&) = delete;
    LibrarianBusyBracket& operator= (const LibrarianBusyBracket&) = delete;

private:
    ApplicationContext& context;
};
} // namespace Corvane::Common
