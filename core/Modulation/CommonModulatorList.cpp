/*
 * Starts, ticks and stops a list of modulator holders as one. The channel data pointer doubles as
 * the active flag: activate sets it, updateSubRate does nothing without it, and deactivate clears
 * it.
 */
#include "Modulation/CommonModulatorList.h"

#include "Object/ProductContext.h"

namespace Corvane
{
CommonModulatorList::~CommonModulatorList() { deactivate(); }

DynamicModulator* CommonModulatorList::createHolder (std::int32_t index)
{
    return new DynamicCommonModulator (getChildNameForIndex (index), getContext(), this);
}

bool CommonModulatorList::activate (const ModulationSourceData& data, SystemCost& costLedger, const std::atomic<std::int32_t>& ticks)
{
    // The ledger and counter are set before the release store, so a thread that sees the channel
    // data also sees them. If a holder refuses, the earlier ones stay active and the pointer stays
    // set, so deactivate still stops them.
    ledger = &costLedger;
    tickCounter = &ticks;
    channelData.store (&data, std::memory_order_release);
    for (std::int32_t i = 0; i < getNumChildren(); ++i)
        if (auto* holder = dynamic_cast<DynamicCommonModulator*> (getChild (i)); holder != nullptr && ! holder->activate())
            return false;
    return true;
}

void CommonModulatorList::deactivate()
{
    if (getChannelData() == nullptr)
        return;
    for (std::int32_t i = 0; i < getNumChildren(); ++i)
        if (auto* holder = dynamic_cast<DynamicCommonModulator*> (getChild (i)))
            holder->onDeactivate();
    channelData.store (nullptr, std::memory_order_release);
}

void CommonModulatorList::updateSubRate()
{
    const auto* data = getChannelData();
    if (data == nullptr)
        return;
    for (std::int32_t i = 0; i < getNumChildren(); ++i)
        static_cast<DynamicCommonModulator*> (getChild (i))->updateSubRate (*data);
}

void CommonModulatorList::holdersAboutToBeRemoved (std::int32_t index, std::int32_t count)
{
    if (getChannelData() == nullptr)
        return;
    auto step = [this, index, count]
    {
        // Checked again because the list may have been deactivated while the step waited in the
        // queue.
        if (getChannelData() == nullptr)
            return;
        for (auto i = index; i < index + count; ++i)
            if (auto* holder = dynamic_cast<DynamicCommonModulator*> (getChild (i)))
                holder->onDeactivate();
    };
    // callAndWait blocks until the step has run, so the holders have stopped before their removal
    // goes on.
    auto* product = getProduct();
    if (product == nullptr || canApplyDirectly())
        step();
    else
        product->getSynchronousCallQueue().callAndWait (step);
}
} // namespace Corvane
