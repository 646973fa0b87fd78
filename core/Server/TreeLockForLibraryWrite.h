#pragma once

namespace Corvane
{
class RecursiveSharedMutex;
class SoundLibrary;

/** Holds the object tree's exclusive side for a request that goes on to write to the sound
    library. The tree comes first in the lock order, so such a request would hold the tree while
    it waits for the library's running writes, and every reader of the tree would wait with it:
    this waits for those writes first, holding nothing, and takes the tree when the library is
    free. When other writers keep coming between the two, it waits with the tree held for one
    write still ahead from the second round on, and after a few rounds for all of them, as a
    plain lock does. */
class TreeLockForLibraryWrite
{
public:
    /** Takes `tree`'s exclusive side after the running writes of `library`'s database (none when
        the library or its database is null). */
    TreeLockForLibraryWrite (RecursiveSharedMutex& tree, SoundLibrary* library);
    /** Releases the tree. */
    ~TreeLockForLibraryWrite();

    TreeLockForLibraryWrite (const TreeLockForLibraryWrite&) = delete;
    TreeLockForLibraryWrite& operator= (const TreeLockForLibraryWrite&) = delete;

private:
    RecursiveSharedMutex& treeLock;
};
} // namespace Corvane
