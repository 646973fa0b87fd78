#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace Corvane
{
class RecursiveSharedMutex;
class ServerObject;

/** While alive on a thread that holds the object tree exclusively and builds objects nobody else
    can reach yet: the server objects made on this thread are registered hidden (no lookup by id
    finds them), and the reads of their parameters let other threads into the tree every so
    often, so that a long build holds them off for no more than a short step at a time. Reveals
    the objects it hid when it ends (or at `reveal`, under the tree, before they become
    reachable). One at a time per thread. */
class AsideBuild
{
public:
    explicit AsideBuild (RecursiveSharedMutex& treeLock);
    ~AsideBuild();

    AsideBuild (const AsideBuild&) = delete;
    AsideBuild& operator= (const AsideBuild&) = delete;

    /** Makes the objects hidden so far findable by id, and hides no more. */
    void reveal();

    /** True while the calling thread builds aside (its new objects are hidden). */
    static bool isActive() noexcept;
    /** True for an object of a build aside on this thread that no engine plays: the engine
        reads none of it, so what it would hand over to the engine can be done at once. */
    static bool engineCannotReach (const ServerObject& object);
    /** Records an object id registered hidden on this thread. */
    static void hid (std::int64_t id);
    /** Where a build aside may let other threads in: once a step has run long enough and others
        wait for the tree. Nothing on a thread that builds nothing aside. */
    static void mayLetOthersIn();

private:
    RecursiveSharedMutex& tree;
    std::vector<std::int64_t> hidden;
    std::chrono::steady_clock::time_point stepBegan;
    bool hiding = true;
};
} // namespace Corvane
