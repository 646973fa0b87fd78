/*
 * Keeps the process's current product in one atomic pointer, so looking it up takes no lock.
 */
#include "Object/FrameworkProduct.h"

#include <atomic>

namespace Corvane
{
namespace
{
std::atomic<FrameworkProduct*> currentProduct { nullptr };
} // namespace

FrameworkProduct::FrameworkProduct()
{
    currentProduct.store (this);
}

FrameworkProduct::~FrameworkProduct()
{
    auto* self = this;
    // Clears the pointer only while it still names this object, so a product published later
    // stays.
    currentProduct.compare_exchange_strong (self, nullptr);
}

FrameworkProduct* FrameworkProduct::getInstance() noexcept
{
    return currentProduct.load();
}

} // namespace Corvane
