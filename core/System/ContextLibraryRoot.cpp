// What the system root gives the sound library: progress items, the sample bank code's sizes and
// the product's time stamps.

#include "System/Context.h"

#include "Performance/GlobalProgressItem.h"
#include "Performance/ProductBase.h"
#include "SampleBank/SampleBankManager.h"

namespace Corvane
{
namespace
{
// A "Progress" item made and removed under the object-tree lock, as clients read the folder
// under it.
class LibraryProgressItem : public LibraryRoot::Progress
{
public:
    LibraryProgressItem (Context& root, const std::string& name, std::int64_t total) : context (root)
    {
        RecursiveSharedMutex::ScopedWriteLock lock (context.getObjectTreeLock());
        item = std::make_unique<GlobalProgressItem> (context, name.c_str(), total);
    }

    ~LibraryProgressItem() override
    {
        RecursiveSharedMutex::ScopedWriteLock lock (context.getObjectTreeLock());
        item.reset();
    }

    void advance (std::int64_t amount) override { item->advance (amount); }
    void setDone (std::int64_t done) override { item->setDone (done); }
    GlobalProgressItem* getItem() noexcept override { return item.get(); }

private:
    Context& context;
    std::unique_ptr<GlobalProgressItem> item;
};
} // namespace

std::unique_ptr<LibraryRoot::Progress> Context::createLibraryProgress (const std::string& name, std::int64_t total)
{
    return std::make_unique<LibraryProgressItem> (*this, name, total);
}

void Context::advanceLibraryProgress (GlobalProgressItem& item, std::int64_t amount)
{
    item.advance (amount);
}

bool Context::writesGetTimeStamps (ProductContext& context)
{
    auto* product = ProductBase::getInstance();
    return product != nullptr && product->writesGetTimeStamps (context);
}

std::uint64_t Context::getCollectionFolderInfo (const std::string& collectionsFolder, const Uuid& collection, std::uint64_t& ramSize)
{
    std::int32_t pcmSize = 0;
    const auto total = SampleBankManager::getSampleBankStorageSize (collectionsFolder, collection, pcmSize);
    if (pcmSize > 0)
        ramSize = static_cast<std::uint64_t> (pcmSize);
    return total > 0 ? static_cast<std::uint64_t> (total) : 0;
}

std::uint64_t Context::getSampleBankMemorySize (const Uuid& collection)
{
    const auto size = sampleBankManager != nullptr ? sampleBankManager->getSampleBankPcmSize (collection) : 0;
    return size > 0 ? static_cast<std::uint64_t> (size) : 0;
}
} // namespace Corvane
