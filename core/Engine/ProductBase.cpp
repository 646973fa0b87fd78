/*
 * Keeps one process-wide pointer to the product constructed last and supplies the base answers of
 * a product: no smoothing, no engine, no object server, an undo budget of 1000. It also works out
 * how much user storage may still be filled, and answers 0 whenever that cannot be found out.
 */
#include "Engine/ProductBase.h"

#include "File/FileSystem.h"

#include <Poco/File.h>
#include <Poco/Path.h>

#include <atomic>

namespace Corvane
{
namespace
{
std::atomic<ProductBase*> currentProduct { nullptr };
} // namespace

ProductBase::ProductBase()
    : editTransactionFifo (*this), synchronousCallQueue (*this)
{
    currentProduct.store (this);
}

ProductBase::~ProductBase()
{
    synchronousCallQueue.shutdown();

    auto* self = this;
    // Clears the pointer only while it still names this object: if B was constructed after A,
    // destroying A leaves B as the current product.
    currentProduct.compare_exchange_strong (self, nullptr);
}

ProductBase* ProductBase::getInstance() noexcept
{
    return currentProduct.load();
}

bool ProductBase::isSmoothingEnabled() const
{
    return false;
}

std::int32_t ProductBase::getUndoUnitBudget() const
{
    return 1000;
}

std::uint64_t ProductBase::getAvailableUserStorageSpace (std::int32_t)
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
        // The comparison keeps the unsigned subtraction from wrapping to a huge number: 150 MiB
        // usable answers 50 MiB, 80 MiB answers 0.
        return available > reserve ? available - reserve : 0;
    }
    catch (...)
    {
        return 0;
    }
}

Engine* ProductBase::getEngine()
{
    return nullptr;
}

ObjectDirectory* ProductBase::getObjectServer()
{
    return nullptr;
}

void ProductBase::setNotificationObserver (Object::Listener* observer)
{
    const std::lock_guard<std::mutex> lock (notificationContext.listenerMutex);
    notificationContext.observer = observer;
}
} // namespace Corvane
