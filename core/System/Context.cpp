#include "System/Context.h"

#include "Catalogue/DescriptorCatalogue.h"
#include "Mixer/EffectAlgorithmManager.h"
#include "Performance/ProgressManager.h"
#include "Server/QztServer.h"

namespace Corvane
{
Context::Context()
{
    // Before the server's threads start, so that the registry's ids come in a stable order.
    DescriptorCatalogue::build();
    // The effect types that "Effect Type" offers are the registry's from here on.
    EffectAlgorithmManager::getInstance();
    ContextManager::getInstance().addContext (this);

    try
    {
        server = std::make_unique<QztServer> (*this);
        progressManager = std::make_unique<ProgressManager>();
        server->addChild (progressManager.get());
    }
    catch (...)
    {
        ContextManager::getInstance().removeContext (this);
        throw;
    }

    ready.store (true);
}

Context::~Context()
{
    ready.store (false);
    getSynchronousCallQueue().shutdown();
    server->stop();

    {
        // No service method may read the tree while the server and its objects go.
        RecursiveSharedMutex::ScopedWriteLock lock (getObjectTreeLock());
        server.reset();
        progressManager.reset();
    }

    ContextManager::getInstance().removeContext (this);
}

ObjectDirectory* Context::getObjectServer()
{
    return server.get();
}

bool Context::isActive() const
{
    return ready.load();
}

ParameterDescriptor::Listener* Context::getDescriptorListener() const
{
    return descriptorObserver.load();
}
} // namespace Corvane
