/*
 * Turns a done count and a total count into the integer percentage that the parameter publishes.
 * Setters pass their change as a lambda to update(), which applies it and then calls
 * updateValue(), under the product's tree lock if there is a product.
 */
#include "Performance/ProgressItem.h"

#include "Catalogue/GenericDescriptors.h"
#include "Parameter/Descriptors/PercentParameterDescriptor.h"
#include "Object/ProductContext.h"

#include <algorithm>
#include <cmath>

namespace Corvane
{

ProgressItem::ProgressItem (const char* name, std::int64_t totalSteps)
    : itemName (name != nullptr ? name : ""), total (totalSteps)
{
    // The name is passed here, not to a base constructor, because the bases are built before
    // itemName exists.
    initialise (itemName.c_str(), &GenericDescriptors::percentUnsigned(), Value::makeInt (0), 1);
}

std::int32_t ProgressItem::percentOf (std::int64_t done, std::int64_t total) noexcept
{
    // Sums of found items may be 0; 0 ÷ 0 would be no number at all.
    if (total <= 0)
        return 100;

    // The casts avoid integer division, which would give 0 for 1 of 3 steps; here that gives 33.3,
    // published as 33. 5 of 4 steps is clamped to 100, a negative count to 0.
    const float percent = static_cast<float> (done) / static_cast<float> (total) * 100.0f;
    return static_cast<std::int32_t> (std::clamp (std::trunc (percent), 0.0f, 100.0f));
}

template <typename Change>
void ProgressItem::update (Change&& change)
{
    auto* context = getProduct();

    if (context == nullptr)
    {
        change();
        updateValue();
        return;
    }

    RecursiveSharedMutex::ScopedWriteLock lock (context->getObjectTreeLock());
    change();
    updateValue();
}

void ProgressItem::setTotal (std::int32_t newTotal, bool resetDone)
{
    update ([&] {
        if (resetDone)
            done = 0;
        total = newTotal;
    });
}

void ProgressItem::advance (std::int64_t steps)
{
    update ([&] { done += steps; });
}

void ProgressItem::setDone (std::int64_t steps)
{
    update ([&] { done = steps; });
}

void ProgressItem::setComplete()
{
    update ([&] { done = total; });
}

void ProgressItem::updateValue()
{
    setValue (Value::makeInt (percentOf (done, total)), ChangeType::direct);
}

} // namespace Corvane
