#include "LiveTree.h"

#include "Object/AsideBuild.h"
#include "Object/RecursiveSharedMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace CorvaneTest;
using Corvane::AsideBuild;
using Corvane::CurrentObjectMap;
using Corvane::RecursiveSharedMutex;

TEST (AsideBuild, ObjectsBuiltAsideAreFoundByNoIdUntilRevealedWhileOthersAreFoundAtOnce)
{
    auto* map = CurrentObjectMap::getInstance();
    RecursiveSharedMutex tree;
    const RecursiveSharedMutex::ScopedWriteLock lock (tree);

    std::unique_ptr<Node> aside, gone, fromAnotherThread, afterReveal;
    std::int64_t goneId = 0;
    {
        AsideBuild build (tree);
        aside = std::make_unique<Node> ("Aside");
        gone = std::make_unique<Node> ("Gone");
        goneId = gone->getId();
        std::thread ([&] { fromAnotherThread = std::make_unique<Node> ("Elsewhere"); }).join();

        EXPECT_EQ (map->find (aside->getId()), nullptr);
        EXPECT_EQ (map->find (goneId), nullptr);
        EXPECT_EQ (map->find (fromAnotherThread->getId()), fromAnotherThread.get());

        gone.reset();
        build.reveal();
        EXPECT_EQ (map->find (aside->getId()), aside.get());
        EXPECT_EQ (map->find (goneId), nullptr);

        // Once revealed, the build hides nothing more.
        afterReveal = std::make_unique<Node> ("Later");
        EXPECT_EQ (map->find (afterReveal->getId()), afterReveal.get());
    }

    // A build that ends without a reveal shows what it hid.
    std::unique_ptr<Node> unrevealed;
    {
        AsideBuild build (tree);
        unrevealed = std::make_unique<Node> ("Unrevealed");
        EXPECT_EQ (map->find (unrevealed->getId()), nullptr);
    }
    EXPECT_EQ (map->find (unrevealed->getId()), unrevealed.get());
}

TEST (AsideBuild, AStepOfABuildAsideLetsAThreadWaitingForTheTreeInAndOtherwiseNobody)
{
    RecursiveSharedMutex tree;
    std::atomic<bool> waiterIn { false };
    tree.lock();
    tree.lock(); // the builder's holds are nested, as in a load's read

    std::thread waiter ([&] {
        const RecursiveSharedMutex::ScopedWriteLock lock (tree);
        waiterIn = true;
    });
    std::this_thread::sleep_for (std::chrono::milliseconds (20));

    // Outside a build aside, a step lets nobody in.
    AsideBuild::mayLetOthersIn();
    std::this_thread::sleep_for (std::chrono::milliseconds (20));
    EXPECT_FALSE (waiterIn.load());

    {
        AsideBuild build (tree);
        // A waiter is given a few milliseconds to be scheduled at each step.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (5);
        while (! waiterIn.load() && std::chrono::steady_clock::now() < giveUp)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
            AsideBuild::mayLetOthersIn();
        }
        EXPECT_TRUE (waiterIn.load());
        // The builder has its holds again.
        EXPECT_TRUE (tree.isLockedByCurrentThread());
    }
    tree.unlock();
    EXPECT_TRUE (tree.isLockedByCurrentThread());
    tree.unlock();
    EXPECT_FALSE (tree.isLockedByCurrentThread());
    waiter.join();
}
