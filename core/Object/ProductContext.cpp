/*
 * Builds and tears down the tree's shared machinery, and by default answers null for the engine
 * and the object server.
 */
#include "Object/ProductContext.h"

namespace Corvane
{
ProductContext::ProductContext()
    : editTransactionFifo (*this), synchronousCallQueue (*this)
{
}

ProductContext::~ProductContext()
{
    // Done in the destructor body, while every member is still alive.
    synchronousCallQueue.shutdown();
}

EngineBase* ProductContext::getEngine()
{
    return nullptr;
}

ObjectDirectory* ProductContext::getObjectServer()
{
    return nullptr;
}

void ProductContext::setNotificationObserver (Object::Listener* observer)
{
    const std::lock_guard<std::mutex> lock (notificationContext.listenerMutex);
    notificationContext.observer = observer;
}
} // namespace Corvane
