/*
 * Keeps an atomic pointer to the source of the current id and tells sources when a selector joins
 * or leaves them. Storing a value refreshes the pointer at once. When the id does not resolve yet,
 * the pointer stays null, and a later `getSource` looks the source up directly and queues one
 * refresh. That refresh passes through the product's transaction queue and then its synchronous
 * call queue, with `pending` holding back further requests meanwhile.
 */
#include "Modulation/ModulationSourceSelector.h"

#include "Modulation/BuiltInModulationSources.h"
#include "Modulation/ModulationContext.h"
#include "Modulation/ModulationSourceIds.h"
#include "Object/ProductContext.h"
#include "SubRate/Modulation/ModulationSource.pb.h"

namespace Corvane
{
namespace
{
// Names the sources of selectors that belong to no owner: only the process-wide ones resolve.
class DetachedContext : public ModulationContext
{
public:
    DetachedContext() : ModulationContext (owner, nullptr, "Modulation Source") {}
    ServerObject& getRootObject() const override { return owner; }

private:
    // Static because the constructor hands it to the base class, which is initialised before any
    // ordinary member.
    static inline ServerObject owner { "Detached Modulation" };
};

ModulationSourceParameterDescriptor& descriptorFor (ModulationContext* context, std::int32_t kind)
{
    static DetachedContext detached;
    auto& scope = context != nullptr ? *context : static_cast<ModulationContext&> (detached);
    // A kind outside the filtered range, such as the default -1, selects the full descriptor.
    return kind >= 0 && kind < ModulationContext::numKinds ? scope.getFilteredSourceDescriptor (kind) : scope.getSourceDescriptor();
}
} // namespace

ModulationSourceSelector::ModulationSourceSelector (ModulationContext* owningContext, std::int32_t kind, const char* name)
    : context (owningContext)
{
    initialise (name, &descriptorFor (owningContext, kind), Value::makeInt (0), 1);
    refreshSource();
}

ModulationSourceSelector::~ModulationSourceSelector()
{
    if (auto* source = cached.exchange (nullptr))
        source->removeSelector (*this);
}

void ModulationSourceSelector::storeValue (const Value& newValue)
{
    // The id must be stored first, since `refreshSource` reads it back. A value that is not an int
    // becomes Off.
    ParameterBaseWithValue<std::int32_t>::storeValue (Value::makeInt (newValue.isInt() ? newValue.getInt() : 0));
    refreshSource();
}

bool ModulationSourceSelector::isEngineParameter() const { return true; }

void ModulationSourceSelector::refreshSource() const
{
    auto* self = const_cast<ModulationSourceSelector*> (this);
    const auto id = getSourceId();
    // Id 0 skips the lookup, so Off works without a context.
    auto* fresh = id == 0 ? &BuiltInModulationSources::getInstance().off : findModulationSource (context, id);
    // Readers see the new source from here on, before the lists are updated. An unchanged source
    // returns early and is not linked again.
    auto* old = cached.exchange (fresh);
    if (old == fresh)
        return;
    // A selector has a single set of list links, so it leaves the old source before joining the
    // new one.
    if (old != nullptr)
        old->removeSelector (*self);
    if (fresh != nullptr)
        fresh->addSelector (*self);
}

void ModulationSourceSelector::ensureSourceResolved() const
{
    if (cached.load() != nullptr || findModulationSource (context, getSourceId()) == nullptr)
        return;
    // Only the caller that flips the flag goes on; others return until it is cleared.
    if (pending.exchange (true))
        return;

    auto* product = getProduct();
    if (product == nullptr)
    {
        refreshSource();
        pending.store (false);
        return;
    }
    const bool queued = product->getEditTransactionFifo().push (this, [this, product]
    {
        product->getSynchronousCallQueue().callAndWait ([this]
        {
            // The id may have been stored again while this waited, which would have filled the
            // cache already.
            if (cached.load() == nullptr)
                refreshSource();
            pending.store (false);
        });
    });
    // Without this reset a full queue would block every later attempt.
    if (! queued)
        pending.store (false);
}

ModulationSource* ModulationSourceSelector::resolveSource() const
{
    ensureSourceResolved();
    if (auto* source = cached.load())
        return source;
    // Gives the present call its source while the refresh is still waiting.
    return findModulationSource (context, getSourceId());
}

void ModulationSourceSelector::writeSource (ZubiProtocolMessage::ModulationSource& message) const
{
    const auto id = getSourceId();
    message.set_type (modulationSourceTypeForId (id));
    message.set_output_index (modulationSourceOutputIndex (id));
}

void ModulationSourceSelector::readSource (const ZubiProtocolMessage::ModulationSource& message, std::int32_t fallbackOutput)
{
    // A message output of 0 with a fallback of 2 is read as output 2.
    const auto output = message.output_index() != 0 ? message.output_index() : fallbackOutput;
    // Applied without the validity test: a stored id whose modulator does not exist yet is kept.
    const auto id = Value::makeInt (modulationSourceIdForStoredSource (message.type(), output));
    if (id != getValue())
        applyValue (id, ChangeType::direct);
}
} // namespace Corvane
