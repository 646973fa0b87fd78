#pragma once

namespace Corvane
{
/** Where a message written just before the program aborts goes. Standard error by default; a
    relay of standard error names the descriptor it forwards to, because a message left in the
    relay's pipe dies with the program. */
void setFatalMessageDescriptor (int descriptor) noexcept;

/** Writes the text at once, bypassing any buffer. */
void writeFatalMessage (const char* text) noexcept;
} // namespace Corvane
