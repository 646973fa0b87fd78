#include "Server/TreeLockForLibraryWrite.h"

#include "Database/SQLiteSession.h"
#include "Database/SoundDatabase.h"
#include "Library/SoundLibrary.h"
#include "Object/RecursiveSharedMutex.h"
#include "Thread/TurnLock.h"

namespace Corvane
{
namespace
{
/** Rounds of waiting for the library before the tree is held while it is waited for. */
constexpr int roundsBeforeHolding = 3;

TurnLock* writeLockOf (SoundLibrary* library)
{
    auto* database = library != nullptr ? library->getDatabase() : nullptr;
    auto* session = database != nullptr ? database->getSession().get() : nullptr;
    return session != nullptr ? &session->getWriteLock() : nullptr;
}
} // namespace

TreeLockForLibraryWrite::TreeLockForLibraryWrite (RecursiveSharedMutex& tree, SoundLibrary* library) : treeLock (tree)
{
    auto* writeLock = writeLockOf (library);
    // A thread that holds the tree already keeps it whatever it waits for.
    if (writeLock == nullptr || tree.isLockedByCurrentThread())
    {
        tree.lock();
        return;
    }
    for (int round = 1;; ++round)
    {
        writeLock->waitForThoseInLine();
        tree.lock();
        // From the second round on, one write left ahead is waited for with the tree held: that
        // write is shorter than another round behind the writes that keep coming.
        if (round == roundsBeforeHolding || writeLock->isFree() || (round > 1 && ! writeLock->othersWaiting()))
            return;
        tree.unlock();
    }
}

TreeLockForLibraryWrite::~TreeLockForLibraryWrite()
{
    treeLock.unlock();
}
} // namespace Corvane
