#include "Object/ProductContext.h"

#include "File/FileSystem.h"

#include <Poco/File.h>
#include <Poco/Path.h>

#include <atomic>

namespace Corvane
{
namespace
{
std::atomic<ProductContext*> currentProduct { nullptr };
} // namespace

ProductContext::ProductContext()
    : editTransactionFifo (*this), synchronousCallQueue (*this)
{
    currentProduct.store (this);
}

ProductContext::~ProductContext()
{
    synchronousCallQueue.shutdown();

    auto* self = this;
    currentProduct.compare_exchange_strong (self, nullptr);
}

ProductContext* ProductContext::getInstance() noexcept
{
    return currentProduct.load();
}

bool ProductContext::isSmoothingEnabled() const
{
    return false;
}

std::int32_t ProductContext::getUndoUnitBudget() const
{
    return 1000;
}

std::uint64_t ProductContext::getAvailableUserStorageSpace (std::int32_t)
{
    constexpr std::uint64_t reserve = 104857600; // 100 MiB kept free for the system

    try
    {
        auto* fileSystem = FileSystem::getInstance();

        if (fileSystem == nullptr)
            return 0;

        const auto root = fileSystem->getRootPath();

        if (root.empty())
            return 0;

        Poco::File internal (Poco::Path (Poco::Path::forDirectory (root), "Internal"));

        if (! internal.exists() || ! internal.isDirectory())
            return 0;

        const auto available = static_cast<std::uint64_t> (internal.usableSpace());
        return available > reserve ? available - reserve : 0;
    }
    catch (...)
    {
        return 0;
    }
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
