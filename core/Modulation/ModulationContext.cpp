#include "Modulation/ModulationContext.h"

#include "Modulation/BuiltInModulationSources.h"
#include "Modulation/ChannelModulationSources.h"
#include "Object/ProductContext.h"
#include "Object/ServerObject.h"

namespace Corvane
{
ModulationContext::ModulationContext (ServerObject& ownerObject, ModulationContext* parentContext)
    : owner (ownerObject), parent (parentContext)
{
}

ModulationContext::~ModulationContext() = default;

ServerObject& ModulationContext::getOwner() const { return owner; }
bool ModulationContext::isVoiceContext() const { return false; }
std::int32_t ModulationContext::getLastSourceId() const { return defaultLastSourceId; }
ModulationSource* ModulationContext::findOwnSource (std::int32_t) const { return nullptr; }

void ModulationContext::setParent (ModulationContext* newParent)
{
    auto replace = [this, newParent] { parent.store (newParent, std::memory_order_release); };
    if (auto* product = owner.getProduct())
        product->getSynchronousCallQueue().callAndWait (replace);
    else
        replace();
}

ModulationContext* ModulationContext::findContextOwningSource (ModulationContext* context, std::int32_t id)
{
    for (; context != nullptr; context = context->getParent())
        if (context->findOwnSource (id) != nullptr)
            return context;
    return nullptr;
}

ModulationSource* findModulationSource (const ModulationContext* context, std::int32_t id)
{
    if (auto* builtIn = BuiltInModulationSources::getInstance().find (id))
        return builtIn;
    if (id >= ChannelModulationSources::firstId && id <= ChannelModulationSources::lastId)
        return ChannelModulationSources::getInstance().find (id);
    for (; context != nullptr; context = context->getParent())
        if (auto* source = context->findOwnSource (id))
            return source;
    return nullptr;
}
} // namespace Corvane
