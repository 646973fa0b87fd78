#pragma once

#include <cstdint>

namespace Corvane
{
class ServerObject;

/** A write of an object to the sound library in three steps, so that nobody waits for its file
    or its syncs with a lock held: the object begins it under the object tree's lock (its content
    is written to memory), `commit` writes that to a file beside its place, commits the row and
    waits until it is on the disk holding no lock, and `finish` gives the object the row's
    identity under the tree's lock again, or leaves it as it was when the commit failed. The
    writer owns it. */
class StoredObjectWrite
{
public:
    virtual ~StoredObjectWrite() = default;

    /** Writes the stored file, commits it with the row and waits for their syncs; call it
        holding no lock. False when nothing was committed, or the commit was taken back after its sync failed. */
    virtual bool commit() = 0;

    /** Under the tree's lock, after `commit`: the row id written (0 when the commit failed). The
        object takes the row's identity and tells its listeners when `objectAlive`; the library's
        listeners hear of a row committed either way. */
    virtual std::int64_t finish (bool committed, bool objectAlive) = 0;

    /** The object written. */
    virtual ServerObject& getObject() const = 0;

    /** The id under which the object is registered in the object map (a program attached to a
        track answers its container's id to clients), by which the writer finds whether it still lives. */
    virtual std::int64_t getObjectId() const = 0;
};
} // namespace Corvane
