/*
 * Keeps a per-thread chain of marks: each one remembers the mark before it and puts that back when
 * destroyed.
 */
#include "Library/ClientSoundWrite.h"

namespace Corvane
{
namespace
{
thread_local ClientSoundWrite* currentWrite = nullptr;
}

ClientSoundWrite::ClientSoundWrite() noexcept : previous (currentWrite) { currentWrite = this; }

ClientSoundWrite::~ClientSoundWrite() { currentWrite = previous; }

ClientSoundWrite* ClientSoundWrite::current() noexcept { return currentWrite; }
} // namespace Corvane
