#pragma once

// A real performance below the server's root, for the tests that drive it through the services.

#include "ServerTestFixture.h"

#include "API/Message/ObjectMessages.rpcz.h"
#include "Object/RecursiveSharedMutex.h"
#include "Performance/Performance.h"

#include <memory>

namespace CorvaneServerTest
{
/** A running server whose root holds "Performance". */
class PerformanceServerFixture : public ServerTestFixture
{
protected:
    void SetUp() override
    {
        ServerTestFixture::SetUp();
        ASSERT_NE (port(), 0);

        // Built once the server runs, so it finds the server's undo publisher.
        performance = std::make_unique<Corvane::Performance> ("Performance", *context);
        const Corvane::RecursiveSharedMutex::ScopedWriteLock lock (server().getObjectTreeLock());
        server().addChild (performance.get());
    }

    void TearDown() override
    {
        if (performance != nullptr)
        {
            const Corvane::RecursiveSharedMutex::ScopedWriteLock lock (server().getObjectTreeLock());
            performance.reset();
        }

        ServerTestFixture::TearDown();
    }

    ZubiProtocolMessage::ObjectService_Stub objectService() const { return ZubiProtocolMessage::ObjectService_Stub (channel(), false); }

    std::unique_ptr<Corvane::Performance> performance;
};
} // namespace CorvaneServerTest
